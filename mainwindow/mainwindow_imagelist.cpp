// Image list commands: adding, dropping, removing and clearing source photos.

#include "mainwindow/imagelistwidget.h"
#include "mainwindow/listentry.h"
#include "mainwindow/listgroups.h"
#include "mainwindow/mainwindow.h"
#include "photos/imageloader.h"
#include "photos/photoformats.h"

#include <QAction>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>

#include <algorithm>
#include <functional>

void MainWindow::addImage()
{
    // The worker reads the list while a stitch runs.
    if (stitching())
        return;
    const QStringList fileNames = QFileDialog::getOpenFileNames(
        this, tr("Open Image"), windowFilePath(), PhotoFormats::openFilter());
    addImageFiles(fileNames);
}

void MainWindow::addPhotosLater(const QStringList &fileNames)
{
    if (fileNames.isEmpty())
        return;
    QMetaObject::invokeMethod(
        this, [this, fileNames]() { addImageFiles(fileNames); }, Qt::QueuedConnection);
}

void MainWindow::addImageFile(const QString &fileName)
{
    addImageFiles({fileName});
}

// The photos are decoded in the background (on every core); entries follow in the
// order given as their photos arrive, with a warning in place of each file that
// cannot be used. The window stays responsive meanwhile, but the list cannot be
// stitched until every photo is in. A folder brings its photos, and the list then
// shows the panoramas found among them once they are all in.
void MainWindow::addImageFiles(const QStringList &fileNames)
{
    bool hadFolder = false;
    QStringList wanted = withFoldersOpened(fileNames, &hadFolder);
    wanted.removeAll(QString());
    if (wanted.isEmpty() && !hadFolder)
        return;
    if (!wanted.isEmpty()) {
        // The photos coming are grouped together with those still waiting.
        stopGroupingRun();
        imageLoader->setMemoryBudget(memoryBudget);
        imageLoader->start(wanted);
    }
    if (hadFolder)
        groupAct->setChecked(true);
    updateListActions();
}

// The one place that makes a list entry: it shows the thumbnail and owns the photo.
QListWidgetItem *MainWindow::appendListEntry(const QString &fileName, QImage image,
                                             const QImage &thumbnail, const PhotoMetadata &metadata)
{
    auto *item = new QListWidgetItem;
    item->setData(Qt::DecorationRole, QIcon(QPixmap::fromImage(thumbnail)));
    item->setData(Qt::UserRole, QVariant::fromValue<void *>(new QImage(std::move(image))));
    item->setData(ListEntry::MetadataRole, QVariant::fromValue(metadata));
    describeEntry(item, fileName);
    imageList->insertItem(imageList->count(), item);
    return item;
}

void MainWindow::describeEntry(QListWidgetItem *item, const QString &fileName) const
{
    item->setData(ListEntry::FilePathRole, fileName);
    item->setToolTip(entryToolTip(item));
}

// One line per thing worth knowing about the photo: its file, then its size.
QString MainWindow::entryToolTip(const QListWidgetItem *item) const
{
    QStringList lines{QFileInfo(item->data(ListEntry::FilePathRole).toString()).fileName()};
    if (const auto *image = static_cast<const QImage *>(item->data(Qt::UserRole).value<void *>()))
        lines << tr("%1 × %2 pixels").arg(image->width()).arg(image->height());
    return lines.join('\n');
}

QImage *MainWindow::listImage(int row) const
{
    const QListWidgetItem *item = imageList->item(row);
    return item ? static_cast<QImage *>(item->data(Qt::UserRole).value<void *>()) : nullptr;
}

PhotoMetadata MainWindow::listMetadata(int row) const
{
    const QListWidgetItem *item = imageList->item(row);
    return item ? item->data(ListEntry::MetadataRole).value<PhotoMetadata>() : PhotoMetadata();
}

void MainWindow::removeImage()
{
    if (stitching())
        return;
    QList<int> rows;
    for (QListWidgetItem *item : imageList->selectedItems())
        rows << imageList->row(item);
    // A run of the grouping holds on to the entries it was given.
    const bool regroup = groupingRunning() && !rows.isEmpty();
    if (!rows.isEmpty())
        stopGroupingRun();
    // From the bottom up, so the rows still to go keep their numbers.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : qAsConst(rows)) {
        delete listImage(row);
        delete imageList->takeItem(row);
    }
    if (listWidget()->isGrouped())
        ListGroups::arrange(imageList);
    if (regroup)
        startGrouping();
    updatePhotoCount();
    updateListActions();
}

void MainWindow::clearList()
{
    if (stitching())
        return;
    // An empty list is what was asked for: photos still loading would refill it.
    imageLoader->cancel();
    stopGroupingRun();
    for (int row = 0; row < imageList->count(); ++row)
        delete listImage(row);
    imageList->clear();
    // A new list starts as one panorama again, until a folder comes.
    groupAct->setChecked(false);
    stitchAct->setEnabled(false);
    clearListAct->setEnabled(false);
    updateGroupActions();
}

void MainWindow::currentItemChanged(QListWidgetItem *current, QListWidgetItem *previous)
{
    Q_UNUSED(current)
    Q_UNUSED(previous)
    updateRemoveAction();
}

// Several photos can be selected, and the current one need not be among them:
// Remove goes by the selection.
void MainWindow::updateRemoveAction()
{
    removeImageAct->setEnabled(!imageList->selectedItems().isEmpty());
}

void MainWindow::updatePhotoCount()
{
    QString text = tr("%n photo(s)", nullptr, imageList->count());
    // No count of panoramas before they are looked for: "0 panoramas" would be a
    // finding. Photos left ungrouped by a stopped search do not hide those found.
    const int panoramas = ListGroups::panoramaCount(imageList);
    const bool searched =
        !groupingRunning() &&
        (panoramas > 0 || ListGroups::rowsOf(imageList, ListGroups::pending).isEmpty());
    if (listWidget()->isGrouped() && searched)
        text =
            tr("%1, %2", "photos, panoramas").arg(text, tr("%n panorama(s)", nullptr, panoramas));
    photoCountLabel->setText(text);
}

void MainWindow::dropEvent(QDropEvent *event)
{
    // The worker reads the list while a stitch runs, so no drop may change it then.
    if (stitching()) {
        event->ignore();
        return;
    }
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls())
        paths << url.toLocalFile();
    addImageFiles(paths);
}

void MainWindow::updateListActions()
{
    clearListAct->setEnabled(imageList->count() >= 1);
    stitchAct->setEnabled(rowsToStitch().size() >= 2 && !imageLoader->isLoading() &&
                          !groupingRunning());
    updateGroupActions();
}
