/*
 * Turns mouse drags on eight handles into changes of the widget's own geometry. A press finds the
 * handle under the pointer and keeps the geometry of that moment; each move then shifts the edges
 * that handle drags, and the release ends the drag and reports the earlier geometry through
 * rectChanged. Presses and moves that concern no handle are ignored, so that the parent gets them.
 * The handle rectangles are in widget coordinates and follow from its size, so they are worked out
 * again after each resize.
 */
#include "view/recttracker.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// What each handle does, in handle order: the edges it drags and the pointer it shows.
struct HandleRole
{
    bool left;
    bool top;
    bool right;
    bool bottom;
    Qt::CursorShape shape;
};

// An index here is also an index into the corners of updateHandles(), so both lists must keep the
// same order.
constexpr HandleRole handleRoles[8] = {
    {true, true, false, false, Qt::SizeFDiagCursor}, // top-left corner
    {false, true, false, false, Qt::SizeVerCursor},  // top edge
    {false, true, true, false, Qt::SizeBDiagCursor}, // top-right corner
    {true, false, false, false, Qt::SizeHorCursor},  // left edge
    {false, false, true, false, Qt::SizeHorCursor},  // right edge
    {true, false, false, true, Qt::SizeBDiagCursor}, // bottom-left corner
    {false, false, false, true, Qt::SizeVerCursor},  // bottom edge
    {false, false, true, true, Qt::SizeFDiagCursor}, // bottom-right corner
};

QPen outlinePen(Qt::PenStyle style, const QBrush &brush)
{
    return QPen(brush, 1.0, style, Qt::SquareCap, Qt::BevelJoin);
}

} // namespace

RectTracker::RectTracker(QWidget *parent) : QWidget(parent)
{
    // Without tracking, moves arrive only while a button is held, and hover() could not change the
    // pointer over a handle.
    setMouseTracking(true);
}

void RectTracker::setTrackRect(const QRect &rect)
{
    move(rect.topLeft());
    resize(rect.width(), rect.height());
    updateHandles();
}

void RectTracker::updateHandles()
{
    const int w = width();
    const int h = height();
    const int s = handleSize;
    // With width 101 and handle size 9 this is 50 - 4 = 46, so the handle covers 46 to 54 around
    // the middle pixel 50.
    const int centreX = w / 2 - s / 2;
    const int middleY = h / 2 - s / 2;
    const QPoint corners[8] = {{0, 0},           {centreX, 0}, {w - s, 0},       {0, middleY},
                               {w - s, middleY}, {0, h - s},   {centreX, h - s}, {w - s, h - s}};
    for (size_t i = 0; i < handles.size(); ++i)
        handles[i] = QRect(corners[i], QSize(s, s));
}

int RectTracker::handleAt(const QPoint &point) const
{
    // Where handles overlap on a small rectangle, the lowest index wins. With handle size 0 the
    // rectangles are empty and nothing is hit.
    for (size_t i = 0; i < handles.size(); ++i) {
        if (handles[i].contains(point))
            return int(i);
    }
    return -1;
}

void RectTracker::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    activeHandle = handleAt(event->pos());
    if (activeHandle == -1) {
        // Not on a handle: the scroll area underneath pans instead.
        event->ignore();
        return;
    }
    oldRect = QRect(pos(), size());
    setCursor(handleRoles[activeHandle].shape);
}

void RectTracker::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || activeHandle == -1) {
        event->ignore();
        return;
    }
    activeHandle = -1;
    const QRect rect = QRect(pos(), pos() + QPoint(width() - 1, height() - 1)).normalized();
    move(rect.topLeft());
    resize(rect.size());
    updateHandles();
    // Sent once the new geometry is in place, so a slot can compare it with oldRect. A click on a
    // handle without a move sends it too.
    emit rectChanged(oldRect);
    unsetCursor();
}

void RectTracker::mouseMoveEvent(QMouseEvent *event)
{
    // The drag point is taken in the parent's coordinates, because dragging a left or top edge
    // moves the widget and its own coordinates with it.
    if (!(event->buttons() & Qt::LeftButton))
        hover(event);
    else if (activeHandle == -1)
        event->ignore();
    else
        dragActiveHandle(mapToParent(event->pos()));
}

void RectTracker::hover(QMouseEvent *event)
{
    const int index = handleAt(event->pos());
    if (index != -1) {
        setCursor(handleRoles[index].shape);
    } else {
        unsetCursor();
        event->ignore();
    }
}

void RectTracker::dragActiveHandle(const QPoint &point)
{
    // Free resizing: no clamping and no minimum; an edge dragged past the opposite one
    // leaves an empty tracker that the release turns back into a valid rectangle.
    int left = x();
    int top = y();
    // QRect edges are inclusive: at x 10 with width 50, right is 59. Dragging the left edge to 20
    // leaves right at 59 and gives width 40.
    int right = left + width() - 1;
    int bottom = top + height() - 1;
    const HandleRole &role = handleRoles[activeHandle];
    if (role.left)
        left = point.x();
    if (role.right)
        right = point.x();
    if (role.top)
        top = point.y();
    if (role.bottom)
        bottom = point.y();
    move(left, top);
    resize(right - left + 1, bottom - top + 1);
    updateHandles();
}

void RectTracker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A one-pixel pen draws the right and bottom lines one pixel beyond the given size, so the
    // size is reduced to keep them inside the widget.
    const QRect outline(0, 0, width() - 1, height() - 1);
    const QPen whiteLine = outlinePen(Qt::SolidLine, QBrush(Qt::white));
    painter.setPen(whiteLine);
    painter.drawRect(outline);
    // Black dashes over the solid white line keep the outline visible on dark and light images
    // alike.
    painter.setPen(outlinePen(Qt::DashLine, QBrush(Qt::black)));
    painter.drawRect(outline);

    const QBrush shade(QColor(0, 0, 0, 127));
    painter.setBrush(shade);
    painter.setPen(whiteLine);
    for (const QRect &handle : handles) {
        painter.fillRect(handle, shade);
        painter.drawRect(handle);
    }
}
