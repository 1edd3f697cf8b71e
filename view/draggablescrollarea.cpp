#include "view/draggablescrollarea.h"

#include <QMouseEvent>
#include <QScrollBar>

DraggableScrollArea::DraggableScrollArea(QWidget *parent) : QScrollArea(parent), lastPos(0, 0)
{
    setMouseTracking(true);
}

void DraggableScrollArea::mousePressEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    showGrabPointer();
    lastPos = event->pos();
}

void DraggableScrollArea::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && widget())
        widget()->unsetCursor();
}

void DraggableScrollArea::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    showGrabPointer();
    // Viewport positions stay put while the content scrolls, so the difference between
    // two events is the pointer's own travel.
    const QPoint p = event->pos();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + lastPos.x() - p.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() + lastPos.y() - p.y());
    lastPos = p;
}

void DraggableScrollArea::showGrabPointer()
{
    // The content carries the pointer, so the hand shows wherever the drag goes on it.
    if (widget())
        widget()->setCursor(Qt::OpenHandCursor);
}
