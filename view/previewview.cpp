#include "view/previewview.h"

#include "stitching/model/orientationedits.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

PreviewView::PreviewView(QWidget *parent) : QWidget(parent), renderer(new PreviewRenderer(this))
{
    setMouseTracking(false);
    setCursor(Qt::OpenHandCursor);
    connect(renderer, &PreviewRenderer::frameReady, this, &PreviewView::showFrame);
}

void PreviewView::setPreview(std::shared_ptr<const PanoramaPreview> newPreview)
{
    preview = std::move(newPreview);
    renderer->setPreview(preview);
    // A frame of another preview is no frame of this one.
    showFrame(PanoramaPreview::Frame());
    redraw();
}

void PreviewView::setProjection(const PanoramaProjection &projection)
{
    shown = projection;
    // Within a drag the frame stays, so the panorama moves under the pointer
    // instead of the canvas jumping to fit every step.
    if (dragging && preview) {
        renderer->requestIn(pressFrame.reprojected(shown));
        return;
    }
    redraw();
}

bool PreviewView::upToDate() const
{
    return renderer->idle();
}

void PreviewView::showFrame(const PanoramaPreview::Frame &frame)
{
    current = frame;
    update();
    emit frameChanged();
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

// The frame shown stays until the new one is drawn.
void PreviewView::redraw()
{
    if (!preview || preview->isNull() || width() < 2 || height() < 2) {
        if (current.geometry.isValid() || !current.image.isNull())
            showFrame(PanoramaPreview::Frame());
        return;
    }
    renderer->requestFit(shown, size());
}

QSize PreviewView::appliedSize() const
{
    return preview && current.geometry.isValid() ? preview->fullSize(current.geometry) : QSize();
}

QPointF PreviewView::rollCentre() const
{
    const PanoramaGeometry &geometry = dragging ? pressFrame : current.geometry;
    if (!geometry.isValid())
        return QRectF(rect()).center();
    const cv::Point2d centre =
        OrientationEdits::rollCentre(dragging ? geometry.reprojected(pressProjection) : geometry);
    return QPointF(centre.x, centre.y) + imageOrigin();
}

cv::Point2d PreviewView::imagePoint(const QPoint &widgetPoint) const
{
    const QPoint p = widgetPoint - imageOrigin();
    return cv::Point2d(p.x(), p.y());
}

void PreviewView::paintEvent(QPaintEvent *)
{
    // The style sheet's background, as the viewer has it, around the frame only:
    // tiling the texture under a frame that covers it cost as much as the frame.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    const QRect image(imageOrigin(), current.image.size());
    painter.setClipRegion(QRegion(rect()).subtracted(image));
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    painter.setClipping(false);
    if (!current.image.isNull())
        painter.drawImage(image.topLeft(), current.image);
    if (pressed && rolling) {
        paintRollCentre(painter);
    } else if (pressed && straightenMode) {
        painter.setPen(QPen(Qt::yellow, 2));
        painter.drawLine(pressAt, pointerAt);
    }
}

// A small cross on the centre the roll turns about, and the pointer's arm to it.
void PreviewView::paintRollCentre(QPainter &painter) const
{
    const QPointF centre = rollCentre();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::yellow, 1, Qt::DashLine));
    painter.drawLine(centre, pointerAt);
    painter.setPen(QPen(Qt::yellow, 2));
    painter.drawLine(centre - QPointF(8, 0), centre + QPointF(8, 0));
    painter.drawLine(centre - QPointF(0, 8), centre + QPointF(0, 8));
}

void PreviewView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    redraw();
}

void PreviewView::mousePressEvent(QMouseEvent *event)
{
    const bool left = event->button() == Qt::LeftButton;
    if ((!left && event->button() != Qt::RightButton) || !current.geometry.isValid() || pressed)
        return;
    pressed = true;
    pressButton = event->button();
    rolling = !left || (event->modifiers() & Qt::ShiftModifier);
    pressAt = pointerAt = event->pos();
    pressFrame = current.geometry;
    pressProjection = shown;
    if (rolling)
        update();
    else if (!straightenMode)
        setCursor(Qt::ClosedHandCursor);
}

void PreviewView::mouseMoveEvent(QMouseEvent *event)
{
    if (!pressed)
        return;
    pointerAt = event->pos();
    if (straightenMode && !rolling) {
        update();
        return;
    }
    dragging = true;
    const PanoramaGeometry frame = pressFrame.reprojected(pressProjection);
    const cv::Point2d from = imagePoint(pressAt), to = imagePoint(pointerAt);
    emit projectionEdited(rolling ? OrientationEdits::rolled(frame, from, to)
                                  : OrientationEdits::dragged(frame, from, to));
}

void PreviewView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!pressed || event->button() != pressButton)
        return;
    pressed = false;
    pointerAt = event->pos();
    if (straightenMode && !rolling) {
        update();
        // A click is no line.
        if ((pointerAt - pressAt).manhattanLength() >= 8)
            emit projectionEdited(OrientationEdits::straightened(
                current.geometry, imagePoint(pressAt), imagePoint(pointerAt)));
        emit straightened();
        return;
    }
    rolling = false;
    setCursor(straightenMode ? Qt::CrossCursor : Qt::OpenHandCursor);
    if (dragging) {
        dragging = false;
        // The drag has ended: the whole panorama fits the view again.
        redraw();
    } else {
        update();
    }
}
