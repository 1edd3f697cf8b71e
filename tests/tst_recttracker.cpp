// The crop rectangle tracker: handle geometry and order, pointer shapes, handle drags
// with real mouse events, and its outline and handle painting.

#include "view/recttracker.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

// Makes the cursor shape usable as a test data column in hoverShowsHandlePointer_data(). The macro
// specializes a Qt template, so it has to stay at global scope, outside the namespace below.
Q_DECLARE_METATYPE(Qt::CursorShape)

namespace {

// In the parent's coordinates. QRect's right and bottom are inclusive, so this spans x 50 to 149
// and y 40 to 99; the drag tables are worked out from these edges.
const QRect startRect(50, 40, 100, 60);

// Qt 5's QTest::mouseMove carries no buttons, so drags send their own move events.
void dragTo(QWidget *widget, const QPoint &pos, Qt::MouseButtons held = Qt::LeftButton)
{
    // A move has no causing button, hence NoButton, while the held ones go in the next argument.
    // sendEvent() returns after the widget has handled the event, so callers can check geometry
    // straight away.
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, held,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// QTest takes (0, 0) for "the widget's centre", but a corner handle starts there.
bool press(QWidget *widget, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton)
{
    // The button appears twice: once as the one that caused the event, once in the set now held
    // down.
    QMouseEvent event(QEvent::MouseButtonPress, pos, widget->mapToGlobal(pos), button, button,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
    // The flag is false when the tracker ignored the press and the plain parent widget, to which
    // Qt then offers it, ignored it too.
    return event.isAccepted();
}

// Qt drops moves without a held button unless the widget has mouse tracking on, so the hover tests
// also depend on the tracker having it.
void hover(QWidget *widget, const QPoint &pos)
{
    dragTo(widget, pos, Qt::NoButton);
}

} // namespace

// QTest runs init() and cleanup() around each data row, so no row sees a tracker moved by another.
// Tests send events straight to the tracker, then compare its geometry, cursor and rectChanged
// signals. Handles and event positions are in tracker coordinates, while geometry and the track
// rectangle are in those of the parent.
class TestRectTracker : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void handleRectangles_data();
    void handleRectangles();
    void handleAtPicksLowestIndex_data();
    void handleAtPicksLowestIndex();
    void setTrackRectPlacesTracker();

    void hoverShowsHandlePointer_data();
    void hoverShowsHandlePointer();
    void hoverOffHandlesRestoresPointer();

    void dragMovesHandleEdges_data();
    void dragMovesHandleEdges();
    void dragPastOppositeEdgeLeavesEmptyTracker();
    void rightButtonStartsNoDrag();
    void pressOffHandlesPassesOnAndEmitsNothing();

    void paintsOutlineAndDarkenedHandles();

private:
    // Owns the tracker as its Qt child; cleanup() deletes just this one, and the tracker pointer
    // is stale until the next init().
    QWidget *parent = nullptr;
    RectTracker *tracker = nullptr;
};

void TestRectTracker::init()
{
    parent = new QWidget;
    parent->resize(400, 300);
    tracker = new RectTracker(parent);
    // The handle size is fixed here because the expected rectangles and points in the tables are
    // computed for 8 pixels.
    tracker->setHandleSize(8);
    tracker->setTrackRect(startRect);
    // Shown after the tracker is added, since showing a parent also shows its existing children,
    // but not ones added later.
    parent->show();
    QVERIFY(QTest::qWaitForWindowExposed(parent));
}

void TestRectTracker::cleanup()
{
    delete parent;
    parent = nullptr;
}

void TestRectTracker::handleRectangles_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QRect>("expected");

    // 100 x 60 with 8-pixel handles.
    QTest::newRow("0 top-left") << 0 << QRect(QPoint(0, 0), QPoint(7, 7));
    // Centred along the edge: (100 - 8) / 2 = 46, and eight pixels from there end at 53.
    QTest::newRow("1 top") << 1 << QRect(QPoint(46, 0), QPoint(53, 7));
    QTest::newRow("2 top-right") << 2 << QRect(QPoint(92, 0), QPoint(99, 7));
    // Centred vertically in the same way: (60 - 8) / 2 = 26, ending at 33.
    QTest::newRow("3 left") << 3 << QRect(QPoint(0, 26), QPoint(7, 33));
    QTest::newRow("4 right") << 4 << QRect(QPoint(92, 26), QPoint(99, 33));
    QTest::newRow("5 bottom-left") << 5 << QRect(QPoint(0, 52), QPoint(7, 59));
    QTest::newRow("6 bottom") << 6 << QRect(QPoint(46, 52), QPoint(53, 59));
    QTest::newRow("7 bottom-right") << 7 << QRect(QPoint(92, 52), QPoint(99, 59));
}

void TestRectTracker::handleRectangles()
{
    QFETCH(int, index);
    QFETCH(QRect, expected);
    QCOMPARE(tracker->handle(index), expected);
}

// Checks hits at the first and last pixels of handles, -1 for a miss, and the lowest index winning
// where handles overlap.
void TestRectTracker::handleAtPicksLowestIndex_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("expected");

    const QSize normal(100, 60);
    QTest::newRow("corner pixel") << normal << QPoint(0, 0) << 0;
    QTest::newRow("handle edge included") << normal << QPoint(7, 7) << 0;
    QTest::newRow("just outside handle 0") << normal << QPoint(8, 8) << -1;
    QTest::newRow("top edge handle") << normal << QPoint(53, 0) << 1;
    QTest::newRow("right edge handle") << normal << QPoint(99, 30) << 4;
    QTest::newRow("bottom-right corner") << normal << QPoint(99, 59) << 7;
    QTest::newRow("inside, away from handles") << normal << QPoint(30, 20) << -1;
    // The last pixel of a 100 x 60 tracker is (99, 59), so this point is one step past the corner.
    QTest::newRow("outside the tracker") << normal << QPoint(100, 60) << -1;

    // 10 x 10: all eight handles overlap.
    const QSize tiny(10, 10);
    // Along each axis of the 10 x 10 tracker the near handles cover 0 to 7, the middle ones 1 to 8
    // and the far ones 2 to 9, so (5, 5) is in all of them.
    QTest::newRow("overlap of all") << tiny << QPoint(5, 5) << 0;
    // Coordinate 8 is past the near handles but inside the middle and far ones, which leaves 4, 6
    // and 7, and 4 is the lowest.
    QTest::newRow("overlap of 4, 6, 7") << tiny << QPoint(8, 8) << 4;
    QTest::newRow("overlap of 2 and 4") << tiny << QPoint(9, 1) << 2;
    QTest::newRow("only 7") << tiny << QPoint(9, 9) << 7;
    QTest::newRow("overlap of 5 and 6") << tiny << QPoint(1, 9) << 5;
}

void TestRectTracker::handleAtPicksLowestIndex()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, point);
    QFETCH(int, expected);

    tracker->setTrackRect(QRect(QPoint(20, 20), size));
    QCOMPARE(tracker->handleAt(point), expected);
}

void TestRectTracker::setTrackRectPlacesTracker()
{
    // Built from two inclusive corners: the width is 60 - 11 + 1 = 50 and the height 44 - 13 + 1 =
    // 32. Handle 7 then starts at 50 - 8 = 42 and 32 - 8 = 24.
    tracker->setTrackRect(QRect(QPoint(11, 13), QPoint(60, 44)));
    QCOMPARE(tracker->geometry(), QRect(11, 13, 50, 32));
    // Handles follow the new size.
    QCOMPARE(tracker->handle(7), QRect(42, 24, 8, 8));
}

void TestRectTracker::hoverShowsHandlePointer_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<Qt::CursorShape>("shape");

    QTest::newRow("0") << 0 << Qt::SizeFDiagCursor;
    QTest::newRow("1") << 1 << Qt::SizeVerCursor;
    QTest::newRow("2") << 2 << Qt::SizeBDiagCursor;
    QTest::newRow("3") << 3 << Qt::SizeHorCursor;
    QTest::newRow("4") << 4 << Qt::SizeHorCursor;
    QTest::newRow("5") << 5 << Qt::SizeBDiagCursor;
    QTest::newRow("6") << 6 << Qt::SizeVerCursor;
    QTest::newRow("7") << 7 << Qt::SizeFDiagCursor;
}

void TestRectTracker::hoverShowsHandlePointer()
{
    QFETCH(int, index);
    QFETCH(Qt::CursorShape, shape);

    hover(tracker, tracker->handle(index).center());
    // cursor() also returns an inherited shape; this attribute shows that the tracker has set one
    // of its own.
    QVERIFY(tracker->testAttribute(Qt::WA_SetCursor));
    QCOMPARE(tracker->cursor().shape(), shape);
}

void TestRectTracker::hoverOffHandlesRestoresPointer()
{
    hover(tracker, tracker->handle(2).center());
    QCOMPARE(tracker->cursor().shape(), Qt::SizeBDiagCursor);
    // Column 40 lies between the left handles, ending at 7, and the middle ones, starting at 46.
    hover(tracker, QPoint(40, 30));
    QVERIFY(!tracker->testAttribute(Qt::WA_SetCursor));
}

void TestRectTracker::dragMovesHandleEdges_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QPoint>("travel");
    QTest::addColumn<QRect>("expected");

    // The tracker starts at left 50, top 40, right 149, bottom 99.
    const QPoint travel(20, 10);
    QTest::newRow("0 moves left and top") << 0 << travel << QRect(QPoint(70, 50), QPoint(149, 99));
    QTest::newRow("1 moves top") << 1 << travel << QRect(QPoint(50, 50), QPoint(149, 99));
    QTest::newRow("2 moves right and top") << 2 << travel << QRect(QPoint(50, 50), QPoint(169, 99));
    QTest::newRow("3 moves left") << 3 << travel << QRect(QPoint(70, 40), QPoint(149, 99));
    QTest::newRow("4 widens by 20") << 4 << QPoint(20, 0) << QRect(50, 40, 120, 60);
    QTest::newRow("4 ignores vertical travel")
        << 4 << travel << QRect(QPoint(50, 40), QPoint(169, 99));
    QTest::newRow("5 moves left and bottom")
        << 5 << travel << QRect(QPoint(70, 40), QPoint(149, 109));
    QTest::newRow("6 moves bottom") << 6 << travel << QRect(QPoint(50, 40), QPoint(149, 109));
    QTest::newRow("7 moves right and bottom")
        << 7 << travel << QRect(QPoint(50, 40), QPoint(169, 109));
    // 149 + 400 = 549 and 99 + 300 = 399, well outside the 400 x 300 parent.
    QTest::newRow("7 beyond the parent is not clamped")
        << 7 << QPoint(400, 300) << QRect(QPoint(50, 40), QPoint(549, 399));
}

void TestRectTracker::dragMovesHandleEdges()
{
    QFETCH(int, index);
    QFETCH(QPoint, travel);
    QFETCH(QRect, expected);

    QSignalSpy spy(tracker, &RectTracker::rectChanged);
    // Handle edges, not centres: the pointer lands exactly on the edge being moved.
    const QRect handle = tracker->handle(index);
    // Handles 0, 3 and 5 move the left edge and 0 to 2 the top one. For a handle that leaves an
    // axis alone, such as 1 horizontally, the choice on that axis does not affect the result.
    const QPoint grip(index == 0 || index == 3 || index == 5 ? handle.left() : handle.right(),
                      index <= 2 ? handle.top() : handle.bottom());
    QVERIFY(press(tracker, grip));
    QVERIFY(tracker->testAttribute(Qt::WA_SetCursor));
    // The tracker moves under the pointer, so each position is given in viewer terms.
    const QPoint gripInViewer = startRect.topLeft() + grip;
    // Two moves, because the second position must be mapped after the first has shifted the
    // tracker. With handle 0 the tracker goes to (60, 45), so the target (70, 50) is then (10, 5)
    // in its own coordinates.
    dragTo(tracker, tracker->mapFromParent(gripInViewer + travel / 2));
    dragTo(tracker, tracker->mapFromParent(gripInViewer + travel));
    // Moves resize the tracker at once, but the signal waits for the release.
    QCOMPARE(spy.count(), 0);
    QTest::mouseRelease(tracker, Qt::LeftButton, Qt::NoModifier,
                        tracker->mapFromParent(gripInViewer + travel));

    QCOMPARE(tracker->geometry(), expected);
    QCOMPARE(spy.count(), 1);
    // The signal carries the rectangle from before the drag; receivers read the new one from the
    // tracker.
    QCOMPARE(spy.at(0).at(0).toRect(), startRect);
    QVERIFY(!tracker->testAttribute(Qt::WA_SetCursor));
}

void TestRectTracker::dragPastOppositeEdgeLeavesEmptyTracker()
{
    QSignalSpy spy(tracker, &RectTracker::rectChanged);
    const QPoint grip = tracker->handle(3).center();
    QVERIFY(press(tracker, grip));
    // Pointer 30 pixels right of the right edge, in viewer coordinates x = 179.
    dragTo(tracker, tracker->mapFromParent(QPoint(179, 70)));
    // The left edge goes to 179 while the right one stays at 149, which would give 149 - 179 + 1 =
    // -29; the widget ends up with width 0 instead.
    QCOMPARE(tracker->width(), 0);
    // The edge jumps to the pointer itself: the grip was 3 pixels inside the handle, yet x is 179
    // and not 176.
    QCOMPARE(tracker->x(), 179);
    QCOMPARE(tracker->height(), 60);
    // The nonzero y keeps QTest from replacing the position with the widget's centre.
    QTest::mouseRelease(tracker, Qt::LeftButton, Qt::NoModifier, QPoint(0, 30));

    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toRect(), startRect);
    QCOMPARE(tracker->width(), 0);
}

void TestRectTracker::rightButtonStartsNoDrag()
{
    QSignalSpy spy(tracker, &RectTracker::rectChanged);
    const QPoint grip = tracker->handle(4).center();
    // Built by hand, and this local variable hides the press() helper inside the function.
    QMouseEvent press(QEvent::MouseButtonPress, grip, tracker->mapToGlobal(grip), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(tracker, &press);
    QVERIFY(!press.isAccepted());

    // The left button is reported as held too, so a tracker that looked at held buttons alone
    // would start resizing here. A drag has to begin with a left press on a handle.
    dragTo(tracker, grip + QPoint(20, 0), Qt::LeftButton | Qt::RightButton);
    QTest::mouseRelease(tracker, Qt::RightButton, Qt::NoModifier, grip + QPoint(20, 0));
    QCOMPARE(tracker->geometry(), startRect);
    QCOMPARE(spy.count(), 0);
}

void TestRectTracker::pressOffHandlesPassesOnAndEmitsNothing()
{
    QSignalSpy spy(tracker, &RectTracker::rectChanged);
    const QPoint inside(30, 20);
    QVERIFY(!press(tracker, inside));

    // Not sent through dragTo(), which keeps its event to itself, because the accepted flag is
    // checked afterwards.
    QMouseEvent move(QEvent::MouseMove, inside + QPoint(15, 5),
                     tracker->mapToGlobal(inside + QPoint(15, 5)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(tracker, &move);
    QVERIFY(!move.isAccepted());

    QTest::mouseRelease(tracker, Qt::LeftButton, Qt::NoModifier, inside + QPoint(15, 5));
    QCOMPARE(tracker->geometry(), startRect);
    QCOMPARE(spy.count(), 0);
}

void TestRectTracker::paintsOutlineAndDarkenedHandles()
{
    parent->setStyleSheet("background: white;");
    // Grabbing the parent includes what lies under the tracker, and cropping to startRect makes
    // image coordinates match tracker coordinates. RGB32 gives opaque pixels that compare directly
    // with qRgb().
    const QImage shown = parent->grab(startRect).toImage().convertToFormat(QImage::Format_RGB32);

    // The outline is white with black dashes; the interior shows what lies beneath.
    bool white = false;
    bool black = false;
    // The range skips the corner handles at 0 to 7 and 92 to 99. It does cross the top handle,
    // whose white outline passes the colour check as well.
    for (int x = 10; x < 90; ++x) {
        const QRgb c = shown.pixel(x, 0);
        white |= c == qRgb(255, 255, 255);
        black |= c == qRgb(0, 0, 0);
        QVERIFY(c == qRgb(255, 255, 255) || c == qRgb(0, 0, 0));
    }
    // A solid line in one colour would pass the loop, so both colours must have turned up.
    QVERIFY(white && black);
    QCOMPARE(shown.pixel(50, 20), qRgb(255, 255, 255));

    // Inside a handle, white is darkened twice by half-transparent black.
    const QRgb inside = shown.pixel(tracker->handle(4).center());
    // 255 halved twice is about 64; the margin of 2 allows for rounding in the blending.
    QVERIFY2(qAbs(qRed(inside) - 64) <= 2, qPrintable(QString::number(qRed(inside))));
    QCOMPARE(qRed(inside), qBlue(inside));
    // The handle's own outline is white.
    QCOMPARE(shown.pixel(tracker->handle(4).topLeft()), qRgb(255, 255, 255));
}

// Creates a QApplication, which widgets need. The moc include below is required because a class
// with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestRectTracker)
#include "tst_recttracker.moc"
