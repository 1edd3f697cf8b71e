// The draggable scroll area: left-button drags pan the content, other buttons do not,
// and the content shows the open hand while the left button is held.

#include "view/draggablescrollarea.h"
#include "viewhelpers.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

// Lets Qt::MouseButton be stored in a QVariant, which the button column of the test data needs.
Q_DECLARE_METATYPE(Qt::MouseButton)

class TestDraggableScrollArea : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void leftDragPansByPointerTravel_data();
    void leftDragPansByPointerTravel();
    void otherButtonsDoNotPan_data();
    void otherButtonsDoNotPan();
    void openHandWhileDraggingOnly();
    void reversingAtTheEndPansAtOnce();
    void nothingToScrollChangesOnlyThePointer();

private:
    void setContentSize(const QSize &size);

    // Made anew by init() and deleted by cleanup() for each data row. The area owns content
    // through setWidget(), so content is deleted with it and is not valid between cleanup() and
    // the next init().
    DraggableScrollArea *area = nullptr;
    QWidget *content = nullptr;
};

void TestDraggableScrollArea::init()
{
    area = new DraggableScrollArea(nullptr);
    content = new QWidget;
    area->setWidget(content);
    area->setWidgetResizable(true);
    area->resize(400, 300);
    // The content is far larger than the 400 by 300 area, so both bars have a range. They are set
    // after events have been processed, because a value beyond the current range is clamped; 500
    // and 400 then leave room to pan either way.
    setContentSize(QSize(2000, 1500));
    area->show();
    QVERIFY(QTest::qWaitForWindowExposed(area));
    QApplication::processEvents();
    area->horizontalScrollBar()->setValue(500);
    area->verticalScrollBar()->setValue(400);
}

void TestDraggableScrollArea::cleanup()
{
    delete area;
    area = nullptr;
}

// With a resizable widget the minimum size is what makes the content outgrow the viewport.
// Processing events lets the area recompute its scroll ranges before the caller relies on them.
void TestDraggableScrollArea::setContentSize(const QSize &size)
{
    content->setMinimumSize(size);
    QApplication::processEvents();
}

void TestDraggableScrollArea::leftDragPansByPointerTravel_data()
{
    QTest::addColumn<QPoint>("travel");

    QTest::newRow("10 right") << QPoint(10, 0);
    QTest::newRow("upward") << QPoint(0, -25);
    QTest::newRow("diagonal") << QPoint(-37, 19);
}

// For the travel of 10 to the right the pointer moves 5 and 5, so the bar goes from 500 to 495 to
// 490. Measuring both moves from the press would pan 5 and then 10, ending at 485.
void TestDraggableScrollArea::leftDragPansByPointerTravel()
{
    QFETCH(QPoint, travel);

    QWidget *viewport = area->viewport();
    const QPoint start(200, 150);
    sendMouse(viewport, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // Two steps: the second is measured from the first, not from the press.
    sendMouse(viewport, QEvent::MouseMove, start + travel / 2, Qt::NoButton, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseMove, start + travel, Qt::NoButton, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseButtonRelease, start + travel, Qt::LeftButton, Qt::NoButton);

    // The content follows the pointer.
    QCOMPARE(area->horizontalScrollBar()->value(), 500 - travel.x());
    QCOMPARE(area->verticalScrollBar()->value(), 400 - travel.y());
}

void TestDraggableScrollArea::otherButtonsDoNotPan_data()
{
    QTest::addColumn<Qt::MouseButton>("button");

    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

void TestDraggableScrollArea::otherButtonsDoNotPan()
{
    QFETCH(Qt::MouseButton, button);

    QWidget *viewport = area->viewport();
    sendMouse(viewport, QEvent::MouseButtonPress, QPoint(200, 150), button, button);
    sendMouse(viewport, QEvent::MouseMove, QPoint(250, 120), Qt::NoButton, button);
    QVERIFY(!content->testAttribute(Qt::WA_SetCursor));
    sendMouse(viewport, QEvent::MouseButtonRelease, QPoint(250, 120), button, Qt::NoButton);

    QCOMPARE(area->horizontalScrollBar()->value(), 500);
    QCOMPARE(area->verticalScrollBar()->value(), 400);
}

// WA_SetCursor tells whether a widget has a cursor of its own; cursor() alone would not, because
// it falls back to the parent's. After the release the attribute must be clear, so the cursor has
// to be unset and not merely changed to an arrow.
void TestDraggableScrollArea::openHandWhileDraggingOnly()
{
    QWidget *viewport = area->viewport();
    QVERIFY(!content->testAttribute(Qt::WA_SetCursor));
    sendMouse(viewport, QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::LeftButton);
    QVERIFY(content->testAttribute(Qt::WA_SetCursor));
    QCOMPARE(content->cursor().shape(), Qt::OpenHandCursor);
    sendMouse(viewport, QEvent::MouseMove, QPoint(120, 90), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(content->cursor().shape(), Qt::OpenHandCursor);
    // The pointer is set on the content, not on the viewport or the area.
    QVERIFY(!viewport->testAttribute(Qt::WA_SetCursor));
    QVERIFY(!area->testAttribute(Qt::WA_SetCursor));

    sendMouse(viewport, QEvent::MouseButtonRelease, QPoint(120, 90), Qt::LeftButton, Qt::NoButton);
    QVERIFY(!content->testAttribute(Qt::WA_SetCursor));
}

void TestDraggableScrollArea::reversingAtTheEndPansAtOnce()
{
    QScrollBar *h = area->horizontalScrollBar();
    // From 0 a move of 60 to the right asks for -60, which the bar clamps to 0. Going back from
    // 160 to 140 must then give 20; a pan that first made up the lost 60 would stay at 0.
    h->setValue(0);
    QWidget *viewport = area->viewport();
    sendMouse(viewport, QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseMove, QPoint(160, 100), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(h->value(), 0);
    // Back by 20: pans from the pointer's last place, not from where the scroll stopped.
    sendMouse(viewport, QEvent::MouseMove, QPoint(140, 100), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(h->value(), 20);
}

void TestDraggableScrollArea::nothingToScrollChangesOnlyThePointer()
{
    // Content smaller than the viewport leaves both ranges at 0, which also pulls the bars back
    // from the 500 and 400 set by init().
    setContentSize(QSize(100, 100));
    QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(area->verticalScrollBar()->maximum(), 0);

    QWidget *viewport = area->viewport();
    sendMouse(viewport, QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseMove, QPoint(40, 30), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(content->cursor().shape(), Qt::OpenHandCursor);
    QCOMPARE(area->horizontalScrollBar()->value(), 0);
    QCOMPARE(area->verticalScrollBar()->value(), 0);
    QCOMPARE(content->pos(), QPoint(0, 0));
}

QTEST_MAIN(TestDraggableScrollArea)
#include "tst_draggablescrollarea.moc"
