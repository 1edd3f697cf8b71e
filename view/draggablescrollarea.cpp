#include "view/draggablescrollarea.h"

#include <QMouseEvent>

DraggableScrollArea::DraggableScrollArea(QWidget *parent) : QScrollArea(parent), lastPos(0, 0)
{
    setMouseTracking(true);
}

void DraggableScrollArea::mousePressEvent(QMouseEvent *event)
{
    Q_UNUSED(event)
}

void DraggableScrollArea::mouseReleaseEvent(QMouseEvent *event)
{
    Q_UNUSED(event)
}

void DraggableScrollArea::mouseMoveEvent(QMouseEvent *event)
{
    Q_UNUSED(event)
}
