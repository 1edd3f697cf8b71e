// Folders and the panoramas found among their photos: Add Folder, grouping the
// list's photos in the background with progress and Stop, and the commands that
// change the groups by hand.

#include "dialogs/stitchalldlg.h"
#include "mainwindow/groupingtask.h"
#include "mainwindow/imagelistwidget.h"
#include "mainwindow/listentry.h"
#include "mainwindow/listgroups.h"
#include "mainwindow/loadingstatus.h"
#include "mainwindow/mainwindow.h"
#include "photos/photoformats.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QSet>
#include <QStatusBar>

// Searches the list's photos for panoramas in the background and keeps the list, the status bar
// and the group commands in step with the outcome. startGrouping() hands the paths of the pending
// entries to groupingTask and remembers the entries themselves in groupingItems;
// groupingFinished() uses the indices in the result to look them up again. stopGroupingRun() ends
// a run in every case, and must be called before entries are deleted. rowsToStitch() and
// panoramaRows() translate the groups into list rows for stitching.
void MainWindow::createGrouping()
{
    addFolderAct = createAction(tr("Add Folder..."),
                                tr("Add every photo of a folder and find the panoramas among them"),
                                ":/img/add-folder.png", QString());
    connect(addFolderAct, &QAction::triggered, this, &MainWindow::addFolder);

    groupAct = createAction(tr("Group into Panoramas"),
                            tr("Show the photos grouped into the panoramas found among them"),
                            QString(), QString());
    groupAct->setCheckable(true);
    connect(groupAct, &QAction::toggled, this, &MainWindow::groupPhotos);

    mergeGroupsAct =
        createAction(tr("Merge Panoramas"),
                     tr("Make one panorama of the selected photos and the panoramas they are in"),
                     QString(), QString());
    mergeGroupsAct->setEnabled(false);
    connect(mergeGroupsAct, &QAction::triggered, this, &MainWindow::mergeGroups);

    splitGroupAct = createAction(
        tr("Split Panorama"),
        tr("Make the current photo and those after it in its panorama a panorama of their own"),
        QString(), QString());
    splitGroupAct->setEnabled(false);
    connect(splitGroupAct, &QAction::triggered, this, &MainWindow::splitGroup);

    stitchAllAct = createAction(tr("Stitch All..."),
                                tr("Stitch every panorama of the list and save each in a folder"),
                                ":/img/run-all.png", ":/img/run-all-disabled.png");
    stitchAllAct->setEnabled(false);
    connect(stitchAllAct, &QAction::triggered, this, &MainWindow::stitchAll);

    // The status bar's button; Escape reaches the grouping through Stop Loading,
    // which stops whatever runs in the background.
    stopGroupingAct =
        createAction(tr("Stop Finding Panoramas"),
                     tr("Stop grouping the photos; they stay in the list"), QString(), QString());
    stopGroupingAct->setEnabled(false);
    connect(stopGroupingAct, &QAction::triggered, this, &MainWindow::cancelGrouping);

    stitchAllDlg = new StitchAllDlg(this);
    groupingTask = new GroupingTask(this);
    connect(groupingTask, &GroupingTask::progressed, this, &MainWindow::groupingProgressed);
    connect(groupingTask, &GroupingTask::finished, this, &MainWindow::groupingFinished);
    groupingStatus = new LoadingStatus(stopGroupingAct, this);
    statusBar()->addPermanentWidget(groupingStatus);

    // The list's own menu: what can be done with the photos under the pointer.
    auto *separator = new QAction(this);
    separator->setSeparator(true);
    imageList->addActions({separator, mergeGroupsAct, splitGroupAct});
    imageList->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Merging goes by the selection and splitting by the current item, and either can change
    // without the other, so both signals refresh the actions.
    connect(imageList, &QListWidget::itemSelectionChanged, this, &MainWindow::updateListActions);
    connect(imageList, &QListWidget::currentItemChanged, this, &MainWindow::updateListActions);
    connect(listWidget(), &ImageListWidget::groupsChanged, this, [this] {
        updatePhotoCount();
        updateListActions();
    });
}

// The cast is unchecked: imageList has to be created as an ImageListWidget.
ImageListWidget *MainWindow::listWidget() const
{
    return static_cast<ImageListWidget *>(imageList);
}

void MainWindow::addFolder()
{
    if (stitching())
        return;
    const QString caption = tr("Add Folder");
    // A provider, where one is set, answers in place of the dialog. An empty name, as the dialog
    // gives when cancelled, adds nothing.
    const QString folder = folderNameProvider
                               ? folderNameProvider(this, caption, windowFilePath())
                               : QFileDialog::getExistingDirectory(this, caption, windowFilePath());
    if (!folder.isEmpty())
        addImageFiles({folder});
}

// Replaces each folder by its photos at the place where it stood: a.jpg, a folder with 1.jpg and
// 2.jpg, then b.jpg become a.jpg, 1.jpg, 2.jpg, b.jpg. Names that are not folders pass through
// untouched, even empty ones, which addImageFiles() removes afterwards.
QStringList MainWindow::withFoldersOpened(const QStringList &names, bool *hadFolder)
{
    *hadFolder = false;
    QStringList files;
    QStringList empty;
    for (const QString &name : names) {
        if (name.isEmpty() || !QFileInfo(name).isDir()) {
            files << name;
            continue;
        }
        const QStringList photos = PhotoFormats::photosInFolder(name);
        // A folder without photos is only reported. It does not set hadFolder, so dropping one
        // alone does not turn grouping on.
        if (photos.isEmpty())
            empty << QFileInfo(name).fileName();
        *hadFolder = *hadFolder || !photos.isEmpty();
        files << photos;
    }
    if (!empty.isEmpty())
        statusBar()->showMessage(tr("No photos in %1.").arg(empty.join(QStringLiteral(", "))),
                                 5000);
    return files;
}

// Turning grouping on groups every photo not grouped yet; turning it off shows the
// list as one panorama again and keeps the groups for the next time.
void MainWindow::groupPhotos(bool on)
{
    // The list changes its mode first, because the count and the actions refreshed below ask it
    // through isGrouped().
    listWidget()->setGrouped(on);
    if (on)
        startGrouping();
    else
        stopGroupingRun();
    updatePhotoCount();
    updateListActions();
}

void MainWindow::startGrouping()
{
    // A call made while photos load does nothing, so grouping switched on during a load needs
    // another call once they are in.
    if (!groupAct->isChecked() || imageLoader->isLoading() || stitching())
        return;
    stopGroupingRun();
    QStringList files;
    for (int row = 0; row < imageList->count(); ++row) {
        QListWidgetItem *item = imageList->item(row);
        // Photos already placed in a panorama or found to be single keep their group; a later run
        // looks only at those still pending.
        if (ListGroups::groupOf(item) != ListGroups::pending)
            continue;
        // Both lists grow together, so one index names the same photo in each. If row 1 of four is
        // already grouped, the files come from rows 0, 2 and 3, and index 1 means row 2.
        groupingItems << item;
        files << item->data(ListEntry::FilePathRole).toString();
    }
    if (files.isEmpty())
        return;
    groupingTask->start(files, memoryBudget);
    if (statusBar()->currentMessage() == tr("Ready"))
        statusBar()->clearMessage();
    stopGroupingAct->setEnabled(true);
    stopLoadingAct->setEnabled(true);
    groupingProgressed(int(GroupFinder::Stage::Reading), 0, int(files.size()));
    groupingStatus->begin();
    updateListActions();
}

// The entries given to a run must outlive it: whatever removes entries stops it first.
void MainWindow::stopGroupingRun()
{
    // Also called when no run is going on, as startGrouping() does before each new one.
    groupingTask->cancel();
    groupingItems.clear();
    stopGroupingAct->setEnabled(false);
    // Stop Loading serves the loader as well, so it stays enabled while photos are still coming
    // in.
    stopLoadingAct->setEnabled(imageLoader->isLoading());
    groupingStatus->end();
}

bool MainWindow::groupingRunning() const
{
    // Asked while the window is still being built, before the task exists.
    return groupingTask && groupingTask->isRunning();
}

void MainWindow::groupingProgressed(int stage, int done, int total)
{
    const QString text = GroupFinder::Stage(stage) == GroupFinder::Stage::Reading
                             ? tr("Finding panoramas: reading %1 of %2 photos")
                             : tr("Finding panoramas: comparing %1 of %2 pairs");
    groupingStatus->setProgress(text.arg(done).arg(total), done, total);
}

void MainWindow::groupingFinished(const GroupFinder::Result &result)
{
    // Copied first, since stopGroupingRun() empties groupingItems and the result's indices would
    // have nothing left to refer to.
    const QList<QListWidgetItem *> items = groupingItems;
    stopGroupingRun();
    // New panoramas are numbered on from a free group: with first at 4, two panoramas found become
    // groups 4 and 5, apart from those made earlier.
    const int first = ListGroups::unusedGroup(imageList);
    for (size_t k = 0; k < result.grouping.panoramas.size(); ++k)
        for (int photo : result.grouping.panoramas[k])
            ListGroups::setGroup(items.at(photo), first + int(k));
    for (int photo : result.grouping.singles)
        ListGroups::setGroup(items.at(photo), ListGroups::single);
    // Unreadable photos count as single too; left pending, they would be read again by each later
    // run.
    for (int photo : result.unreadable)
        ListGroups::setGroup(items.at(photo), ListGroups::single);
    // Arranging may move entries to other rows. The pointers in items still hold, which is why the
    // selection below goes by entry and not by row.
    ListGroups::arrange(imageList);
    // Stitch then joins the first panorama found, unless the user chose another.
    if (!result.grouping.panoramas.empty() && imageList->selectedItems().isEmpty())
        imageList->setCurrentItem(items.at(result.grouping.panoramas.front().front()));
    const int found = int(result.grouping.panoramas.size());
    showGroupingOutcome(tr("Found %n panorama(s).", nullptr, found), 5000);
    updatePhotoCount();
    updateListActions();
}

void MainWindow::cancelGrouping()
{
    // Without a run there is nothing to stop, and the message below would be untrue.
    if (!groupingRunning())
        return;
    // The entries keep their pending group, so the next run takes them up again.
    stopGroupingRun();
    showGroupingOutcome(tr("Finding panoramas stopped"), 3000);
    updateListActions();
}

// A notice of the load the search started from would go unread if the search's
// outcome replaced it a moment later: the two stay together until the next message.
void MainWindow::showGroupingOutcome(const QString &message, int timeout)
{
    // With a notice attached the message gets no timeout, leaving time to read both. The notice is
    // then cleared, so it is shown once.
    if (profileNotice.isEmpty())
        statusBar()->showMessage(message, timeout);
    else
        statusBar()->showMessage(message + QLatin1Char(' ') + profileNotice);
    profileNotice.clear();
}

void MainWindow::mergeGroups()
{
    if (stitching())
        return;
    ListGroups::merge(imageList, imageList->selectedItems());
    updatePhotoCount();
    updateListActions();
}

void MainWindow::splitGroup()
{
    if (stitching())
        return;
    ListGroups::splitAt(imageList, imageList->currentItem());
    updatePhotoCount();
    updateListActions();
}

// Merge and split depend on the selection and are off during a stitch. Stitch All needs settled
// groups instead, so it waits for loading and the search to end; one panorama is enough for it.
void MainWindow::updateGroupActions()
{
    const bool grouped = listWidget()->isGrouped();
    const bool idle = !stitching();
    mergeGroupsAct->setEnabled(grouped && idle && ListGroups::canMerge(imageList->selectedItems()));
    splitGroupAct->setEnabled(grouped && idle &&
                              ListGroups::canSplitAt(imageList, imageList->currentItem()));
    stitchAllAct->setEnabled(grouped && !imageLoader->isLoading() && !groupingRunning() &&
                             ListGroups::panoramaCount(imageList) >= 1);
}

// Chooses what Stitch joins: the whole list when it is not grouped, otherwise the rows of one
// panorama. An empty answer means the choice is not clear, and updateListActions() then disables
// Stitch.
QVector<int> MainWindow::rowsToStitch() const
{
    QVector<int> rows;
    if (!listWidget()->isGrouped()) {
        for (int row = 0; row < imageList->count(); ++row)
            rows << row;
        return rows;
    }
    const QListWidgetItem *current = imageList->currentItem();
    // The current photo decides even when others are selected: current in group 2 with photos of
    // group 3 selected gives group 2. It has to be selected itself, as the current item can lie
    // outside the selection.
    if (current && current->isSelected() && ListGroups::groupOf(current) > ListGroups::single)
        return ListGroups::rowsOf(imageList, ListGroups::groupOf(current));
    // A set counts each panorama once: photos from groups 2, 2 and 2 leave one choice, while 2, 2
    // and 3 leave two and nothing is stitched.
    QSet<int> chosen;
    for (const QListWidgetItem *item : imageList->selectedItems())
        if (ListGroups::groupOf(item) > ListGroups::single)
            chosen.insert(ListGroups::groupOf(item));
    if (chosen.size() == 1)
        return ListGroups::rowsOf(imageList, *chosen.begin());
    // With no panorama selected, the only one in the list is taken; among several none is
    // preferred.
    const QVector<QVector<int>> panoramas = panoramaRows();
    if (chosen.isEmpty() && panoramas.size() == 1)
        return panoramas.first();
    return rows;
}

QVector<QVector<int>> MainWindow::panoramaRows() const
{
    QVector<QVector<int>> panoramas;
    for (const ListGroups::Section &section : ListGroups::sections(imageList)) {
        // Pending and single photos form sections too, but only groups numbered above single are
        // panoramas.
        if (section.group <= ListGroups::single)
            continue;
        QVector<int> rows;
        // A section is a run of neighbouring rows: first 3 and count 4 give rows 3, 4, 5 and 6.
        for (int row = section.first; row < section.first + section.count; ++row)
            rows << row;
        panoramas << rows;
    }
    return panoramas;
}
