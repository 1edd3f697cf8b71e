// A folder in the window: its photos added, the panoramas found among them shown
// in groups under their headers, the groups changed by hand, Stitch joining the
// chosen group and Stitch All writing one file per group, stopped by Cancel.
// The folder is made of the small shared sets hill, ledge, pier and weir, with
// weir's photo that overlaps nothing as the single.

#include "mainwindow/grouplayout.h"
#include "mainwindow/imagelistwidget.h"
#include "mainwindow/listentry.h"
#include "mainwindow/listgroups.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/photolistdelegate.h"
#include "mainwindow/stitchallqueue.h"
#include "mainwindowtester.h"
#include "modaldriver.h"
#include "photos/photometadata.h"
#include "pipetrap.h"
#include "shell/startup.h"
#include "stitchrunner.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMimeData>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <memory>
#include <vector>

namespace {

const QStringList sets = {"hill", "ledge", "pier", "weir"};

// The photos of a group as file names without their folder, in list order.
QStringList namesOf(const QListWidget *list, const QVector<int> &rows)
{
    QStringList names;
    for (int row : rows)
        names << QFileInfo(list->item(row)->data(ListEntry::FilePathRole).toString()).fileName();
    return names;
}

// Each panorama's photos, sorted, then the singles: the groups as a user sees them.
QStringList groupsOf(const QListWidget *list)
{
    QStringList groups;
    for (const ListGroups::Section &section : ListGroups::sections(list)) {
        QVector<int> rows;
        for (int row = section.first; row < section.first + section.count; ++row)
            rows << row;
        QStringList names = namesOf(list, rows);
        names.sort();
        groups << (section.group > ListGroups::single ? QString() : QStringLiteral("single: ")) +
                      names.join(',');
    }
    return groups;
}

const QStringList foundGroups = {"hill_1.jpg,hill_2.jpg,hill_3.jpg",
                                 "ledge_1.jpg,ledge_2.jpg,ledge_3.jpg",
                                 "pier_1.jpg,pier_2.jpg,pier_3.jpg",
                                 "weir_1.jpg,weir_2.jpg,weir_3.jpg", "single: weir_noise.jpg"};

} // namespace

class TestFolderGroups : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void groupLayout_data();
    void groupLayout();
    void unusedNames();
    void addingAFolderShowsTheGroups_data();
    void addingAFolderShowsTheGroups();
    void stopLeavesThePhotosUngrouped();
    void mergeSplitAndGroupingOff();
    void movingAPhotoChangesWhatStitchJoins();
    void aCopyInAPanoramaIsMarkedOnItsOwnEntry();
    void stitchAllWritesOneFilePerGroup();
    void cancelEndsStitchAllKeepingWhatIsDone();

private:
    void addFolder();
    void answerStitchAll(ModalDriver &driver);
    void showActive();
    QStringList outputs() const;
    QListWidgetItem *entry(const QString &name) const;

    QTemporaryDir photos;
    QTemporaryDir output;
    QTranslator translator;
    MainWindow *window = nullptr;
};

void TestFolderGroups::initTestCase()
{
    Startup::registerResources();
    QVERIFY(Startup::loadTranslation(translator, QLocale::system()));
    QCoreApplication::installTranslator(&translator);
    QVERIFY(photos.isValid());
    for (const QString &set : sets) {
        const QDir source(QStringLiteral(LUMIVANE_DATA_DIR "/real/") + set);
        for (const QString &file : source.entryList({"*.jpg"}, QDir::Files)) {
            // weir's are named weir_1.jpg already; the others 1.jpg and on.
            const QString name = file.startsWith(set) ? file : set + '_' + file;
            QVERIFY(QFile::copy(source.filePath(file), QDir(photos.path()).filePath(name)));
        }
    }
    // A sub-folder's photos are no part of the folder's.
    QVERIFY(QDir(photos.path()).mkdir("edited"));
    QVERIFY(QFile::copy(QStringLiteral(LUMIVANE_DATA_DIR "/real/hill/1.jpg"),
                        QDir(photos.path()).filePath("edited/hill_1.jpg")));
}

void TestFolderGroups::init()
{
    QVERIFY(output.isValid());
    for (const QString &file : QDir(output.path()).entryList(QDir::Files))
        QVERIFY(QFile::remove(QDir(output.path()).filePath(file)));
    window = new MainWindow;
}

void TestFolderGroups::cleanup()
{
    MainWindowTester::destroy(window);
    window = nullptr;
}

void TestFolderGroups::addFolder()
{
    MainWindowTester t(window);
    t.folderNameProvider() = [this](QWidget *, const QString &, const QString &) {
        return photos.path();
    };
    t.addFolderAct()->trigger();
    QVERIFY(t.waitForGrouping());
    t.listWidget()->doItemsLayout();
}

// Stitcher Properties as they are, the output folder in PNG, and OK to the closing
// message.
void TestFolderGroups::answerStitchAll(ModalDriver &driver)
{
    driver.then([](QWidget *modal) {
        QVERIFY(qobject_cast<StitcherDlg *>(modal));
        static_cast<QDialog *>(modal)->accept();
    });
    driver.then([this](QWidget *modal) {
        auto *dlg = qobject_cast<StitchAllDlg *>(modal);
        QVERIFY(dlg);
        dlg->setFolder(output.path());
        dlg->setExtension("png");
        dlg->accept();
    });
    driver.then(ModalDriver::click("OK"));
}

void TestFolderGroups::showActive()
{
    window->resize(1000, 800);
    window->show();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
}

QStringList TestFolderGroups::outputs() const
{
    return QDir(output.path()).entryList(QDir::Files, QDir::Name);
}

QListWidgetItem *TestFolderGroups::entry(const QString &name) const
{
    const QListWidget *list = MainWindowTester(window).imageList();
    for (int row = 0; row < list->count(); ++row)
        if (QFileInfo(list->item(row)->data(ListEntry::FilePathRole).toString()).fileName() == name)
            return list->item(row);
    return nullptr;
}

// Every group starts on a line of its own under its header; within a group the
// entries wrap as the flow does.
void TestFolderGroups::groupLayout_data()
{
    QTest::addColumn<QVector<int>>("groupStarts"); // 1 where an entry starts a group
    QTest::addColumn<int>("width");
    QTest::addColumn<QVector<QPoint>>("positions");
    QTest::addColumn<QVector<int>>("headerTops");
    QTest::addColumn<int>("height");

    // Entries 100 x 50, spacing 2, headers 20 high.
    QTest::newRow("one column") << QVector<int>{1, 0, 1} << 110
                                << QVector<QPoint>{{2, 24}, {2, 76}, {2, 150}}
                                << QVector<int>{2, 128} << 202;
    QTest::newRow("a group ends its line")
        << QVector<int>{1, 0, 0, 1, 0} << 320
        << QVector<QPoint>{{2, 24}, {104, 24}, {206, 24}, {2, 98}, {104, 98}} << QVector<int>{2, 76}
        << 150;
    QTest::newRow("a group wraps")
        << QVector<int>{1, 0, 0, 0} << 220
        << QVector<QPoint>{{2, 24}, {104, 24}, {2, 76}, {104, 76}} << QVector<int>{2} << 128;
}

void TestFolderGroups::groupLayout()
{
    QFETCH(QVector<int>, groupStarts);
    QFETCH(int, width);
    QFETCH(QVector<QPoint>, positions);
    QFETCH(QVector<int>, headerTops);
    QFETCH(int, height);
    QVector<GroupLayout::Entry> entries;
    for (int starts : groupStarts)
        entries.append({QSize(100, 50), starts == 1});
    const GroupLayout::Placement placement = GroupLayout::place(entries, width, 2, 20);
    QCOMPARE(placement.positions, positions);
    QVector<int> tops;
    for (const QRect &header : placement.headers) {
        tops << header.top();
        QCOMPARE(header.width(), width - 4);
    }
    QCOMPARE(tops, headerTops);
    QCOMPARE(placement.height, height);
}

// A panorama never takes the place of a file that is there, nor of one written
// earlier in the same run.
void TestFolderGroups::unusedNames()
{
    QFile existing(QDir(output.path()).filePath("IMG_1-panorama.jpg"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    const QString folder = output.path();
    QCOMPARE(StitchAllQueue::unusedName(folder, "IMG_2-panorama", "jpg", {}),
             QDir(folder).filePath("IMG_2-panorama.jpg"));
    QCOMPARE(StitchAllQueue::unusedName(folder, "IMG_1-panorama", "jpg", {}),
             QDir(folder).filePath("IMG_1-panorama-2.jpg"));
    QCOMPARE(StitchAllQueue::unusedName(folder, "IMG_1-panorama", "jpg",
                                        {QDir(folder).filePath("IMG_1-panorama-2.jpg")}),
             QDir(folder).filePath("IMG_1-panorama-3.jpg"));
    QCOMPARE(StitchAllQueue::unusedName(folder, "IMG_1-panorama", "png", {}),
             QDir(folder).filePath("IMG_1-panorama.png"));
}

void TestFolderGroups::addingAFolderShowsTheGroups_data()
{
    QTest::addColumn<bool>("dropped");
    QTest::newRow("Add Folder") << false;
    QTest::newRow("dropped onto the window") << true;
}

void TestFolderGroups::addingAFolderShowsTheGroups()
{
    QFETCH(bool, dropped);
    MainWindowTester t(window);
    showActive();
    if (dropped) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(photos.path())});
        QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        QDropEvent drop(QPointF(400, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &drop);
        QVERIFY(t.waitForGrouping());
        t.listWidget()->doItemsLayout();
    } else {
        addFolder();
    }

    QListWidget *list = t.imageList();
    QCOMPARE(list->count(), 13); // not the sub-folder's photo
    QVERIFY(t.groupAct()->isChecked());
    QCOMPARE(groupsOf(list), foundGroups);
    QCOMPARE(t.listWidget()->headerTexts(),
             QStringList({"Panorama 1: 3 photos", "Panorama 2: 3 photos", "Panorama 3: 3 photos",
                          "Panorama 4: 3 photos", "Not in a panorama: 1 photo"}));
    QCOMPARE(qobject_cast<QLabel *>(t.imagesDock()->titleBarWidget())->text(),
             QString("13 photos, 4 panoramas"));
    // Each photo is shown under its own group's header.
    for (int row = 0; row < list->count(); ++row) {
        const QPoint centre = list->visualItemRect(list->item(row)).center();
        QCOMPARE(t.listWidget()->groupAt(centre), ListGroups::groupOf(list->item(row)));
    }
    // The first panorama is the one Stitch joins; Stitch All takes them all.
    QVERIFY(t.stitchAct()->isEnabled());
    QCOMPARE(namesOf(list, ListGroups::rowsOf(list, ListGroups::groupOf(list->currentItem()))),
             QStringList({"hill_1.jpg", "hill_2.jpg", "hill_3.jpg"}));
    QVERIFY(t.stitchAllAct()->isEnabled());
    // The single alone cannot be stitched.
    list->setCurrentItem(entry("weir_noise.jpg"));
    QVERIFY(!t.stitchAct()->isEnabled());
}

void TestFolderGroups::stopLeavesThePhotosUngrouped()
{
    MainWindowTester t(window);
    t.folderNameProvider() = [this](QWidget *, const QString &, const QString &) {
        return photos.path();
    };
    t.addFolderAct()->trigger();
    QVERIFY(t.waitForLoading());
    QVERIFY(t.groupingRunning());
    QVERIFY(t.stopGroupingAct()->isEnabled());
    QVERIFY(!t.stitchAct()->isEnabled());
    // Neither ready nor a count of panoramas while they are looked for.
    QVERIFY(window->statusBar()->currentMessage() != "Ready");
    QLabel *count = qobject_cast<QLabel *>(t.imagesDock()->titleBarWidget());
    QCOMPARE(count->text(), QString("13 photos"));

    t.stopGroupingAct()->trigger();

    QVERIFY(!t.groupingRunning());
    QVERIFY(!t.stopGroupingAct()->isEnabled());
    QCOMPARE(t.listWidget()->headerTexts(), QStringList{"Not grouped yet: 13 photos"});
    QCOMPARE(window->statusBar()->currentMessage(), QString("Finding panoramas stopped"));
    QCOMPARE(count->text(), QString("13 photos"));
    // Nothing of the stopped run arrives later.
    QTest::qWait(300);
    QCOMPARE(t.listWidget()->headerTexts(), QStringList{"Not grouped yet: 13 photos"});
    // Grouping turned off and on again takes the photos up anew.
    t.groupAct()->setChecked(false);
    QVERIFY(t.listWidget()->headerTexts().isEmpty());
    QVERIFY(t.stitchAct()->isEnabled());
    t.groupAct()->setChecked(true);
    QVERIFY(t.waitForGrouping());
    QCOMPARE(groupsOf(t.imageList()), foundGroups);
}

void TestFolderGroups::mergeSplitAndGroupingOff()
{
    MainWindowTester t(window);
    addFolder();
    QListWidget *list = t.imageList();

    // Photos of two panoramas and the single: one panorama, where the first was.
    list->clearSelection();
    entry("ledge_2.jpg")->setSelected(true);
    entry("pier_1.jpg")->setSelected(true);
    entry("weir_noise.jpg")->setSelected(true);
    QVERIFY(t.mergeGroupsAct()->isEnabled());
    t.mergeGroupsAct()->trigger();
    QCOMPARE(groupsOf(list),
             QStringList({"hill_1.jpg,hill_2.jpg,hill_3.jpg",
                          "ledge_1.jpg,ledge_2.jpg,ledge_3.jpg,pier_1.jpg,pier_2.jpg,pier_3.jpg,"
                          "weir_noise.jpg",
                          "weir_1.jpg,weir_2.jpg,weir_3.jpg"}));
    QCOMPARE(t.listWidget()->headerTexts().at(1), QString("Panorama 2: 7 photos"));

    // Split at a photo: it and those after it become the next panorama.
    list->clearSelection();
    list->setCurrentItem(entry("pier_1.jpg"));
    QVERIFY(t.splitGroupAct()->isEnabled());
    t.splitGroupAct()->trigger();
    QCOMPARE(groupsOf(list).mid(1, 2),
             QStringList({"ledge_1.jpg,ledge_2.jpg,ledge_3.jpg",
                          "pier_1.jpg,pier_2.jpg,pier_3.jpg,weir_noise.jpg"}));
    // Not at a panorama's first photo: nothing to split off.
    list->setCurrentItem(entry("hill_1.jpg"));
    QVERIFY(!t.splitGroupAct()->isEnabled());
    // A panorama split down to one photo leaves it a single.
    list->setCurrentItem(entry("hill_3.jpg"));
    t.splitGroupAct()->trigger();
    list->setCurrentItem(entry("hill_2.jpg"));
    t.splitGroupAct()->trigger();
    QCOMPARE(groupsOf(list).last(), QString("single: hill_1.jpg,hill_2.jpg,hill_3.jpg"));
    QCOMPARE(t.listWidget()->headerTexts().last(), QString("Not in a panorama: 3 photos"));

    // Off: one list, as without groups, which Stitch joins whole; on: the groups again.
    const QStringList before = groupsOf(list);
    t.groupAct()->setChecked(false);
    QVERIFY(t.listWidget()->headerTexts().isEmpty());
    QVERIFY(!t.stitchAllAct()->isEnabled());
    QVERIFY(!t.mergeGroupsAct()->isEnabled());
    list->setCurrentItem(entry("hill_1.jpg"));
    QVERIFY(t.stitchAct()->isEnabled());
    QCOMPARE(qobject_cast<QLabel *>(t.imagesDock()->titleBarWidget())->text(),
             QString("13 photos"));
    t.groupAct()->setChecked(true);
    QVERIFY(!t.groupingRunning()); // every photo was grouped already
    QCOMPARE(groupsOf(list), before);
}

// A photo dragged from one group into another is stitched with its new group.
void TestFolderGroups::movingAPhotoChangesWhatStitchJoins()
{
    MainWindowTester t(window);
    showActive();
    addFolder();
    QListWidget *list = t.imageList();
    list->clearSelection();
    QListWidgetItem *moved = entry("hill_3.jpg");
    moved->setSelected(true);
    std::unique_ptr<QMimeData> mime(
        list->model()->mimeData({list->model()->index(list->row(moved), 0)}));
    QListWidgetItem *target = entry("ledge_3.jpg");
    list->scrollToItem(target);
    const QRect rect = list->visualItemRect(target);
    const QPoint pos(rect.right() - 2, rect.center().y()); // after ledge_3, still its line
    QWidget *viewport = list->viewport();
    QDragEnterEvent enter(pos, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(pos, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QDropEvent drop(pos, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);

    QCOMPARE(ListGroups::groupOf(moved), ListGroups::groupOf(entry("ledge_1.jpg")));
    QCOMPARE(
        groupsOf(list).mid(0, 2),
        QStringList({"hill_1.jpg,hill_2.jpg", "hill_3.jpg,ledge_1.jpg,ledge_2.jpg,ledge_3.jpg"}));
    QCOMPARE(t.listWidget()->headerTexts().mid(0, 2),
             QStringList({"Panorama 1: 2 photos", "Panorama 2: 4 photos"}));

    // Stitch joins the group of the selection: the moved photo's new one.
    QVERIFY(t.stitchAct()->isEnabled());
    const StitchRunner::Outcome outcome = StitchRunner(window).run();
    QVERIFY(outcome.finished);
    QVERIFY2(outcome.result, qPrintable(outcome.messages.join('\n')));
    QStringList joined = namesOf(list, t.stitchRows());
    joined.sort();
    QCOMPARE(joined, QStringList({"hill_3.jpg", "ledge_1.jpg", "ledge_2.jpg", "ledge_3.jpg"}));
    // The hill photo overlaps none of the ledge's: the list says it was left out,
    // and only it.
    QVERIFY(!moved->data(PhotoListDelegate::LeftOutRole).toString().isEmpty());
    QVERIFY(entry("ledge_1.jpg")->data(PhotoListDelegate::LeftOutRole).toString().isEmpty());
    QVERIFY(entry("hill_1.jpg")->data(PhotoListDelegate::LeftOutRole).toString().isEmpty());
    QVERIFY2(window->statusBar()->currentMessage().startsWith("Stitched 3 of 4 photos."),
             qPrintable(window->statusBar()->currentMessage()));
}

// A photo added twice and merged into its panorama is stitched once: the mark goes
// on the copy's own entry and names the original by its place in the list, though
// the panorama is not the list's first.
void TestFolderGroups::aCopyInAPanoramaIsMarkedOnItsOwnEntry()
{
    MainWindowTester t(window);
    addFolder();
    QListWidget *list = t.imageList();
    QListWidgetItem *original = entry("ledge_1.jpg");
    QVERIFY(t.addImageFile(original->data(ListEntry::FilePathRole).toString()));
    QVERIFY(t.waitForGrouping());
    QListWidgetItem *copy = list->item(list->count() - 1);
    QCOMPARE(ListGroups::groupOf(copy), ListGroups::single);
    list->clearSelection();
    copy->setSelected(true);
    entry("ledge_2.jpg")->setSelected(true);
    t.mergeGroupsAct()->trigger();
    QCOMPARE(ListGroups::groupOf(copy), ListGroups::groupOf(original));
    list->clearSelection();
    list->setCurrentItem(original);
    original->setSelected(true);

    const StitchRunner::Outcome outcome = StitchRunner(window).run();
    QVERIFY(outcome.finished);
    QVERIFY2(outcome.result, qPrintable(outcome.messages.join('\n')));
    QCOMPARE(t.stitchRows().size(), 4);
    QCOMPARE(copy->data(PhotoListDelegate::LeftOutRole).toString(),
             QString("Not in the panorama again: a copy of photo %1 in the list (ledge_1.jpg)")
                 .arg(list->row(original) + 1));
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row) != copy)
            QCOMPARE(list->item(row)->data(PhotoListDelegate::LeftOutRole).toString(), QString());
}

void TestFolderGroups::stitchAllWritesOneFilePerGroup()
{
    MainWindowTester t(window);
    addFolder();
    // A panorama of an earlier run stays as it is.
    QFile earlier(QDir(output.path()).filePath("hill_1-panorama.png"));
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier panorama");
    earlier.close();

    // The hill photos' files are named pipes once listed: each panorama still takes
    // its first photo's camera, as read when the photo was loaded, and nothing
    // opens a pipe to read it again.
    std::vector<std::unique_ptr<PipeTrap>> traps;
    for (const char *name : {"hill_1.jpg", "hill_2.jpg", "hill_3.jpg"}) {
        traps.push_back(std::make_unique<PipeTrap>(QDir(photos.path()).filePath(name),
                                                   std::chrono::seconds(20)));
        QVERIFY(traps.back()->isPlaced());
    }

    ModalDriver driver;
    answerStitchAll(driver);
    t.stitchAllAct()->trigger();
    QElapsedTimer clock;
    clock.start();
    while ((t.stitching() || !driver.allAnswered()) && clock.elapsed() < 300000)
        QTest::qWait(20);
    bool caught = false;
    for (const auto &trap : traps)
        caught = caught || trap->caught();
    traps.clear();
    for (const char *name : {"1.jpg", "2.jpg", "3.jpg"})
        QVERIFY(QFile::copy(QStringLiteral(LUMIVANE_DATA_DIR "/real/hill/") + name,
                            QDir(photos.path()).filePath(QStringLiteral("hill_") + name)));

    QVERIFY(!t.stitching());
    QVERIFY(driver.allAnswered());
    QVERIFY2(!caught, "a hill photo was read again by its name");
    QCOMPARE(PhotoMetadata::fromFile(QDir(output.path()).filePath("hill_1-panorama-2.png")).make,
             QString("SONY"));
    QCOMPARE(outputs(),
             QStringList({"hill_1-panorama-2.png", "hill_1-panorama.png", "ledge_1-panorama.png",
                          "pier_1-panorama.png", "weir_1-panorama.png"}));
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("an earlier panorama"));
    for (const QString &file : outputs()) {
        if (file == QFileInfo(earlier).fileName())
            continue;
        QImageReader reader(QDir(output.path()).filePath(file));
        QCOMPARE(reader.format(), QByteArray("png"));
        // Wider than one photo of its set: the photos were joined.
        QVERIFY2(reader.size().width() > reader.size().height(), qPrintable(file));
    }
    const QList<ModalDriver::Seen> &seen = driver.seen();
    QCOMPARE(seen.last().className, QString("QMessageBox"));
    QCOMPARE(seen.last().text,
             QString("Wrote 4 of 4 panoramas to %1.").arg(QDir::toNativeSeparators(output.path())));
    // The window is as it was: no panorama shown, the list untouched.
    QVERIFY(!t.imageViewer()->image());
    QCOMPARE(t.imageList()->count(), 13);
    QVERIFY(t.stitchAllAct()->isEnabled());
}

void TestFolderGroups::cancelEndsStitchAllKeepingWhatIsDone()
{
    MainWindowTester t(window);
    showActive();
    addFolder();
    ModalDriver driver;
    answerStitchAll(driver);
    t.stitchAllAct()->trigger();
    // Cancel once the second panorama is under way.
    QElapsedTimer clock;
    clock.start();
    bool cancelled = false;
    while (t.stitching() && clock.elapsed() < 300000) {
        if (!cancelled && t.progressDlg()->labelText().startsWith("Panorama 2 of 4")) {
            QVERIFY(t.progressDlg()->isVisible());
            // The list shows the panorama under way.
            QListWidget *list = t.imageList();
            const QRect shown = list->visualItemRect(entry("ledge_1.jpg"));
            QVERIFY2(shown.top() > 0 && shown.top() < 3 * list->fontMetrics().height() + 16,
                     qPrintable(QString::number(shown.top())));
            QTest::keyClick(t.progressDlg(), Qt::Key_Escape);
            cancelled = true;
        }
        QTest::qWait(5);
    }
    QVERIFY(cancelled);
    QVERIFY(!t.stitching());
    QVERIFY(!t.stitcherThread()->isRunning());
    // The first stays; the queue ended with the second at most.
    const QStringList written = outputs();
    QVERIFY(written.contains("hill_1-panorama.png"));
    QVERIFY2(written.size() <= 2, qPrintable(written.join(',')));
    for (const QString &file : written)
        QVERIFY(!QImage(QDir(output.path()).filePath(file)).isNull());
    QTRY_VERIFY(driver.allAnswered());
    QVERIFY(driver.seen().last().text.startsWith(
        QString("Stitch All was cancelled. Wrote %1 of 4 panoramas").arg(written.size())));
    QTest::qWait(300);
    QCOMPARE(outputs(), written);
    QVERIFY(!t.progressDlg()->isVisible());
    QVERIFY(t.stitchAllAct()->isEnabled());
}

QTEST_MAIN(TestFolderGroups)
#include "tst_foldergroups.moc"
