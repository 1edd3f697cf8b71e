// The main window's zoom, visibility and crop commands on a panorama handed to the
// viewer, driven through the window's own slots and by real mouse events.

#include "mainwindow/mainwindow.h"
#include "mainwindowtester.h"
#include "shell/startup.h"
#include "viewhelpers.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

namespace {

// Gives a widget's area as a QRect built from two inclusive corners, the form in which the
// expected rectangles below are written. Since the right edge is left + width - 1, a tracker at x
// 150 that is 501 wide ends at 650. A width of 0 puts the right edge one pixel left of the left
// edge.
QRect geometryCorners(const QWidget *widget)
{
    return QRect(widget->pos(), widget->pos() + QPoint(widget->width() - 1, widget->height() - 1));
}

} // namespace

// Each test function, and each row of a data-driven one, runs between init() and cleanup(), so it
// gets a fresh window with an 800 x 600 viewport and nothing carries over. A test usually calls
// handOver() to install an image, sets a zoom, triggers a command and then compares three things
// that must agree: the zoom factor, the crop rectangle in image pixels and the tracker's geometry
// in viewer pixels. The numbers in the data rows depend on that viewport size.
class TestViewCommands : public QObject
{
    Q_OBJECT

private slots:
    // Runs once for the whole class, before the first init(), so the settings it makes are shared
    // by all tests.
    void initTestCase();
    void init();
    void cleanup();

    void updateActionsFollowsTheImage();
    void zoomSteps_data();
    void zoomSteps();
    void zoomWithoutImageChangesNothing();
    void zoomCommandsKeepTheShownCentre_data();
    void zoomCommandsKeepTheShownCentre();
    void ctrlWheelZoomsAroundThePointer_data();
    void ctrlWheelZoomsAroundThePointer();
    void plainWheelScrolls();
    void ctrlWheelWithoutImageDoesNothing();
    void statusBarShowsTheZoom_data();
    void statusBarShowsTheZoom();
    void zoomToFit_data();
    void zoomToFit();
    void zoomToFitWithoutImageDoesNothing();
    void centerView_data();
    void centerView();
    void trackerFollowsZoom_data();
    void trackerFollowsZoom();
    void trackerFollowsWindowSize();

    void releaseSnapsToImagePixels_data();
    void releaseSnapsToImagePixels();
    void cropCopiesTheCropRectangle();
    void repeatedCropIsIdentical();

    void draggingHandleCropsOnRelease();
    void draggingEdgeOntoOppositeKeepsOnePixel();
    void pressInsideTrackerPans();

private:
    // Takes the image by reference and hands the viewer a heap copy, so a test can still compare
    // against its own image afterwards.
    void handOver(const QImage &image);
    // Works by name, so it reaches slots that are not public. The slot must take no arguments.
    void call(const char *slot);
    void setViewport(const QSize &size);
    // Both this and the pointer positions in the tests use viewport coordinates, which stay put
    // while the viewer scrolls beneath them.
    QPointF imagePointUnder(const QPointF &inViewport) const;
    void turnWheel(const QPoint &inViewport, int angleDelta, Qt::KeyboardModifiers modifiers);

    // Set only between init() and cleanup(). Each test wraps it in a MainWindowTester to get at
    // the window's inner widgets and actions.
    MainWindow *window = nullptr;
};

void TestViewCommands::initTestCase()
{
    Startup::registerResources();
    // The names are set before init() creates the first window, so whatever Qt derives from them
    // is the same for every window in the run.
    QCoreApplication::setApplicationName("Lumivane");
    QCoreApplication::setOrganizationName("Quendrik");
    qApp->setStyleSheet(Startup::styleSheet());
}

void TestViewCommands::init()
{
    // A new window per test or data row means the zoom starts at 1.0 and no image is loaded, which
    // the tests without an image rely on.
    window = new MainWindow;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Comes after the window is exposed, because the area's own size and its frame are read to
    // work out the size to fix.
    setViewport(QSize(800, 600));
}

void TestViewCommands::cleanup()
{
    // A test may leave the window marked as modified, as cropCopiesTheCropRectangle() does. The
    // mark is cleared before the window is destroyed so that it has no unsaved changes at that
    // point.
    window->setWindowModified(false);
    MainWindowTester::destroy(window);
    window = nullptr;
}

// The largest viewport the scroll area offers, that is without scroll bars.
void TestViewCommands::setViewport(const QSize &size)
{
    DraggableScrollArea *area = MainWindowTester(window).scrollArea();
    // The difference between the area and its largest viewport is what the frame takes. With a
    // frame of 1 pixel on each side that is 2 x 2, so a viewport of 800 x 600 needs an area of 802
    // x 602. Fixing the size keeps the window's layout from changing it later.
    area->setFixedSize(size + (area->size() - area->maximumViewportSize()));
    QApplication::processEvents();
    // Fails early if the size was not reached, since expected offsets and fit factors are all
    // worked out from it.
    QCOMPARE(area->maximumViewportSize(), size);
}

// What a successful stitch does with its panorama, before it zooms to fit.
void TestViewCommands::handOver(const QImage &image)
{
    // The order matters: the actions and the tracker depend on whether there is an image, so
    // updateActions() comes last, when the image and the crop rectangle are both in place.
    MainWindowTester t(window);
    t.imageViewer()->setImage(new QImage(image));
    // The tester gives access to the window's own rectangle, so this assignment changes the
    // window's state. The crop starts as the whole image.
    t.cropRect() = image.rect();
    t.rectTracker()->show();
    t.updateActions();
}

void TestViewCommands::call(const char *slot)
{
    // The window lives in the calling thread, so the slot has finished when this returns.
    // invokeMethod() returns false for a name it cannot find, which turns a renamed slot into a
    // test failure. A failed check leaves only this helper; the calling test goes on.
    QVERIFY(QMetaObject::invokeMethod(window, slot));
}

void TestViewCommands::updateActionsFollowsTheImage()
{
    MainWindowTester t(window);
    // These are the actions that need an image. The test takes them through none, one and none
    // again, so that both switching on and switching off are checked.
    const QList<QAction *> resultActions = {t.closeAct(),      t.saveAsAct(),   t.cropAct(),
                                            t.copyAct(),       t.zoomInAct(),   t.zoomOutAct(),
                                            t.normalSizeAct(), t.zoomToFitAct()};
    for (QAction *action : resultActions)
        QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
    QVERIFY(t.rectTracker()->isHidden());

    handOver(patternImage(300, 200));
    for (QAction *action : resultActions)
        QVERIFY2(action->isEnabled(), qPrintable(action->text()));
    QVERIFY(t.rectTracker()->isVisible());

    // Passing null takes the image away. The actions and the tracker are checked only after the
    // explicit updateActions() that follows.
    t.imageViewer()->setImage(nullptr);
    t.updateActions();
    for (QAction *action : resultActions)
        QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
    QVERIFY(t.rectTracker()->isHidden());
}

void TestViewCommands::zoomSteps_data()
{
    QTest::addColumn<float>("start");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<float>("expected");
    QTest::addColumn<bool>("zoomInOn");
    QTest::addColumn<bool>("zoomOutOn");
    QTest::addColumn<bool>("normalOn");

    // Four steps double the zoom: one multiplies it by 2^(1/4), about 1.19.
    const float step = float(std::exp2(0.25));
    // The three flags say which actions stay enabled afterwards: Zoom In below the highest zoom,
    // Zoom Out above the lowest, and Normal Size at any factor other than exactly 1.0.
    QTest::newRow("in from 1.0") << 1.0f << QByteArray("zoomIn") << step << true << true << true;
    QTest::newRow("out from 1.0") << 1.0f << QByteArray("zoomOut") << 1.0f / step << true << true
                                  << true;
    QTest::newRow("in from 0.0625 multiplies, as at every zoom")
        << 0.0625f << QByteArray("zoomIn") << 0.0625f * step << true << true << true;
    // The image is 400 x 300: it may go down to 1/16, as any image whose longer side
    // is below 3200 pixels.
    QTest::newRow("out from 0.07 stops at the lowest")
        << 0.07f << QByteArray("zoomOut") << 0.0625f << true << false << true;
    // One step from 15 would give about 17.8, so the result is cut to 16 and Zoom In is switched
    // off.
    QTest::newRow("in from 15 stops at the highest")
        << 15.0f << QByteArray("zoomIn") << 16.0f << false << true << true;
    QTest::newRow("out from the highest")
        << 16.0f << QByteArray("zoomOut") << 16.0f / step << true << true << true;
    QTest::newRow("normal view") << 2.5f << QByteArray("normalSize") << 1.0f << true << true
                                 << false;
    // 0.9 times 1.19 is about 1.07, which would jump over 1.0, so the step ends there and Normal
    // Size is off. The next row is the mirror case: 1.1 / 1.19 is about 0.92.
    QTest::newRow("in, stops on 1.0 on the way")
        << 0.9f << QByteArray("zoomIn") << 1.0f << true << true << false;
    QTest::newRow("out, stops on 1.0 on the way")
        << 1.1f << QByteArray("zoomOut") << 1.0f << true << true << false;
}

void TestViewCommands::zoomSteps()
{
    QFETCH(float, start);
    QFETCH(QByteArray, command);
    QFETCH(float, expected);
    QFETCH(bool, zoomInOn);
    QFETCH(bool, zoomOutOn);
    QFETCH(bool, normalOn);

    MainWindowTester t(window);
    handOver(patternImage(400, 300));
    // Sets the start directly on the viewer, so the row does not depend on other commands. The
    // enabled states are then read after the command under test has run.
    t.imageViewer()->setZoomFactor(start);
    call(command.constData());

    QCOMPARE(t.imageViewer()->zoomFactor(), expected);
    QCOMPARE(t.zoomInAct()->isEnabled(), zoomInOn);
    QCOMPARE(t.zoomOutAct()->isEnabled(), zoomOutOn);
    QCOMPARE(t.normalSizeAct()->isEnabled(), normalOn);
}

void TestViewCommands::zoomWithoutImageChangesNothing()
{
    MainWindowTester t(window);
    // The slots are called directly and so get past the disabled actions. They must therefore cope
    // with a missing image themselves, and the spy also catches a change that is announced but
    // leaves the factor at 1.0.
    QSignalSpy spy(t.imageViewer(), &ImageViewer::zoomFactorChanged);
    call("zoomIn");
    call("zoomOut");
    call("normalSize");
    QCOMPARE(t.imageViewer()->zoomFactor(), 1.0f);
    QCOMPARE(spy.count(), 0);
    QVERIFY(!t.zoomInAct()->isEnabled());
}

QPointF TestViewCommands::imagePointUnder(const QPointF &inViewport) const
{
    const ImageViewer *viewer = MainWindowTester(window).imageViewer();
    // The viewer's position in the viewport becomes negative as it scrolls. Scrolled by 300, it
    // sits at x -300, so viewport x 400 is viewer x 700, which imagePointAt() then turns into
    // image coordinates.
    return viewer->imagePointAt(inViewport - QPointF(viewer->pos()));
}

void TestViewCommands::zoomCommandsKeepTheShownCentre_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<float>("start");
    QTest::addColumn<QPointF>("scrolled"); // share of each scroll range

    // Panned away from the middle of the image, which the commands used to jump to.
    QTest::newRow("in, top left") << QByteArray("zoomIn") << 2.0f << QPointF(0, 0);
    QTest::newRow("in, lower right") << QByteArray("zoomIn") << 1.0f << QPointF(0.9, 0.8);
    QTest::newRow("out, left middle") << QByteArray("zoomOut") << 3.0f << QPointF(0.2, 0.5);
    QTest::newRow("out, near the end") << QByteArray("zoomOut") << 6.0f << QPointF(0.95, 0.9);
}

void TestViewCommands::zoomCommandsKeepTheShownCentre()
{
    QFETCH(QByteArray, command);
    QFETCH(float, start);
    QFETCH(QPointF, scrolled);

    MainWindowTester t(window);
    handOver(patternImage(1000, 800));
    t.imageViewer()->setZoomFactor(start);
    // Lets the pending resizing and layout finish, so that the scroll ranges read next belong to
    // the new zoom. With stale ranges the shares would give the wrong start position.
    QApplication::processEvents();
    QScrollBar *h = t.scrollArea()->horizontalScrollBar();
    QScrollBar *v = t.scrollArea()->verticalScrollBar();
    h->setValue(qRound(h->maximum() * scrolled.x()));
    v->setValue(qRound(v->maximum() * scrolled.y()));
    // Taken as a QRectF, so the centre is the true middle, 400 for a width of 800. The integer
    // QRect::center() would give 399.
    const QPointF centre = QRectF(t.scrollArea()->viewport()->rect()).center();
    const QPointF shown = imagePointUnder(centre);

    call(command.constData());
    QApplication::processEvents();

    QVERIFY(t.imageViewer()->zoomFactor() != start);
    // The shift is found in image pixels and multiplied by the new zoom to get screen pixels.
    // Scroll bars hold whole numbers, so a point can seldom be kept exactly; up to one screen
    // pixel is allowed in each direction.
    const QPointF moved = (imagePointUnder(centre) - shown) * t.imageViewer()->zoomFactor();
    QVERIFY2(
        qAbs(moved.x()) <= 1.0 && qAbs(moved.y()) <= 1.0,
        qPrintable(QString("the centre moved by %1, %2 pixels").arg(moved.x()).arg(moved.y())));
}

// Sends the wheel as the system does: to the widget under the pointer (the viewer or
// the crop tracker over it), from where it travels up until a widget takes it.
void TestViewCommands::turnWheel(const QPoint &inViewport, int angleDelta,
                                 Qt::KeyboardModifiers modifiers)
{
    QWidget *viewport = MainWindowTester(window).scrollArea()->viewport();
    // childAt() gives the deepest child at that point, or null where the viewport itself is bare,
    // hence the check. The position is then translated, because an event carries coordinates local
    // to its receiver.
    QWidget *target = viewport->childAt(inViewport);
    QVERIFY(target);
    const QPoint local = target->mapFrom(viewport, inViewport);
    QWheelEvent wheel(local, target->mapToGlobal(local), QPoint(), QPoint(0, angleDelta),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    // Only a wheel event from the system travels on to the parents; sendEvent() would
    // mark it as the program's own.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(target, &wheel);
    QVERIFY(wheel.isAccepted());
}

void TestViewCommands::ctrlWheelZoomsAroundThePointer_data()
{
    QTest::addColumn<float>("start");
    QTest::addColumn<int>("angleDelta");
    QTest::addColumn<QPoint>("pointer");   // in the viewport
    QTest::addColumn<QPointF>("scrolled"); // share of each scroll range

    // The image is 1000 x 800 in a viewport of at most 800 x 600; at every factor
    // here it is larger than the viewport, before and after.
    QTest::newRow("in at 0.9, top left") << 0.9f << 120 << QPoint(40, 30) << QPointF(0, 0);
    QTest::newRow("in at 1.0, middle") << 1.0f << 120 << QPoint(400, 300) << QPointF(0.5, 0.5);
    QTest::newRow("out at 1.0, lower right")
        << 1.0f << -120 << QPoint(700, 500) << QPointF(0.7, 0.6);
    QTest::newRow("in at 2.0, right edge") << 2.0f << 120 << QPoint(760, 100) << QPointF(1, 0);
    QTest::newRow("out at 2.0") << 2.0f << -120 << QPoint(200, 450) << QPointF(0.4, 0.3);
    // Three notches are 360 units, so the factor is 2^(3/4), about 1.68, and the zoom goes from
    // 3.0 to about 5.05. The fine wheel in the next row turns a quarter notch: 2^(1/16), about
    // 1.04.
    QTest::newRow("three notches at 3.0") << 3.0f << 360 << QPoint(123, 321) << QPointF(0.3, 0.3);
    QTest::newRow("fine wheel at 4.0") << 4.0f << 30 << QPoint(555, 111) << QPointF(0.6, 0.1);
    QTest::newRow("out at 8.0") << 8.0f << -120 << QPoint(300, 300) << QPointF(0.25, 0.75);
    QTest::newRow("in at 15.95, to the highest")
        << 15.95f << 120 << QPoint(600, 200) << QPointF(0.5, 0.5);
}

void TestViewCommands::ctrlWheelZoomsAroundThePointer()
{
    QFETCH(float, start);
    QFETCH(int, angleDelta);
    QFETCH(QPoint, pointer);
    QFETCH(QPointF, scrolled);

    MainWindowTester t(window);
    handOver(patternImage(1000, 800));
    t.imageViewer()->setZoomFactor(start);
    QApplication::processEvents();
    QScrollBar *h = t.scrollArea()->horizontalScrollBar();
    QScrollBar *v = t.scrollArea()->verticalScrollBar();
    h->setValue(qRound(h->maximum() * scrolled.x()));
    v->setValue(qRound(v->maximum() * scrolled.y()));
    // Must be read after scrolling and before the wheel turns: it is the image point that has to
    // stay under the pointer.
    const QPointF under = imagePointUnder(pointer);

    turnWheel(pointer, angleDelta, Qt::ControlModifier);
    QApplication::processEvents();

    // The step of Zoom In and Out per notch, as they multiply by it; 100 % is never
    // passed over.
    float expected = float(double(start) * std::exp2(angleDelta / 120.0 / 4.0));
    // Only a step that crosses 1.0 is stopped there. From 0.9 one notch would give about 1.07, so
    // 1.0 is expected; a step that starts at 1.0 goes on to its full result.
    if ((start < 1.0f && expected > 1.0f) || (start > 1.0f && expected < 1.0f))
        expected = 1.0f;
    expected = qBound(ImageViewer::minZoom, expected, ImageViewer::maxZoom);
    QCOMPARE(t.imageViewer()->zoomFactor(), expected);
    const QPointF moved = (imagePointUnder(pointer) - under) * t.imageViewer()->zoomFactor();
    QVERIFY2(qAbs(moved.x()) <= 1.0 && qAbs(moved.y()) <= 1.0,
             qPrintable(QString("the image under the pointer moved by %1, %2 pixels")
                            .arg(moved.x())
                            .arg(moved.y())));
    // The tracker follows the zoom as after every other zoom command.
    QCOMPARE(geometryCorners(t.rectTracker()), t.imageViewer()->mapFromImage(t.cropRect()));
}

void TestViewCommands::plainWheelScrolls()
{
    MainWindowTester t(window);
    handOver(patternImage(1000, 800));
    t.imageViewer()->setZoomFactor(2.0f);
    QApplication::processEvents();
    QScrollBar *v = t.scrollArea()->verticalScrollBar();
    // Starts at the top, so that turning the wheel towards the user has room to scroll down and
    // any movement shows as a value above 0.
    v->setValue(0);

    turnWheel(QPoint(400, 300), -120, Qt::NoModifier);

    QCOMPARE(t.imageViewer()->zoomFactor(), 2.0f);
    QVERIFY(v->value() > 0);
}

void TestViewCommands::ctrlWheelWithoutImageDoesNothing()
{
    MainWindowTester t(window);
    QSignalSpy spy(t.imageViewer(), &ImageViewer::zoomFactorChanged);
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    // Sent straight to the viewer and not through turnWheel(), which also demands that the event
    // be accepted. Here only the unchanged zoom counts.
    QApplication::sendEvent(t.imageViewer(), &wheel);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(t.imageViewer()->zoomFactor(), 1.0f);
}

void TestViewCommands::statusBarShowsTheZoom_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<float>("start");
    QTest::addColumn<QString>("shown");

    QTest::newRow("normal view") << QByteArray("normalSize") << 2.5f << "100%";
    QTest::newRow("zoom in") << QByteArray("zoomIn") << 1.0f << "119%";
    // 4000 pixels wide: the lowest zoom shows it 200 pixels wide.
    QTest::newRow("zoom out to the lowest") << QByteArray("zoomOut") << 0.055f << "5%";
    // The width decides: 800 / 4000 is 0.2, while the height alone would allow 600 / 1000.
    QTest::newRow("zoom to fit") << QByteArray("zoomToFit") << 1.0f << "20%";
}

void TestViewCommands::statusBarShowsTheZoom()
{
    QFETCH(QByteArray, command);
    QFETCH(float, start);
    QFETCH(QString, shown);

    MainWindowTester t(window);
    QLabel *label = t.zoomLabel();
    QVERIFY(label->isHidden());
    handOver(patternImage(4000, 1000));
    // For the row at 0.055 a full step out would give about 0.046, below the lowest zoom of 0.05
    // for this width, so the label must show the limited value.
    t.imageViewer()->setZoomFactor(start);
    call(command.constData());

    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), shown);
    // A permanent part of the status bar: messages come and go beside it.
    window->statusBar()->showMessage("File saved", 2000);
    QVERIFY(label->isVisible());

    // The label has to disappear together with the image, as the actions become disabled.
    t.imageViewer()->setImage(nullptr);
    t.updateActions();
    QVERIFY(label->isHidden());
}

void TestViewCommands::zoomToFit_data()
{
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<float>("expected");

    // The largest viewport is 800 x 600.
    QTest::newRow("wide panorama") << QSize(4000, 1000) << 0.2f;
    // The fit is the smaller of the two ratios, here 800 / 100 = 8 and 600 / 50 = 12.
    QTest::newRow("small image is enlarged") << QSize(100, 50) << 8.0f;
    QTest::newRow("tall image") << QSize(1000, 3000) << 0.2f;
    QTest::newRow("exact fit") << QSize(800, 600) << 1.0f;
    // The ratios are 80 and 60, both above the highest zoom, so this is the one row where the
    // image fills neither side.
    QTest::newRow("tiny image stops at the highest") << QSize(10, 10) << 16.0f;
    // Panoramas far wider than tall, as a 360-degree one is, fit whole too.
    QTest::newRow("20 to 1") << QSize(20000, 1000) << 0.04f;
    QTest::newRow("20 to 1, wider than the window by 60") << QSize(48000, 2400) << 800.0f / 48000;
    QTest::newRow("50 to 1") << QSize(30000, 600) << 800.0f / 30000;
    QTest::newRow("1 to 20") << QSize(500, 10000) << 0.06f;
}

void TestViewCommands::zoomToFit()
{
    QFETCH(QSize, imageSize);
    QFETCH(float, expected);

    MainWindowTester t(window);
    handOver(patternImage(imageSize.width(), imageSize.height()));
    // Starts zoomed in, so most rows begin with scroll bars. The fit must be measured against the
    // viewport without them: in the exact fit row, any room taken off for bars would bring the
    // result below 1.0.
    t.imageViewer()->setZoomFactor(3.0f);
    QApplication::processEvents();
    call("zoomToFit");
    QApplication::processEvents();

    QCOMPARE(t.imageViewer()->zoomFactor(), expected);
    // The whole image fits: nothing is left to scroll, and, below the highest zoom,
    // the image fills one side.
    QCOMPARE(t.scrollArea()->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(t.scrollArea()->verticalScrollBar()->maximum(), 0);
    QVERIFY(!t.scrollArea()->horizontalScrollBar()->isVisible());
    QVERIFY(!t.scrollArea()->verticalScrollBar()->isVisible());
    const QSizeF shown = QSizeF(imageSize) * double(expected);
    QVERIFY(expected == ImageViewer::maxZoom || qAbs(shown.width() - 800) < 1 ||
            qAbs(shown.height() - 600) < 1);
    // Zoom Out goes no further than the image needs to fit the smallest room.
    QCOMPARE(t.zoomOutAct()->isEnabled(), expected > t.imageViewer()->lowestZoom());
}

void TestViewCommands::zoomToFitWithoutImageDoesNothing()
{
    MainWindowTester t(window);
    QSignalSpy spy(t.imageViewer(), &ImageViewer::zoomFactorChanged);
    call("zoomToFit");
    QCOMPARE(spy.count(), 0);
    QCOMPARE(t.imageViewer()->zoomFactor(), 1.0f);
}

void TestViewCommands::centerView_data()
{
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<float>("zoom");
    QTest::addColumn<int>("horizontal");
    QTest::addColumn<int>("horizontalMax");
    QTest::addColumn<int>("vertical");

    // A viewer 2000 wide in a viewport 800 wide; 200 high, so no vertical scrolling.
    QTest::newRow("2000 in 800") << QSize(1000, 100) << 2.0f << 599 << 1200 << 0;
    QTest::newRow("odd width") << QSize(1001, 100) << 1.0f << 100 << 201 << 0;
}

void TestViewCommands::centerView()
{
    QFETCH(QSize, imageSize);
    QFETCH(float, zoom);
    QFETCH(int, horizontal);
    QFETCH(int, horizontalMax);
    QFETCH(int, vertical);

    MainWindowTester t(window);
    handOver(patternImage(imageSize.width(), imageSize.height()));
    t.imageViewer()->setZoomFactor(zoom);
    QApplication::processEvents();
    // The scroll values expected in the rows hold only for this width.
    QCOMPARE(t.scrollArea()->viewport()->width(), 800);

    t.centerView();
    QCOMPARE(t.scrollArea()->horizontalScrollBar()->maximum(), horizontalMax);
    QCOMPARE(t.scrollArea()->horizontalScrollBar()->value(), horizontal);
    QCOMPARE(t.scrollArea()->verticalScrollBar()->value(), vertical);
}

void TestViewCommands::trackerFollowsZoom_data()
{
    QTest::addColumn<QByteArray>("command");

    QTest::newRow("zoom in") << QByteArray("zoomIn");
    QTest::newRow("zoom out") << QByteArray("zoomOut");
    QTest::newRow("normal view") << QByteArray("normalSize");
    QTest::newRow("zoom to fit") << QByteArray("zoomToFit");
}

void TestViewCommands::trackerFollowsZoom()
{
    QFETCH(QByteArray, command);

    MainWindowTester t(window);
    handOver(patternImage(1000, 500));
    // A crop smaller than the image, with different margins on each side, so that a tracker merely
    // stretched over the whole image would not pass.
    t.cropRect() = QRect(QPoint(100, 40), QPoint(799, 419));
    // From 0.7 each of the four commands really changes the zoom: to about 0.83, about 0.59, 1.0,
    // and 0.8 for the fit.
    t.imageViewer()->setZoomFactor(0.7f);
    call(command.constData());
    QApplication::processEvents();

    QCOMPARE(geometryCorners(t.rectTracker()), t.imageViewer()->mapFromImage(t.cropRect()));
}

void TestViewCommands::trackerFollowsWindowSize()
{
    MainWindowTester t(window);
    DraggableScrollArea *area = t.scrollArea();
    // init() fixed the area's size. The limits are lifted again, as otherwise resizing the window
    // would not change the viewport.
    area->setMinimumSize(0, 0);
    area->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    handOver(patternImage(1000, 500));
    call("zoomToFit");
    QApplication::processEvents();
    // Set after the fit without touching the tracker, so the comparison at the end can hold only
    // if the resize places the tracker anew from the crop rectangle.
    t.cropRect() = QRect(QPoint(100, 40), QPoint(799, 419));
    const QSize before = t.imageViewer()->size();

    window->resize(window->size() + QSize(120, 90));
    QApplication::processEvents();
    QVERIFY(t.imageViewer()->size() != before);
    QCOMPARE(geometryCorners(t.rectTracker()), t.imageViewer()->mapFromImage(t.cropRect()));
}

void TestViewCommands::releaseSnapsToImagePixels_data()
{
    QTest::addColumn<QRect>("released");
    QTest::addColumn<QRect>("cropRect");
    QTest::addColumn<QRect>("snapped");

    // Image 1000 x 500 at 0.5 in an 800 x 600 viewer: offsets 150 and 175.
    QTest::newRow("beyond the image is clamped")
        << QRect(QPoint(100, 150), QPoint(700, 460)) << QRect(QPoint(0, 0), QPoint(999, 499))
        << QRect(QPoint(150, 175), QPoint(650, 425));
    // Viewer x 201 is (201 - 150) / 0.5 = image column 102, and 400 is column 500. Mapping back
    // gives 150 + 51 = 201, so the tracker does not move.
    QTest::newRow("inside the image")
        << QRect(QPoint(201, 200), QPoint(400, 300)) << QRect(QPoint(102, 50), QPoint(500, 250))
        << QRect(QPoint(201, 200), QPoint(400, 300));
    // QSize(0, 100) puts the right edge at 299, left of 300. The crop still keeps column 300, and
    // the tracker snaps to a rectangle one pixel wide.
    QTest::newRow("no width keeps one pixel column")
        << QRect(QPoint(300, 200), QSize(0, 100)) << QRect(QPoint(300, 50), QPoint(300, 248))
        << QRect(QPoint(300, 200), QPoint(300, 299));
}

void TestViewCommands::releaseSnapsToImagePixels()
{
    QFETCH(QRect, released);
    QFETCH(QRect, cropRect);
    QFETCH(QRect, snapped);

    MainWindowTester t(window);
    handOver(patternImage(1000, 500));
    t.imageViewer()->setZoomFactor(0.5f);
    QApplication::processEvents();
    // The image is shown at 500 x 250 in the middle of a viewer that fills the viewport. The
    // offsets in the rows, 150 and 175, follow from this size.
    QCOMPARE(t.imageViewer()->size(), QSize(800, 600));

    RectTracker *tracker = t.rectTracker();
    const QRect before = tracker->geometry();
    tracker->move(released.topLeft());
    tracker->resize(released.size());
    // Stands in for the end of a drag. The signal carries the geometry from before, so the new
    // crop has to come from where the tracker is now.
    emit tracker->rectChanged(before);

    QCOMPARE(t.cropRect(), cropRect);
    QCOMPARE(geometryCorners(tracker), snapped);
}

void TestViewCommands::cropCopiesTheCropRectangle()
{
    const QImage source = patternImage(1000, 500);
    MainWindowTester t(window);
    handOver(source);
    t.imageViewer()->setZoomFactor(0.5f);
    QApplication::processEvents();
    const QSize minimum = t.imageViewer()->minimumSize();
    // Set before cropping, to show that a crop does not clear the unsaved mark.
    window->setWindowModified(true);

    RectTracker *tracker = t.rectTracker();
    tracker->setTrackRect(QRect(QPoint(201, 200), QPoint(400, 300)));
    // An empty former rectangle is enough here, as the crop is worked out from the tracker's
    // present geometry.
    emit tracker->rectChanged(QRect());
    call("crop");

    const QImage *cropped = t.imageViewer()->image();
    QVERIFY(cropped);
    // Both corners count: columns 102 to 500 are 500 - 102 + 1 = 399, and rows 50 to 250 are 201.
    QCOMPARE(cropped->size(), QSize(399, 201));
    QCOMPARE(*cropped, source.copy(102, 50, 399, 201));
    // The crop rectangle now refers to the new image, so it starts at 0, 0 and covers all of it.
    QCOMPARE(t.cropRect(), QRect(0, 0, 399, 201));
    QVERIFY(tracker->isVisible());
    QCOMPARE(geometryCorners(tracker), t.imageViewer()->mapFromImage(t.cropRect()));
    // Zoom, viewer size and the unsaved mark stay as they were.
    QCOMPARE(t.imageViewer()->zoomFactor(), 0.5f);
    QCOMPARE(t.imageViewer()->minimumSize(), minimum);
    QVERIFY(window->isWindowModified());
}

void TestViewCommands::repeatedCropIsIdentical()
{
    MainWindowTester t(window);
    handOver(patternImage(640, 480));
    // 640 x 480 fits at 1.25, so image pixels and screen pixels do not line up and positions have
    // to be rounded.
    call("zoomToFit");
    t.rectTracker()->setTrackRect(QRect(QPoint(100, 90), QPoint(523, 377)));
    emit t.rectTracker()->rectChanged(QRect());
    call("crop");
    const QImage first = *t.imageViewer()->image();
    // No tracker change comes between the two crops. The second must copy the whole image; if it
    // lost a row or column to rounding, the image would shrink with each Crop.
    call("crop");
    QCOMPARE(*t.imageViewer()->image(), first);
    QCOMPARE(t.cropRect(), first.rect());
}

void TestViewCommands::draggingHandleCropsOnRelease()
{
    MainWindowTester t(window);
    handOver(patternImage(1000, 500));
    t.imageViewer()->setZoomFactor(0.5f);
    QApplication::processEvents();
    RectTracker *tracker = t.rectTracker();
    // The last column, 999, maps to 150 + 499.5, rounded to 650. The tracker's right edge marks
    // where the last pixel begins, which is why it can lie inside the image's outer edge at higher
    // zooms.
    QCOMPARE(geometryCorners(tracker), QRect(QPoint(150, 175), QPoint(650, 425)));

    // Handle 4's outer edge sits on the tracker's right edge, viewer x 650.
    const QPoint grip(tracker->width() - 1, tracker->height() / 2);
    sendMouse(tracker, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    sendMouse(tracker, QEvent::MouseMove, tracker->mapFromParent(QPoint(620, 300)), Qt::NoButton,
              Qt::LeftButton);
    const QPoint end = tracker->mapFromParent(QPoint(600, 300));
    sendMouse(tracker, QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
    // While the button is down the tracker follows the pointer; the crop rectangle is checked only
    // after the release.
    QCOMPARE(geometryCorners(tracker), QRect(QPoint(150, 175), QPoint(600, 425)));
    sendMouse(tracker, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);

    // (600 - 150) / 0.5 is 900, and columns 0 to 900 make the 901 pixels that Crop produces.
    QCOMPARE(t.cropRect(), QRect(QPoint(0, 0), QPoint(900, 499)));
    QCOMPARE(geometryCorners(tracker), QRect(QPoint(150, 175), QPoint(600, 425)));
    call("crop");
    QCOMPARE(t.imageViewer()->image()->size(), QSize(901, 500));
}

void TestViewCommands::draggingEdgeOntoOppositeKeepsOnePixel()
{
    MainWindowTester t(window);
    handOver(patternImage(100, 50));
    // 400 x 200 at offsets 200 and 200; the crop covers image columns 10 to 59.
    t.cropRect() = QRect(QPoint(10, 0), QPoint(59, 49));
    t.imageViewer()->setZoomFactor(4.0f);
    QApplication::processEvents();
    RectTracker *tracker = t.rectTracker();
    const QRect start = tracker->geometry();
    // Column 10 is at 200 + 10 * 4 = 240, and column 59 at 200 + 59 * 4 = 436. Row 49 likewise
    // ends at 396.
    QCOMPARE(geometryCorners(tracker), QRect(QPoint(240, 200), QPoint(436, 396)));

    // Handle 3 (left edge) dragged past the right edge, to image column 70.
    const QPoint grip(0, tracker->height() / 2);
    sendMouse(tracker, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    // Viewer x 480 is (480 - 200) / 4 = image column 70, well beyond the right edge at column 59.
    const QPoint beyond = tracker->mapFromParent(QPoint(480, 300));
    sendMouse(tracker, QEvent::MouseMove, beyond, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(tracker->width(), 0);
    // Created after the move, so the count of one covers just the release. The argument checked
    // below is the geometry from before the whole drag, not from before the last move.
    QSignalSpy spy(tracker, &RectTracker::rectChanged);
    sendMouse(tracker, QEvent::MouseButtonRelease, beyond, Qt::LeftButton, Qt::NoButton);

    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toRect(), start);
    // The empty tracker keeps the pixel column under it, so Crop never makes an empty image.
    QCOMPARE(t.cropRect(), QRect(QPoint(70, 0), QPoint(70, 49)));
    QCOMPARE(geometryCorners(tracker), QRect(QPoint(480, 200), QPoint(480, 396)));
    call("crop");
    QCOMPARE(t.imageViewer()->image()->size(), QSize(1, 50));
}

void TestViewCommands::pressInsideTrackerPans()
{
    MainWindowTester t(window);
    handOver(patternImage(1000, 500));
    t.imageViewer()->setZoomFactor(2.0f);
    QApplication::processEvents();
    // At 2.0 the image is 2000 x 1000 and scrolls both ways. Starting from the middle leaves room
    // in every direction, so the pan cannot be cut short by the end of a range.
    t.centerView();
    QScrollBar *h = t.scrollArea()->horizontalScrollBar();
    QScrollBar *v = t.scrollArea()->verticalScrollBar();
    const int h0 = h->value();
    const int v0 = v->value();
    QVERIFY(h0 > 100 && v0 > 100);
    RectTracker *tracker = t.rectTracker();
    const QRect trackerBefore = tracker->geometry();
    const QRect cropBefore = t.cropRect();

    // The pointer moves over the screen; each event reaches the tracker in its own
    // coordinates, which change as the content scrolls.
    QWidget *viewport = t.scrollArea()->viewport();
    const QPoint start(400, 300);
    const QPoint travel(-30, -20);
    // -1 means that no handle is at this point, so the press starts a pan and not a resize.
    QVERIFY(tracker->handleAt(tracker->mapFrom(viewport, start)) == -1);
    sendMouse(tracker, QEvent::MouseButtonPress, tracker->mapFrom(viewport, start), Qt::LeftButton,
              Qt::LeftButton);
    QCOMPARE(t.imageViewer()->cursor().shape(), Qt::OpenHandCursor);
    // The position is mapped anew for every event. The previous move has scrolled the content, and
    // a position mapped once in advance would no longer match the pointer's place on the screen.
    sendMouse(tracker, QEvent::MouseMove, tracker->mapFrom(viewport, start + travel / 2),
              Qt::NoButton, Qt::LeftButton);
    sendMouse(tracker, QEvent::MouseMove, tracker->mapFrom(viewport, start + travel), Qt::NoButton,
              Qt::LeftButton);
    sendMouse(tracker, QEvent::MouseButtonRelease, tracker->mapFrom(viewport, start + travel),
              Qt::LeftButton, Qt::NoButton);

    // The content follows the pointer: moving 30 pixels to the left raises the horizontal value by
    // 30.
    QCOMPARE(h->value(), h0 - travel.x());
    QCOMPARE(v->value(), v0 - travel.y());
    // The geometry is relative to the viewer, which scrolls as a whole, so panning leaves both the
    // tracker and the crop unchanged.
    QCOMPARE(tracker->geometry(), trackerBefore);
    QCOMPARE(t.cropRect(), cropBefore);
    // The hand cursor has to be unset on release and not just replaced, so that the viewer goes
    // back to inheriting its cursor.
    QVERIFY(!t.imageViewer()->testAttribute(Qt::WA_SetCursor));
}

// The tests use widgets, so this entry point with a full QApplication is needed. The .moc include
// below it supplies the meta-object code for the class declared in this source file.
QTEST_MAIN(TestViewCommands)
#include "tst_viewcommands.moc"
