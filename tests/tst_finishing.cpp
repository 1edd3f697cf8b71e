// Finishing a panorama in the real window: which photos were left out, the crop it
// starts with, stopping a stitch at any stage with the window put back as it was,
// and nothing unsaved dropped without a question.

#include "mainwindow/mainwindow.h"
#include "mainwindow/photolistdelegate.h"
#include "mainwindowtester.h"
#include "modaldriver.h"
#include "shell/startup.h"
#include "stitching/stitchprogress.h"
#include "tiles/cachefolder.h"

#include <QCheckBox>
#include <QDir>
#include <QHelpEvent>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QSemaphore>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QWindow>

#include <algorithm>
#include <cmath>

Q_DECLARE_METATYPE(StitchProgress::Stage)

namespace {

QStringList photosOf(const QString &set)
{
    const QDir dir(QString(LUMIVANE_DATA_DIR) + "/real/" + set);
    QStringList files;
    for (const QString &entry : dir.entryList({"*.jpg", "*.png"}, QDir::Files, QDir::Name))
        files << dir.filePath(entry);
    return files;
}

// Holds the worker the first time a stage has done some of its work, until the test
// lets it go: a cancel then lands inside that stage, whatever the machine's speed.
class StageGate
{
public:
    StageGate(MainWindow *window, StitchProgress::Stage stage)
    {
        QObject::connect(
            window, &MainWindow::stageProgress, &context,
            [this, stage](int reported, int done, int total) {
                if (reported != int(stage) || (done < 1 && total > 0) || held.exchange(true))
                    return;
                reached.release();
                proceed.acquire();
            },
            Qt::DirectConnection);
    }
    ~StageGate() { open(); }

    bool waitUntilReached(int ms = 180000)
    {
        return QTest::qWaitFor([this] { return reached.tryAcquire(); }, ms);
    }
    void open()
    {
        if (held && !opened.exchange(true))
            proceed.release();
    }

private:
    QObject context;
    std::atomic_bool held{false};
    std::atomic_bool opened{false};
    QSemaphore reached;
    QSemaphore proceed;
};

// Everything of the window's result that a cancelled stitch must leave as it was.
struct ResultState
{
    QImage *image = nullptr;
    QRect cropRect;
    float zoom = 0;
    QPoint scroll;
    bool modified = false;
    QString title;
    QString filePath;
    QList<bool> actions;
    bool trackerVisible = false;
    QRect trackerGeometry;

    bool operator==(const ResultState &o) const
    {
        return image == o.image && cropRect == o.cropRect && zoom == o.zoom && scroll == o.scroll &&
               modified == o.modified && title == o.title && filePath == o.filePath &&
               actions == o.actions && trackerVisible == o.trackerVisible &&
               trackerGeometry == o.trackerGeometry;
    }
};

char *toString(const ResultState &s)
{
    QString actions;
    for (bool enabled : s.actions)
        actions += enabled ? '1' : '0';
    return qstrdup(qPrintable(QString("image %1 crop %2,%3 %4x%5 zoom %6 scroll %7,%8 modified %9 "
                                      "title '%10' tracker %11 at %12,%13 %14x%15 actions %16")
                                  .arg(quintptr(s.image), 0, 16)
                                  .arg(s.cropRect.x())
                                  .arg(s.cropRect.y())
                                  .arg(s.cropRect.width())
                                  .arg(s.cropRect.height())
                                  .arg(double(s.zoom))
                                  .arg(s.scroll.x())
                                  .arg(s.scroll.y())
                                  .arg(s.modified)
                                  .arg(s.title)
                                  .arg(s.trackerVisible)
                                  .arg(s.trackerGeometry.x())
                                  .arg(s.trackerGeometry.y())
                                  .arg(s.trackerGeometry.width())
                                  .arg(s.trackerGeometry.height())
                                  .arg(actions)));
}

// Pixels of a grab that differ from its corner: an empty viewer shows none.
int pixelsUnlikeBackground(const QImage &grab)
{
    const QRgb background = grab.pixel(0, 0);
    int count = 0;
    for (int y = 0; y < grab.height(); ++y)
        for (int x = 0; x < grab.width(); ++x)
            count += grab.pixel(x, y) != background;
    return count;
}

double luminance(QRgb rgb)
{
    auto channel = [](int c) {
        const double v = c / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) +
           0.0722 * channel(qBlue(rgb));
}

// Contrast of the white percentage against what lies behind each of its pixels:
// the same bar drawn without its text shows the background there.
QVector<double> textContrasts(const QImage &withText, const QImage &withoutText)
{
    QVector<double> contrasts;
    for (int y = 0; y < withText.height(); ++y)
        for (int x = 0; x < withText.width(); ++x)
            if (withText.pixel(x, y) != withoutText.pixel(x, y))
                contrasts << 1.05 / (luminance(withoutText.pixel(x, y)) + 0.05);
    std::sort(contrasts.begin(), contrasts.end());
    return contrasts;
}

int reddishPixels(const QImage &grab)
{
    int count = 0;
    for (int y = 0; y < grab.height(); ++y)
        for (int x = 0; x < grab.width(); ++x) {
            const QColor c = grab.pixelColor(x, y);
            count += c.red() > 150 && c.green() < 100 && c.blue() < 90;
        }
    return count;
}

} // namespace

class TestFinishing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void leftOutPhotosAreMarked();
    void fullyJoinedSetMarksNothing();
    void copiesAreMarked();
    void cropStartsOnTheFilledArea();
    void cropChoiceOffStartsOnTheWholePanorama();
    void cancelAtEveryStage_data();
    void cancelAtEveryStage();
    void cancelWithoutPanoramaLeavesTheViewerEmpty();
    void cancelDuringTiledComposition();
    void closeDuringStitchCancelsAndCloses();
    void questionBeforeStitch_data();
    void questionBeforeStitch();
    void cropAfterSaveMarksTheWindowModified();
    void closeLeavesNoOldPixel();
    void progressPercentageReadable_data();
    void progressPercentageReadable();

private:
    void load(const QString &set);
    // Answers the unsaved-changes question when it comes, accepts the properties dialog.
    void startStitch(ModalDriver &driver, const QString &unsavedAnswer = "No");
    void stitchAndWait(const QString &unsavedAnswer = "No");
    ResultState state() const;
    QString mark(int row) const;
    QImage grabRow(int row) const;

    QPointer<MainWindow> window;
    StitcherThread *worker = nullptr;
    ModalDriver *unscripted = nullptr;
    QTemporaryDir *tmp = nullptr;
};

void TestFinishing::initTestCase()
{
    Startup::registerResources();
    QVERIFY2(QDir(QString(LUMIVANE_DATA_DIR) + "/real/weir").exists(),
             "the shared photo sets are missing");
}

void TestFinishing::init()
{
    unscripted = new ModalDriver;
    tmp = new QTemporaryDir;
    window = new MainWindow;
    worker = MainWindowTester(window).stitcherThread();
    MainWindowTester(window).saveFileNameProvider() =
        [this](QWidget *, const QString &, const QString &, const QString &, QString *filter) {
            *filter = "PNG (*.png)";
            return tmp->filePath("pano.png");
        };
    window->resize(1000, 700);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void TestFinishing::cleanup()
{
    if (window) {
        MainWindowTester t(window);
        QTRY_VERIFY_WITH_TIMEOUT(!t.stitching(), 180000);
        MainWindowTester::destroy(window);
    } else {
        worker->wait();
        delete worker;
    }
    delete tmp;
    const QStringList unexpected = unscripted->classNames();
    delete unscripted;
    QVERIFY2(unexpected.isEmpty(), qPrintable("unexpected dialog " + unexpected.join(", ")));
}

void TestFinishing::load(const QString &set)
{
    MainWindowTester t(window);
    for (const QString &file : photosOf(set))
        QVERIFY(t.addImageFile(file));
}

void TestFinishing::startStitch(ModalDriver &driver, const QString &unsavedAnswer)
{
    MainWindowTester t(window);
    const bool asked = window->isWindowModified() && t.imageViewer()->image();
    if (asked)
        driver.then(ModalDriver::click(unsavedAnswer));
    // Cancel in the question ends the command before the properties dialog.
    if (!asked || unsavedAnswer != "Cancel")
        driver.then([](QWidget *modal) { qobject_cast<QDialog *>(modal)->accept(); });
    QMetaObject::invokeMethod(window, "stitch");
    QVERIFY(driver.allAnswered());
}

void TestFinishing::stitchAndWait(const QString &unsavedAnswer)
{
    MainWindowTester t(window);
    ModalDriver driver;
    startStitch(driver, unsavedAnswer);
    QTRY_VERIFY_WITH_TIMEOUT(!t.stitching(), 180000);
}

ResultState TestFinishing::state() const
{
    MainWindowTester t(window);
    ResultState s;
    s.image = t.imageViewer()->image();
    s.cropRect = t.cropRect();
    s.zoom = t.imageViewer()->zoomFactor();
    s.scroll = QPoint(t.scrollArea()->horizontalScrollBar()->value(),
                      t.scrollArea()->verticalScrollBar()->value());
    s.modified = window->isWindowModified();
    s.title = window->windowHandle()->title();
    s.filePath = window->windowFilePath();
    for (QAction *a : {t.saveAsAct(), t.copyAct(), t.closeAct(), t.cropAct(), t.zoomInAct(),
                       t.zoomOutAct(), t.normalSizeAct(), t.zoomToFitAct(), t.stitchAct()})
        s.actions << a->isEnabled();
    s.trackerVisible = t.rectTracker()->isVisible();
    s.trackerGeometry = t.rectTracker()->geometry();
    return s;
}

QString TestFinishing::mark(int row) const
{
    return MainWindowTester(window)
        .imageList()
        ->item(row)
        ->data(PhotoListDelegate::LeftOutRole)
        .toString();
}

QImage TestFinishing::grabRow(int row) const
{
    QListWidget *list = MainWindowTester(window).imageList();
    list->scrollToItem(list->item(row));
    return list->viewport()->grab(list->visualItemRect(list->item(row))).toImage();
}

// weir's fourth photo overlaps none of the others: its entry is marked, says why,
// and the status bar counts what was joined.
void TestFinishing::leftOutPhotosAreMarked()
{
    MainWindowTester t(window);
    load("weir");
    stitchAndWait();
    QVERIFY(t.imageViewer()->image());
    QCOMPARE(window->statusBar()->currentMessage(), QString("Stitched 3 of 4 photos."));
    const QString reason = "Not in the panorama: it overlaps none of the others";
    QCOMPARE(mark(3), reason);
    for (int row = 0; row < 3; ++row)
        QVERIFY(mark(row).isEmpty());

    // Drawn over the thumbnail: a badge, where the unmarked entries have none.
    QVERIFY(reddishPixels(grabRow(3)) > 400);
    QCOMPARE(reddishPixels(grabRow(0)), 0);

    // The reason is in the entry's tool tip.
    QListWidget *list = t.imageList();
    list->scrollToItem(list->item(3));
    const QPoint at = list->visualItemRect(list->item(3)).center();
    QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY2(QToolTip::text().contains(reason), qPrintable(QToolTip::text()));
    QToolTip::hideText();

    // Marks go when the list changes...
    QVERIFY(t.addImageFile(photosOf("hill").first()));
    QVERIFY(mark(3).isEmpty());
    QMetaObject::invokeMethod(window, "removeImage"); // nothing current: nothing removed
    t.imageList()->setCurrentRow(4);
    QMetaObject::invokeMethod(window, "removeImage");
    stitchAndWait();
    QCOMPARE(mark(3), reason);
    t.imageList()->setCurrentRow(0);
    QMetaObject::invokeMethod(window, "removeImage");
    QCOMPARE(t.imageList()->count(), 3);
    for (int row = 0; row < 3; ++row)
        QVERIFY(mark(row).isEmpty());

    // ...and when the next stitch starts.
    load("weir");
    stitchAndWait();
    QVERIFY(!mark(6).isEmpty());
    {
        StageGate gate(window, StitchProgress::Stage::Features);
        ModalDriver driver;
        startStitch(driver);
        QVERIFY(gate.waitUntilReached());
        for (int row = 0; row < t.imageList()->count(); ++row)
            QVERIFY(mark(row).isEmpty());
    }
    QTRY_VERIFY_WITH_TIMEOUT(!t.stitching(), 180000);
    QMetaObject::invokeMethod(window, "clearList");
    QCOMPARE(t.imageList()->count(), 0);
}

// A photo added twice is stitched once: the second entry is marked as a copy of the
// first, and the status bar counts it.
void TestFinishing::copiesAreMarked()
{
    MainWindowTester t(window);
    load("hill");
    QVERIFY(t.addImageFile(photosOf("hill").at(1)));
    stitchAndWait();
    QVERIFY(t.imageViewer()->image());
    QCOMPARE(window->statusBar()->currentMessage(),
             QString("Stitched 3 of 4 photos. Left out as copies of other photos in the list: 1."));
    QCOMPARE(mark(3), "Not in the panorama again: a copy of photo 2 in the list (" +
                          QFileInfo(photosOf("hill").at(1)).fileName() + ")");
    for (int row = 0; row < 3; ++row)
        QVERIFY(mark(row).isEmpty());
}

void TestFinishing::fullyJoinedSetMarksNothing()
{
    MainWindowTester t(window);
    load("hill");
    stitchAndWait();
    QVERIFY(t.imageViewer()->image());
    QCOMPARE(window->statusBar()->currentMessage(), QString("Stitched 3 of 3 photos."));
    for (int row = 0; row < 3; ++row)
        QVERIFY(mark(row).isEmpty());
}

// The crop starts inside the black borders, so one Crop keeps only photo pixels,
// and the cropped panorama is a change that closing would lose.
void TestFinishing::cropStartsOnTheFilledArea()
{
    MainWindowTester t(window);
    load("pier");
    stitchAndWait();
    QImage *pano = t.imageViewer()->image();
    QVERIFY(pano);
    const QRect crop = t.cropRect();
    QVERIFY(pano->rect().contains(crop));
    QVERIFY(crop.width() < pano->width() && crop.height() < pano->height());
    QCOMPARE(t.rectTracker()->geometry().topLeft(), t.imageViewer()->mapFromImage(crop).topLeft());

    window->setWindowModified(false);
    t.cropAct()->trigger();
    const QImage *cropped = t.imageViewer()->image();
    QCOMPARE(cropped->size(), crop.size());
    for (int x = 0; x < cropped->width(); ++x)
        QVERIFY(cropped->pixel(x, 0) != qRgb(0, 0, 0) &&
                cropped->pixel(x, cropped->height() - 1) != qRgb(0, 0, 0));
    for (int y = 0; y < cropped->height(); ++y)
        QVERIFY(cropped->pixel(0, y) != qRgb(0, 0, 0) &&
                cropped->pixel(cropped->width() - 1, y) != qRgb(0, 0, 0));
    QVERIFY(window->isWindowModified());
}

void TestFinishing::cropChoiceOffStartsOnTheWholePanorama()
{
    MainWindowTester t(window);
    t.stitcherDlg()->findChild<QCheckBox *>()->setChecked(false);
    load("pier");
    stitchAndWait();
    QImage *pano = t.imageViewer()->image();
    QVERIFY(pano);
    QCOMPARE(t.cropRect(), QRect(0, 0, pano->width(), pano->height()));
}

void TestFinishing::cancelAtEveryStage_data()
{
    QTest::addColumn<StitchProgress::Stage>("stage");
    QTest::newRow("features") << StitchProgress::Stage::Features;
    QTest::newRow("matching") << StitchProgress::Stage::Matching;
    QTest::newRow("estimating") << StitchProgress::Stage::Estimating;
    QTest::newRow("seams") << StitchProgress::Stage::Seams;
    QTest::newRow("blending") << StitchProgress::Stage::Blending;
}

// Cancel, pressed in the busy dialog while a stage runs, puts the window back
// exactly as it was before Stitch; the next stitch works.
void TestFinishing::cancelAtEveryStage()
{
    QFETCH(StitchProgress::Stage, stage);
    MainWindowTester t(window);
    load("pier");
    stitchAndWait();
    QVERIFY(t.imageViewer()->image());
    t.zoomInAct()->trigger();
    t.zoomInAct()->trigger();
    t.scrollArea()->horizontalScrollBar()->setValue(37);
    QTest::qWait(50); // the scroll area settles its bars and the tracker follows
    const ResultState before = state();
    QMetaObject::invokeMethod(window, "clearList");
    load("hill");
    const ResultState listed = state();

    {
        StageGate gate(window, stage);
        ModalDriver driver;
        startStitch(driver);
        QVERIFY(gate.waitUntilReached());
        // The old panorama is out of the viewer for the run.
        QVERIFY(!t.imageViewer()->image());
        QCOMPARE(pixelsUnlikeBackground(t.imageViewer()->grab().toImage()), 0);
        auto *cancel = t.progressDlg()->findChild<QPushButton *>();
        QVERIFY(cancel && cancel->isVisible() && cancel->isEnabled());
        QCOMPARE(cancel->text(), QString("Cancel"));
        QTest::mouseClick(cancel, Qt::LeftButton);
        QCOMPARE(t.progressDlg()->labelText(), QString("Cancelling..."));
        QVERIFY(t.progressDlg()->isVisible());
        gate.open();
        QTRY_VERIFY_WITH_TIMEOUT(!t.stitching(), 180000);
        QCOMPARE(driver.classNames(), (QStringList{"QMessageBox", "StitcherDlg"}));
    }
    QVERIFY(!t.progressDlg()->isVisible());
    // Compared once the scroll area has settled its scroll bars on the restored view.
    QTRY_COMPARE(state(), listed);
    QCOMPARE(state().image, before.image);

    stitchAndWait();
    QVERIFY(t.imageViewer()->image());
    QVERIFY(t.imageViewer()->image() != before.image);
}

// Cancelled before any panorama existed: an empty viewer and not a word.
void TestFinishing::cancelWithoutPanoramaLeavesTheViewerEmpty()
{
    MainWindowTester t(window);
    load("hill");
    const ResultState before = state();
    {
        StageGate gate(window, StitchProgress::Stage::Matching);
        ModalDriver driver;
        startStitch(driver);
        QVERIFY(gate.waitUntilReached());
        // Escape in the busy dialog cancels as its button does.
        QTest::keyClick(t.progressDlg(), Qt::Key_Escape);
        QCOMPARE(t.progressDlg()->labelText(), QString("Cancelling..."));
        QVERIFY(t.progressDlg()->isVisible());
        gate.open();
        QTRY_VERIFY_WITH_TIMEOUT(!t.stitching(), 180000);
        QCOMPARE(driver.classNames(), QStringList{"StitcherDlg"});
    }
    QVERIFY(!t.imageViewer()->image());
    QCOMPARE(state(), before);
    QCOMPARE(pixelsUnlikeBackground(t.imageViewer()->grab().toImage()), 0);
}

// Cancel while a panorama beyond the memory budget is composed by tiles into the
// cache folder: the composition stops within the tile under way, its unfinished
// file goes, the window is put back as it was, and the next stitch works.
void TestFinishing::cancelDuringTiledComposition()
{
    MainWindowTester t(window);
    // The test's folder outlives the window, which removes its panorama's files.
    const QString cacheHome = tmp->filePath("cache");
    const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome));
    const auto cached = [] {
        return QDir(CacheFolder::path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    };
    load("hill");
    // Enough to register hill's photos (about 4 MB), far from enough to compose them.
    t.memoryBudget() = qint64(6) << 20;
    const ResultState before = state();
    std::atomic_bool cancelled{false};
    std::atomic_int heldAt{-1}, lastDone{-1}, total{0};
    QObject context;
    connect(
        window, &MainWindow::stageProgress, &context,
        [&](int stage, int done, int count) {
            if (stage != int(StitchProgress::Stage::Blending))
                return;
            total = count;
            if (cancelled)
                lastDone = std::max(lastDone.load(), done);
            else if (done >= 1 && heldAt < 0)
                heldAt = done;
        },
        Qt::DirectConnection);
    {
        StageGate gate(window, StitchProgress::Stage::Blending);
        ModalDriver driver;
        startStitch(driver);
        QVERIFY(gate.waitUntilReached());
        // Composing by tiles, into a file in the cache folder.
        QVERIFY2(total > heldAt + 1, "too few tiles to stop between them");
        QVERIFY(!cached().isEmpty());
        QTest::mouseClick(t.progressDlg()->findChild<QPushButton *>(), Qt::LeftButton);
        cancelled = true;
        gate.open();
        QTRY_VERIFY_WITH_TIMEOUT(!t.stitching(), 180000);
        QCOMPARE(driver.classNames(), QStringList{"StitcherDlg"});
    }
    QVERIFY2(lastDone <= heldAt + 1, qPrintable(QString("went on to tile %1 of %2 after tile %3")
                                                    .arg(lastDone.load())
                                                    .arg(total.load())
                                                    .arg(heldAt.load())));
    QCOMPARE(cached(), QStringList());
    QVERIFY(t.imageViewer()->tiledPanorama().isNull());
    QTRY_COMPARE(state(), before);

    stitchAndWait();
    t.memoryBudget() = 0;
    const TiledPanorama shown = t.imageViewer()->tiledPanorama();
    qputenv("XDG_CACHE_HOME", oldCache);
    QVERIFY(!shown.isNull());
    QVERIFY(shown.image()->fileName().startsWith(cacheHome));
}

void TestFinishing::closeDuringStitchCancelsAndCloses()
{
    MainWindowTester t(window);
    load("hill");
    StageGate gate(window, StitchProgress::Stage::Seams);
    ModalDriver driver;
    startStitch(driver);
    QVERIFY(gate.waitUntilReached());
    driver.then(ModalDriver::click("Yes"));
    QVERIFY(!window->close());
    QVERIFY(window);
    gate.open();
    // Cancelled, then closed; nothing unsaved was there to ask about.
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 180000);
    QCOMPARE(driver.classNames(), (QStringList{"StitcherDlg", "QMessageBox"}));
    QCOMPARE(driver.seen().last().text,
             QString("A panorama is being stitched.\nDo you want to cancel it and close?"));
}

void TestFinishing::questionBeforeStitch_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("stitches");
    QTest::addColumn<bool>("saved");
    QTest::newRow("Yes saves, then stitches") << "Yes" << true << true;
    QTest::newRow("No stitches without saving") << "No" << true << false;
    QTest::newRow("Cancel does not stitch") << "Cancel" << false << false;
}

void TestFinishing::questionBeforeStitch()
{
    QFETCH(QString, answer);
    QFETCH(bool, stitches);
    QFETCH(bool, saved);
    MainWindowTester t(window);
    load("pier");
    stitchAndWait();
    QImage *first = t.imageViewer()->image();
    QVERIFY(first && window->isWindowModified());

    ModalDriver driver;
    startStitch(driver, answer);
    QTRY_VERIFY_WITH_TIMEOUT(!t.stitching(), 180000);
    QCOMPARE(driver.seen().first().text,
             QString("The panorama has not been saved.\nDo you want to save it?"));
    QCOMPARE(driver.classNames().size(), stitches ? 2 : 1);
    QCOMPARE(QFile::exists(tmp->filePath("pano.png")), saved);
    QCOMPARE(t.imageViewer()->image() != first, stitches);
    QVERIFY(t.imageViewer()->image());
    // A new panorama is unsaved; a cancelled question leaves the old one unsaved.
    QVERIFY(window->isWindowModified());
}

void TestFinishing::cropAfterSaveMarksTheWindowModified()
{
    MainWindowTester t(window);
    load("pier");
    stitchAndWait();
    bool savedOk = false;
    QMetaObject::invokeMethod(window, "saveAs", Q_RETURN_ARG(bool, savedOk));
    QVERIFY(savedOk);
    QVERIFY(!window->isWindowModified());
    t.cropAct()->trigger();
    QVERIFY(window->isWindowModified());
    QVERIFY(window->windowHandle()->title().contains('*'));

    // Close asks now; Cancel keeps the cropped panorama.
    ModalDriver driver;
    driver.then(ModalDriver::click("Cancel"));
    t.closeAct()->trigger();
    QCOMPARE(driver.classNames(), QStringList{"QMessageBox"});
    QVERIFY(t.imageViewer()->image());
}

// Close leaves an empty viewer: no pixel of the panorama and no scroll bar.
void TestFinishing::closeLeavesNoOldPixel()
{
    MainWindowTester t(window);
    load("pier");
    stitchAndWait();
    t.normalSizeAct()->trigger(); // larger than the viewport: scroll bars appear
    QTRY_VERIFY(t.scrollArea()->horizontalScrollBar()->isVisible());
    ModalDriver driver;
    driver.then(ModalDriver::click("No"));
    t.closeAct()->trigger();
    QVERIFY(!t.imageViewer()->image());
    QTRY_VERIFY(!t.scrollArea()->horizontalScrollBar()->isVisible());
    QVERIFY(!t.scrollArea()->verticalScrollBar()->isVisible());
    QCOMPARE(pixelsUnlikeBackground(t.imageViewer()->grab().toImage()), 0);
    QCOMPARE(pixelsUnlikeBackground(t.scrollArea()->viewport()->grab().toImage()), 0);
}

void TestFinishing::progressPercentageReadable_data()
{
    QTest::addColumn<int>("value");
    for (int value : {0, 10, 35, 50, 60, 75, 90, 100})
        QTest::newRow(qPrintable(QString::number(value))) << value;
}

// The busy dialog's percentage, white in the dark style, stays readable whether the
// bar's chunk or its groove lies behind it.
void TestFinishing::progressPercentageReadable()
{
    QFETCH(int, value);
    qApp->setStyleSheet(Startup::styleSheet());
    QProgressDialog *busy = MainWindowTester(window).progressDlg();
    busy->setAutoReset(false); // as during a stitch: 100 stays on screen
    busy->setRange(0, 100);
    busy->setValue(value);
    auto *bar = busy->findChild<QProgressBar *>();
    QVERIFY(bar);
    const QImage withText = bar->grab().toImage();
    bar->setTextVisible(false);
    const QImage withoutText = bar->grab().toImage();
    bar->setTextVisible(true);
    qApp->setStyleSheet(QString());
    busy->reset();

    // Most of the text reads at 4.5:1 or better; where the chunk's one-pixel edge
    // runs under it, at least 3:1.
    const QVector<double> contrasts = textContrasts(withText, withoutText);
    QVERIFY(contrasts.size() > 20);
    const double typical = contrasts[contrasts.size() / 20];
    QVERIFY2(typical >= 4.5, qPrintable(QString("contrast %1 at %2 %").arg(typical).arg(value)));
    QVERIFY2(contrasts.first() >= 3.0,
             qPrintable(QString("contrast %1 at %2 %").arg(contrasts.first()).arg(value)));
}

QTEST_MAIN(TestFinishing)
#include "tst_finishing.moc"
