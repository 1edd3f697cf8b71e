// The Stitch command end to end in the real window: the properties dialog, the busy
// dialog and its progress, the worker, and what the window shows afterwards.

#include "mainwindow/mainwindow.h"
#include "mainwindow/photolistdelegate.h"
#include "mainwindow/stitchclock.h"
#include "mainwindowtester.h"
#include "shell/startup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

QString setFolder(const QString &name)
{
    return QString(LUMIVANE_DATA_DIR) + "/real/" + name;
}

QStringList photosOf(const QString &name)
{
    QDir dir(setFolder(name));
    QStringList files;
    for (const QString &entry : dir.entryList({"*.jpg", "*.png"}, QDir::Files, QDir::Name))
        files << dir.filePath(entry);
    return files;
}

// Answers the properties dialog (picking a surface, then OK or Cancel) and records
// every message box, confirming a message or giving the set answer to a question;
// the busy dialog is left alone.
class ModalWatcher
{
public:
    struct Box
    {
        QString text;
        QString title;
        QStringList buttons;
        bool busyDialogUp = false;
    };

    explicit ModalWatcher(QProgressDialog *busy) : busy(busy)
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] { poll(); });
        timer.start();
    }

    QString surface;       // key to choose; empty keeps the dialog's choice
    bool accept = true;    // OK or Cancel in the properties dialog
    QString answer = "No"; // the button a question gets
    int propertyDialogs = 0;
    QList<Box> boxes;

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == busy)
            return;
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            Box seen{box->text(), box->windowTitle(), {}, busy->isVisible()};
            for (QAbstractButton *button : box->buttons())
                seen.buttons << button->text();
            boxes << seen;
            if (QAbstractButton *ok = box->button(QMessageBox::Ok)) {
                ok->click();
                return;
            }
            for (QAbstractButton *button : box->buttons())
                if (button->text() == answer)
                    button->click();
        } else if (auto *dlg = qobject_cast<StitcherDlg *>(modal)) {
            ++propertyDialogs;
            if (!surface.isEmpty()) {
                auto *combo = dlg->findChild<QComboBox *>();
                combo->setCurrentIndex(combo->findData(surface));
            }
            accept ? dlg->accept() : dlg->reject();
        } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
            dialog->reject();
        }
    }

    QProgressDialog *busy;
    QTimer timer;
};

// What the busy dialog showed each time a progress value reached the window.
struct ProgressSeen
{
    int minimum;
    int maximum;
    int value;
    QString label;
    bool visible;
};

} // namespace

class TestStitchFlow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void successShowsThePanorama();
    void progressIsRealAndMonotonic();
    void cancelInThePropertiesDialogChangesNothing();
    void busyDialogHoldsDuringTheRun();
    void failureShowsTheMessage();
    void failureAfterSuccessKeepsThePanorama();
    void copiesOfOnePhotoSaySo();
    void surfaces_data();
    void surfaces();
    void timeLeftOnceItCanBeSaid_data();
    void timeLeftOnceItCanBeSaid();
    void durationsReadAsAClock_data();
    void durationsReadAsAClock();

private:
    void load(const QString &set);
    // Triggers Stitch and waits until the window has taken the result back.
    void runStitch(ModalWatcher &watcher);
    QList<QAction *> resultActions() const;

    MainWindow *window = nullptr;
};

void TestStitchFlow::initTestCase()
{
    Startup::registerResources();
    QVERIFY2(QDir(setFolder("hill")).exists(), "the shared photo sets are missing");
}

void TestStitchFlow::init()
{
    window = new MainWindow;
    window->resize(1000, 700);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void TestStitchFlow::cleanup()
{
    MainWindowTester t(window);
    QTRY_VERIFY_WITH_TIMEOUT(!t.stitching(), 120000);
    MainWindowTester::destroy(window);
    window = nullptr;
}

void TestStitchFlow::load(const QString &set)
{
    MainWindowTester t(window);
    const QStringList files = photosOf(set);
    QVERIFY(files.size() >= 2);
    for (const QString &file : files)
        QVERIFY(t.addImageFile(file));
    // The list's own enabling rule, as Add Images applies it.
    t.clearListAct()->setEnabled(true);
    t.stitchAct()->setEnabled(true);
}

void TestStitchFlow::runStitch(ModalWatcher &watcher)
{
    MainWindowTester t(window);
    const int dialogsBefore = watcher.propertyDialogs;
    t.stitchAct()->trigger();
    QCOMPARE(watcher.propertyDialogs, dialogsBefore + 1);
    QTRY_VERIFY_WITH_TIMEOUT(!t.stitching(), 180000);
    QVERIFY(!t.stitcherThread()->isRunning());
}

QList<QAction *> TestStitchFlow::resultActions() const
{
    MainWindowTester t(window);
    return {t.saveAsAct(), t.copyAct(),    t.closeAct(),      t.cropAct(),
            t.zoomInAct(), t.zoomOutAct(), t.normalSizeAct(), t.zoomToFitAct()};
}

void TestStitchFlow::successShowsThePanorama()
{
    MainWindowTester t(window);
    load("hill");
    const QString filePath = window->windowFilePath();
    ModalWatcher watcher(t.progressDlg());

    runStitch(watcher);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(watcher.boxes.isEmpty());
    QVERIFY(t.resultImage());
    QCOMPARE(t.imageViewer()->image(), t.resultImage());
    const QImage &pano = *t.resultImage();
    // The crop starts inside the wavy borders: no black pixel on its edges.
    const QRect crop = t.cropRect();
    QVERIFY(pano.rect().contains(crop));
    QVERIFY(crop.width() * crop.height() < pano.width() * pano.height());
    for (int x = crop.left(); x <= crop.right(); ++x)
        QVERIFY(pano.pixel(x, crop.top()) != qRgb(0, 0, 0) &&
                pano.pixel(x, crop.bottom()) != qRgb(0, 0, 0));
    for (int y = crop.top(); y <= crop.bottom(); ++y)
        QVERIFY(pano.pixel(crop.left(), y) != qRgb(0, 0, 0) &&
                pano.pixel(crop.right(), y) != qRgb(0, 0, 0));
    QCOMPARE(window->statusBar()->currentMessage(), QString("Stitched 3 of 3 photos."));
    QVERIFY(pano.width() > 400);
    QVERIFY(!t.progressDlg()->isVisible());
    QVERIFY(t.rectTracker()->isVisible());
    for (QAction *action : resultActions())
        QVERIFY2(action->isEnabled(), qPrintable(action->text()));
    QVERIFY(window->isWindowModified());
    QCOMPARE(window->windowFilePath(), filePath);
    QVERIFY(window->windowHandle()->title().contains('*'));
    QCOMPARE(t.imageList()->count(), 3);

    // Zoomed to fit: the whole panorama is in view and fills it in one direction.
    const QSize area = t.scrollArea()->viewport()->size();
    const float zoom = t.imageViewer()->zoomFactor();
    const QSizeF shown = QSizeF(pano.size()) * double(zoom);
    QVERIFY2(shown.width() <= area.width() + 1 && shown.height() <= area.height() + 1,
             qPrintable(QString("%1 x %2 in %3 x %4")
                            .arg(shown.width())
                            .arg(shown.height())
                            .arg(area.width())
                            .arg(area.height())));
    QVERIFY(shown.width() >= area.width() - 2 || shown.height() >= area.height() - 2);
}

void TestStitchFlow::progressIsRealAndMonotonic()
{
    MainWindowTester t(window);
    QProgressDialog *busy = t.progressDlg();
    load("hill");
    ModalWatcher watcher(busy);
    QList<ProgressSeen> seen;
    QSet<QString> labels;
    QObject context;
    // Queued behind the window's own handler, so it sees what that made of the value.
    connect(
        window, &MainWindow::progress, &context,
        [&] {
            seen << ProgressSeen{busy->minimum(), busy->maximum(), busy->value(), busy->labelText(),
                                 busy->isVisible()};
        },
        Qt::QueuedConnection);

    const QRegularExpression stageLabel("^(Stitching\\.\\.\\.|Finding features \\([1-3] of 3\\)|"
                                        "Matching photos \\(pair [1-3] of 3\\)|Estimating "
                                        "cameras|Finding seams|Blending \\([1-3] of 3\\))$");
    // Below the stage, the time: "Elapsed 0:03", later with "about 0:10 left".
    const QRegularExpression timeLabel("^Elapsed \\d+:\\d\\d(, about \\d+:\\d\\d left)?$");
    for (int run = 0; run < 2; ++run) {
        seen.clear();
        t.stitchAct()->trigger();
        // Every run starts as a busy indicator.
        QCOMPARE(busy->minimum(), 0);
        QCOMPARE(busy->maximum(), 0);
        QVERIFY(busy->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!t.stitching(), 180000);

        QVERIFY(t.resultImage());
        QVERIFY(seen.size() >= 3);
        int last = -1;
        QSet<int> distinct;
        for (const ProgressSeen &s : qAsConst(seen)) {
            QCOMPARE(s.minimum, 0);
            QCOMPARE(s.maximum, 100);
            QVERIFY2(s.value >= last, qPrintable(QString("%1 after %2").arg(s.value).arg(last)));
            const QString stage = s.label.section('\n', 0, 0);
            QVERIFY2(stageLabel.match(stage).hasMatch(), qPrintable(s.label));
            QVERIFY2(timeLabel.match(s.label.section('\n', 1)).hasMatch(), qPrintable(s.label));
            QVERIFY(s.visible);
            last = s.value;
            distinct << s.value;
            labels << stage;
        }
        QCOMPARE(last, 100);
        QVERIFY(distinct.size() >= 3);
        // Every stage named itself, with counts where it goes photo by photo.
        for (const char *label : {"Finding features (1 of 3)", "Matching photos (pair 1 of 3)",
                                  "Estimating cameras", "Finding seams", "Blending (3 of 3)"})
            QVERIFY2(labels.contains(label), label);
        // The next run asks about the unsaved panorama first; going on drops it.
        watcher.answer = "No";
    }

    // A value that arrives with no stitch running must not bring the dialog back.
    QTest::qWait(150);
    emit window->progress(1);
    QTest::qWait(100);
    QVERIFY(!busy->isVisible());
}

void TestStitchFlow::cancelInThePropertiesDialogChangesNothing()
{
    MainWindowTester t(window);
    load("mountain_b");
    ModalWatcher watcher(t.progressDlg());
    runStitch(watcher);
    if (QTest::currentTestFailed())
        return;
    QImage *result = t.resultImage();
    QVERIFY(result);
    const QRect crop = t.cropRect();
    const float zoom = t.imageViewer()->zoomFactor();
    window->setWindowModified(false);
    QList<bool> enabled;
    for (QAction *action : resultActions())
        enabled << action->isEnabled();
    QSignalSpy started(t.stitcherThread(), &QThread::started);

    watcher.accept = false;
    watcher.surface = "plane";
    runStitch(watcher);
    if (QTest::currentTestFailed())
        return;
    QTest::qWait(50);

    QCOMPARE(started.count(), 0);
    QVERIFY(!t.stitching());
    QVERIFY(!t.progressDlg()->isVisible());
    QCOMPARE(t.imageViewer()->image(), result);
    QCOMPARE(t.resultImage(), result);
    QCOMPARE(t.cropRect(), crop);
    QCOMPARE(t.imageViewer()->zoomFactor(), zoom);
    QVERIFY(t.rectTracker()->isVisible());
    QVERIFY(!window->isWindowModified());
    for (int i = 0; i < enabled.size(); ++i)
        QCOMPARE(resultActions().at(i)->isEnabled(), enabled.at(i));
    QVERIFY(watcher.boxes.isEmpty());
    // The choice made before Cancel stays for the next stitch.
    QCOMPARE(t.stitcherDlg()->warpSurface(), QString("plane"));
}

void TestStitchFlow::busyDialogHoldsDuringTheRun()
{
    MainWindowTester t(window);
    QProgressDialog *busy = t.progressDlg();
    load("ledge");
    ModalWatcher watcher(busy);

    t.stitchAct()->trigger();
    // stitchingFinished can only run from the event loop, so the run is still on here.
    QVERIFY(t.stitching());
    QVERIFY(busy->isVisible());
    QVERIFY(busy->isModal());

    // The window may not go away under the worker: it asks, and No keeps both.
    QVERIFY(!window->close());
    QVERIFY(window->isVisible());
    QCOMPARE(watcher.boxes.size(), 1);
    QCOMPARE(watcher.boxes.first().text,
             QString("A panorama is being stitched.\nDo you want to cancel it and close?"));
    QVERIFY(busy->isVisible());

    // The list must not change under the worker, whichever way a command arrives.
    QImage *first = t.listImage(0);
    t.clearListAct()->trigger();
    t.imageList()->setCurrentRow(0);
    t.removeImageAct()->trigger();
    auto *mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(photosOf("hill").first())});
    QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QDropEvent drop(QPointF(400, 300), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    QVERIFY(!drop.isAccepted());
    QVERIFY(!t.loading());
    delete mime;
    QCOMPARE(t.imageList()->count(), 3);
    QCOMPARE(t.listImage(0), first);
    // Nor may a second stitch start.
    t.stitchAct()->trigger();
    QCOMPARE(watcher.propertyDialogs, 1);

    QTRY_VERIFY_WITH_TIMEOUT(!t.stitching(), 180000);
    QVERIFY(t.resultImage());
    QCOMPARE(t.imageViewer()->image(), t.resultImage());
    QVERIFY(!busy->isVisible());
    QCOMPARE(watcher.boxes.size(), 1);
    QCOMPARE(t.imageList()->count(), 3);
}

void TestStitchFlow::failureShowsTheMessage()
{
    MainWindowTester t(window);
    load("no_overlap");
    ModalWatcher watcher(t.progressDlg());

    runStitch(watcher);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(watcher.boxes.size(), 1);
    const ModalWatcher::Box &box = watcher.boxes.first();
    QCOMPARE(box.text, QString("Cannot stitch, not enough key points."));
    QCOMPARE(box.title, QString());
    QCOMPARE(box.buttons, QStringList{"OK"});
    QVERIFY(box.busyDialogUp);
    QVERIFY(!t.progressDlg()->isVisible());
    QVERIFY(!t.resultImage());
    QVERIFY(!t.imageViewer()->image());
    QVERIFY(!t.rectTracker()->isVisible());
    for (QAction *action : resultActions())
        QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
    QVERIFY(!window->isWindowModified());
    QVERIFY(t.stitchAct()->isEnabled());
}

// One photo added three times is no panorama, and the message says why, not that
// key points were missing; the copies are marked as such.
void TestStitchFlow::copiesOfOnePhotoSaySo()
{
    MainWindowTester t(window);
    const QString photo = photosOf("hill").first();
    for (int k = 0; k < 3; ++k)
        QVERIFY(t.addImageFile(photo));
    ModalWatcher watcher(t.progressDlg());
    runStitch(watcher);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(watcher.boxes.size(), 1);
    QCOMPARE(watcher.boxes.first().text,
             QString("Cannot stitch, the photos are copies of one another: a panorama needs two "
                     "different photos."));
    QVERIFY(!t.resultImage());
    const QString mark = "Not in the panorama again: a copy of photo 1 in the list (" +
                         QFileInfo(photo).fileName() + ")";
    QCOMPARE(t.imageList()->item(0)->data(PhotoListDelegate::LeftOutRole).toString(), QString());
    for (int row : {1, 2})
        QCOMPARE(t.imageList()->item(row)->data(PhotoListDelegate::LeftOutRole).toString(), mark);
}

// A failed stitch puts the panorama shown before back, as it was, and says why.
void TestStitchFlow::failureAfterSuccessKeepsThePanorama()
{
    MainWindowTester t(window);
    load("pier");
    ModalWatcher watcher(t.progressDlg());
    runStitch(watcher);
    if (QTest::currentTestFailed())
        return;
    QImage *result = t.resultImage();
    QVERIFY(result);
    QVERIFY(window->isWindowModified());
    const QRect crop = t.cropRect();
    const float zoom = t.imageViewer()->zoomFactor();

    t.clearListAct()->trigger();
    load("no_overlap");
    runStitch(watcher);
    if (QTest::currentTestFailed())
        return;

    // First the question about the unsaved panorama (answered No: go on), then the failure.
    QCOMPARE(watcher.boxes.size(), 2);
    QVERIFY(watcher.boxes.first().text.startsWith("The panorama has not been saved."));
    QCOMPARE(watcher.boxes.last().text, QString("Cannot stitch, not enough key points."));
    QVERIFY(!t.resultImage());
    QCOMPARE(t.imageViewer()->image(), result);
    QCOMPARE(t.cropRect(), crop);
    QCOMPARE(t.imageViewer()->zoomFactor(), zoom);
    QVERIFY(t.rectTracker()->isVisible());
    QVERIFY(t.saveAsAct()->isEnabled() && t.cropAct()->isEnabled());
    QVERIFY(window->isWindowModified());
}

void TestStitchFlow::surfaces_data()
{
    QTest::addColumn<QString>("surface");
    for (const char *key : {"plane", "cylindrical", "spherical", "fisheye", "stereographic"})
        QTest::newRow(key) << QString(key);
}

void TestStitchFlow::surfaces()
{
    QFETCH(QString, surface);
    MainWindowTester t(window);
    load("hill");
    ModalWatcher watcher(t.progressDlg());
    watcher.surface = surface;

    runStitch(watcher);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(t.stitcherDlg()->warpSurface(), surface);
    QVERIFY(watcher.boxes.isEmpty());
    QVERIFY(t.resultImage());
    const QImage &pano = *t.resultImage();
    QVERIFY(pano.rect().contains(t.cropRect()));
    QVERIFY(pano.width() > 400);
    QCOMPARE(t.imageViewer()->image(), t.resultImage());
    QVERIFY(t.rectTracker()->isVisible());
}

void TestStitchFlow::timeLeftOnceItCanBeSaid_data()
{
    QTest::addColumn<double>("stageSeconds");
    QTest::addColumn<double>("share");
    QTest::addColumn<double>("left"); // negative: nothing said

    QTest::newRow("a quarter in 10 s") << 10.0 << 0.25 << 30.0;
    QTest::newRow("half in 40 s") << 40.0 << 0.5 << 40.0;
    QTest::newRow("done") << 12.0 << 1.0 << 0.0;
    // Too early: the pace is not known yet.
    QTest::newRow("a moment in") << 1.0 << 0.5 << -1.0;
    QTest::newRow("almost nothing done") << 20.0 << 0.01 << -1.0;
    QTest::newRow("nothing done") << 20.0 << 0.0 << -1.0;
}

// The time left goes by blending's own pace, once it has one.
void TestStitchFlow::timeLeftOnceItCanBeSaid()
{
    QFETCH(double, stageSeconds);
    QFETCH(double, share);
    QFETCH(double, left);
    QCOMPARE(StitchClock::secondsLeft(stageSeconds, share), left);
}

void TestStitchFlow::durationsReadAsAClock_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("shown");
    QTest::newRow("nothing") << 0.0 << "0:00";
    QTest::newRow("a part of a second counts whole") << 6.2 << "0:07";
    QTest::newRow("a minute") << 65.0 << "1:05";
    QTest::newRow("an hour") << 3723.0 << "1:02:03";
}

void TestStitchFlow::durationsReadAsAClock()
{
    QFETCH(double, seconds);
    QFETCH(QString, shown);
    QCOMPARE(StitchClock::duration(seconds), shown);
}

QTEST_MAIN(TestStitchFlow)
#include "tst_stitchflow.moc"
