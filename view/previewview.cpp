#include "view/previewview.h"

#include "stitching/model/orientationedits.h"

#include <QMouseEvent>
#include <QPainter>

PreviewView::PreviewView(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(false);
    setCursor(Qt::OpenHandCursor);
    setAutoFillBackground(true);
    QPalette dark = palette();
    dark.setColor(QPalette::Window, Qt::darkGray);
    setPalette(dark);
}

void PreviewView::setPreview(std::shared_ptr<const PanoramaPreview> newPreview)
{
    preview = std::move(newPreview);
    redraw();
}

void PreviewView::setProjection(const PanoramaProjection &projection)
{
    shown = projection;
    // Within a drag the frame stays, so the panorama moves under the pointer
    // instead of the canvas jumping to fit every step.
    if (dragging) {
        current =
            preview ? preview->render(pressFrame.reprojected(shown)) : PanoramaPreview::Frame();
        update();
        return;
    }
    redraw();
}

void PreviewView::setStraightening(bool on)
{
    straightenMode = on;
    setCursor(on ? Qt::CrossCursor : Qt::OpenHandCursor);
}

QPoint PreviewView::imageOrigin() const
{
    return QPoint((width() - current.image.width()) / 2, (height() - current.image.height()) / 2);
}

void PreviewView::redraw()
{
    if (!preview || preview->isNull() || width() < 2 || height() < 2) {
        current = PanoramaPreview::Frame();
        update();
        return;
    }
    current = preview->render(shown, size());
    update();
}

cv::Point2d PreviewView::imagePoint(const QPoint &widgetPoint) const
{
    const QPoint p = widgetPoint - imageOrigin();
    return cv::Point2d(p.x(), p.y());
}

void PreviewView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!current.image.isNull())
        painter.drawImage(imageOrigin(), current.image);
    if (pressed && straightenMode) {
        painter.setPen(QPen(Qt::yellow, 2));
        painter.drawLine(pressAt, pointerAt);
    }
}

void PreviewView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    redraw();
}

void PreviewView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !current.geometry.isValid())
        return;
    pressed = true;
    pressAt = pointerAt = event->pos();
    pressFrame = current.geometry;
    pressProjection = shown;
    if (!straightenMode)
        setCursor(Qt::ClosedHandCursor);
}

void PreviewView::mouseMoveEvent(QMouseEvent *event)
{
    if (!pressed)
        return;
    pointerAt = event->pos();
    if (straightenMode) {
        update();
        return;
    }
    dragging = true;
    emit projectionEdited(OrientationEdits::dragged(pressFrame.reprojected(pressProjection),
                                                    imagePoint(pressAt), imagePoint(pointerAt)));
}

void PreviewView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!pressed || event->button() != Qt::LeftButton)
        return;
    pressed = false;
    pointerAt = event->pos();
    if (straightenMode) {
        update();
        // A click is no line.
        if ((pointerAt - pressAt).manhattanLength() >= 8)
            emit projectionEdited(OrientationEdits::straightened(
                current.geometry, imagePoint(pressAt), imagePoint(pointerAt)));
        emit straightened();
        return;
    }
    setCursor(Qt::OpenHandCursor);
    if (dragging) {
        dragging = false;
        // The drag has ended: the whole panorama fits the view again.
        redraw();
    }
}
