#include "view/recttracker.h"

#include <QMouseEvent>

RectTracker::RectTracker(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
}

void RectTracker::setTrackRect(const QRect &rect)
{
    move(rect.topLeft());
    resize(rect.width(), rect.height());
    updateHandles();
}

void RectTracker::updateHandles() {}

int RectTracker::handleAt(const QPoint &point) const
{
    Q_UNUSED(point)
    return -1;
}

void RectTracker::mousePressEvent(QMouseEvent *event)
{
    event->ignore();
}

void RectTracker::mouseReleaseEvent(QMouseEvent *event)
{
    event->ignore();
}

void RectTracker::mouseMoveEvent(QMouseEvent *event)
{
    event->ignore();
}

void RectTracker::paintEvent(QPaintEvent *) {}
