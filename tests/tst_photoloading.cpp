// Adding photos never blocks the window: large photos load in the background with
// the event loop running, entries arrive in order, the status bar shows a long load
// and stops it on request, Stitch waits for the last photo, and a window closed
// during a load goes at once.

#include "mainwindow/mainwindow.h"
#include "mainwindowtester.h"
#include "modaldriver.h"
#include "shell/startup.h"
#include "ticker.h"

#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QImageReader>
#include <QListWidget>
#include <QMimeData>
#include <QPointer>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

QStringList largePhotos()
{
    const QDir set(LUMIVANE_DATA_DIR "/real/makerspace");
    QStringList photos;
    for (const QString &name : set.entryList({"*.jpg"}, QDir::Files, QDir::Name))
        photos << set.filePath(name);
    return photos;
}

} // namespace

class TestPhotoLoading : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void largePhotosKeepTheWindowResponsive();
    void stopKeepsEntriesLoadedSoFar_data();
    void stopKeepsEntriesLoadedSoFar();
    void clearListStopsTheLoad();
    void closingDuringALoadStopsIt();

private:
    struct Load
    {
        qint64 milliseconds = 0;
        int ticks = 0;
        qint64 longestGap = 0; // the window's
        qint64 machineGap = 0; // an idle thread's at the same time
    };

    void drop(const QStringList &files);
    Load loadWatched(const QStringList &files);

    QPointer<MainWindow> window;
    StitcherThread *worker = nullptr;
    QStringList photos;
};

void TestPhotoLoading::initTestCase()
{
    Startup::registerResources();
    photos = largePhotos();
    QVERIFY2(photos.size() == 16, "the makerspace set is missing");
}

void TestPhotoLoading::init()
{
    window = new MainWindow;
    worker = MainWindowTester(window).stitcherThread();
}

void TestPhotoLoading::cleanup()
{
    if (window) {
        MainWindowTester::destroy(window);
    } else {
        worker->wait();
        delete worker;
    }
    worker = nullptr;
}

void TestPhotoLoading::drop(const QStringList &files)
{
    QList<QUrl> urls;
    for (const QString &file : files)
        urls << QUrl::fromLocalFile(file);
    QMimeData mime;
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QDropEvent event(QPointF(400, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &event);
}

// Sixteen 12-megapixel photos: the event loop keeps running throughout, Stitch
// stays off while photos are missing, a progress report shows, and the list ends
// as the photos decoded one by one would make it.
//
// A check of responsiveness, not of speed: however long decoding takes, the window
// must never go 100 ms without handling its events. Where the machine itself keeps
// a thread that only waits from running that long (other work on few cores), the
// window cannot be judged: the load is tried again, up to three times. A gap the
// machine did not cause as well counts against the window, but on a machine busy
// enough to starve a waiting thread it can still be the machine's: only a window
// that misses its events by its own fault in all three loads fails. Decoding on the
// window's thread would do that every time (a 12-megapixel photo takes longer than
// the 100 ms allowed on any machine).
void TestPhotoLoading::largePhotosKeepTheWindowResponsive()
{
    MainWindowTester t(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QStringList windowGaps;
    for (int attempt = 1;; ++attempt) {
        t.clearListAct()->trigger();
        const Load load = loadWatched(photos);
        if (QTest::currentTestFailed())
            return;
        qInfo("16 photos in %lld ms, %d ticks, longest gap %lld ms, machine's own %lld ms",
              load.milliseconds, load.ticks, load.longestGap, load.machineGap);
        if (load.longestGap < 100)
            break;
        if (load.longestGap - load.machineGap >= 50)
            windowGaps
                << QString("%1 ms (the machine %2 ms)").arg(load.longestGap).arg(load.machineGap);
        if (attempt < 3)
            continue;
        QVERIFY2(windowGaps.size() < 3,
                 qPrintable("the window missed its events for " + windowGaps.join(", ")));
        QSKIP("the machine was too busy all three times to judge the window");
    }
    QCOMPARE(t.imageList()->count(), photos.size());
    for (int row = 0; row < photos.size(); ++row) {
        QImageReader reader(photos[row]);
        reader.setAutoTransform(true);
        QVERIFY2(*t.listImage(row) == reader.read(), qPrintable(photos[row]));
    }
}

TestPhotoLoading::Load TestPhotoLoading::loadWatched(const QStringList &files)
{
    MainWindowTester t(window);
    Load load;
    bool stitchOffered = false;
    bool progressShown = false;
    ReferenceTicker machine;
    Ticker ticker([&] {
        if (t.imageList()->count() >= 2 && t.imageLoader()->isLoading() &&
            t.stitchAct()->isEnabled())
            stitchOffered = true;
        progressShown = progressShown || t.loadingStatus()->isVisible();
    });
    ModalDriver driver;
    QElapsedTimer clock;
    clock.start();

    drop(files);
    [&] {
        QVERIFY(t.loading());
        QVERIFY(!t.stitchAct()->isEnabled());
        QVERIFY(t.waitForLoading());
    }();
    load.milliseconds = clock.elapsed();
    load.ticks = ticker.ticks();
    load.longestGap = ticker.longestGap();
    load.machineGap = machine.longestGap();
    [&] {
        QVERIFY(load.ticks > 1);
        QVERIFY(!stitchOffered);
        QVERIFY(progressShown);
        QVERIFY(driver.seen().isEmpty());
        QVERIFY(t.stitchAct()->isEnabled());
        QVERIFY(!t.loadingStatus()->isVisible());
        QVERIFY(!t.stopLoadingAct()->isEnabled());
        QCOMPARE(t.imageList()->count(), files.size());
    }();
    return load;
}

void TestPhotoLoading::stopKeepsEntriesLoadedSoFar_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Escape") << true;
    QTest::newRow("the status bar's button") << false;
}

void TestPhotoLoading::stopKeepsEntriesLoadedSoFar()
{
    QFETCH(bool, escape);
    MainWindowTester t(window);
    window->show();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    ModalDriver driver;

    drop(photos + photos);
    QTRY_VERIFY_WITH_TIMEOUT(t.imageList()->count() >= 2 && t.loadingStatus()->isVisible(), 60000);
    QVERIFY(t.stopLoadingAct()->isEnabled());
    if (escape) {
        QTest::keyClick(window, Qt::Key_Escape);
    } else {
        auto *button = t.loadingStatus()->findChild<QToolButton *>();
        QVERIFY(button && button->isVisible());
        QCOMPARE(button->text(), QString("Stop Loading"));
        button->click();
    }
    const int kept = t.imageList()->count();

    QVERIFY(!t.loading());
    QVERIFY(kept >= 2 && kept < 2 * photos.size());
    QTest::qWait(1000); // decoders that were running have finished by now
    QCOMPARE(t.imageList()->count(), kept);
    QVERIFY(t.stitchAct()->isEnabled());
    QVERIFY(!t.loadingStatus()->isVisible());
    QVERIFY(!t.stopLoadingAct()->isEnabled());
    QCOMPARE(window->statusBar()->currentMessage(), QString("Loading stopped"));
    QVERIFY(driver.seen().isEmpty());
    // The entries are the first photos, in order.
    for (int row = 0; row < kept; ++row) {
        QImageReader reader(photos[row % photos.size()]);
        reader.setAutoTransform(true);
        QVERIFY(*t.listImage(row) == reader.read());
    }

    // Escape does nothing when nothing loads; the next drop loads afresh.
    QTest::keyClick(window, Qt::Key_Escape);
    drop(photos.mid(0, 1));
    QVERIFY(t.waitForLoading());
    QCOMPARE(t.imageList()->count(), kept + 1);
}

void TestPhotoLoading::clearListStopsTheLoad()
{
    MainWindowTester t(window);
    drop(photos);
    QTRY_VERIFY_WITH_TIMEOUT(t.imageList()->count() >= 1, 60000);
    t.clearListAct()->trigger();
    QCOMPARE(t.imageList()->count(), 0);
    QVERIFY(!t.loading());
    QTest::qWait(1000);
    QCOMPARE(t.imageList()->count(), 0);
    QVERIFY(!t.stitchAct()->isEnabled());
}

// The window deletes itself on close; the decoders must stop rather than finish
// the queue, and nothing may arrive afterwards.
void TestPhotoLoading::closingDuringALoadStopsIt()
{
    MainWindowTester t(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    drop(photos + photos);
    QTRY_VERIFY_WITH_TIMEOUT(t.imageList()->count() >= 2, 60000);

    QElapsedTimer clock;
    clock.start();
    QVERIFY(window->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qInfo("window gone after %lld ms", clock.elapsed());
    QVERIFY(window.isNull());
    QVERIFY(clock.elapsed() < 10000);
    QTest::qWait(500); // anything the decoders still posted would arrive now
}

QTEST_MAIN(TestPhotoLoading)
#include "tst_photoloading.moc"
