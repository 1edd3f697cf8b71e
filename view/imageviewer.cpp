#include "view/imageviewer.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyleOption>
#include <QtMath>

#include <cmath>

namespace {

// Half the room left beside the scaled image on one axis, or 0 when the image fills it.
// Single precision throughout: painting and both conversions must agree on it.
float centringOffset(int widgetSide, int imageSide, float zoom)
{
    const float scaled = float(imageSide) * zoom;
    const float side = float(widgetSide);
    return side > scaled ? (side - scaled) * 0.5f : 0.0f;
}

// Which source pixel each widget pixel shows along one axis. When the raster engine
// scales a whole image without smoothing, it rounds the scaled side to whole pixels and
// walks the source in 16.16 fixed point with a truncated step, starting half a widget
// pixel in. A part drawn with a source rectangle built from that same step and start
// shows exactly the pixels a full draw would, whichever part a paint event exposes, so
// neither scrolling nor partial repaints leave seams.
class AxisSampling
{
public:
    AxisSampling(int imageSide, float zoom)
        : side(imageSide), extent(qRound(qreal(imageSide) * qreal(zoom)))
    {
        if (extent <= 0)
            return;
        const qreal ratio = qreal(side) / qreal(extent);
        step = qint64(0x10000 * ratio);
        // The engine rounds the half-pixel start with the exact ratio; a part's start
        // is rounded with the truncated step, which can fall one unit short.
        bias = qCeil(qreal(0.5) * ratio * 0x10000) - qCeil(qreal(0.5) * qreal(step));
    }

    // Widget pixels the scaled image covers on this axis.
    int scaledSide() const { return extent; }

    // How many of `count` widget pixels, starting `from` pixels past the image's first,
    // can be drawn without the source range running past the image's last pixel.
    int drawable(int from, int count) const
    {
        const qint64 room = qint64(side) * 0x10000 - bias - from * step;
        return int(qMin<qint64>(count, room / step));
    }

    qreal sourceStart(int from) const { return qreal(from * step + bias) / 0x10000; }
    qreal sourceLength(int count) const { return qreal(count * step) / 0x10000; }

private:
    qint64 side;
    int extent;
    qint64 step = 0;
    qint64 bias = 0;
};

} // namespace

ImageViewer::ImageViewer(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StaticContents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

ImageViewer::~ImageViewer()
{
    delete m_image;
}

void ImageViewer::setImage(QImage *image)
{
    delete m_image;
    m_image = image;
    if (m_image)
        update();
}

void ImageViewer::setZoomFactor(float factor)
{
    setMinimumSize(0, 0);
    if (!m_image) {
        resize(0, 0);
        update();
        return;
    }
    m_zoomFactor = qBound(minZoom, factor, maxZoom);
    if (auto *parent = parentWidget())
        resize(parent->size());
    setMinimumSize(int(float(m_image->width()) * m_zoomFactor),
                   int(float(m_image->height()) * m_zoomFactor));
    emit zoomFactorChanged(m_zoomFactor);
    update();
}

float ImageViewer::offsetX() const
{
    return centringOffset(width(), m_image->width(), m_zoomFactor);
}

float ImageViewer::offsetY() const
{
    return centringOffset(height(), m_image->height(), m_zoomFactor);
}

QPoint ImageViewer::mapFromImage(const QPoint &point) const
{
    if (!m_image)
        return QPoint(0, 0);
    const float x = float(point.x()) * m_zoomFactor + offsetX();
    const float y = float(point.y()) * m_zoomFactor + offsetY();
    return QPoint(int(std::ceil(x)), int(std::ceil(y)));
}

QRect ImageViewer::mapFromImage(const QRect &rect) const
{
    return QRect(mapFromImage(rect.topLeft()), mapFromImage(rect.bottomRight()));
}

QPoint ImageViewer::mapToImage(const QPoint &point) const
{
    if (!m_image)
        return QPoint(0, 0);
    int x = int((float(point.x()) - offsetX()) / m_zoomFactor);
    int y = int((float(point.y()) - offsetY()) / m_zoomFactor);
    if (x > m_image->width() - 1)
        x = m_image->width() - 1;
    else if (x < 0)
        x = 0;
    if (y > m_image->height() - 1)
        y = m_image->height() - 1;
    else if (y < 0)
        y = 0;
    return QPoint(x, y);
}

QRect ImageViewer::mapToImage(const QRect &rect) const
{
    return QRect(mapToImage(rect.topLeft()), mapToImage(rect.bottomRight()));
}

void ImageViewer::paintEvent(QPaintEvent *event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    if (!m_image)
        return;

    const float ox = offsetX();
    const float oy = offsetY();
    const QPoint origin{int(ox), int(oy)};
    // Big panoramas: only the exposed parts are scaled, never the whole image.
    for (const QRect &exposed : event->region())
        drawImagePart(painter, exposed, origin);
    if (ox > 0.0f || oy > 0.0f)
        drawFrame(painter, origin);
}

void ImageViewer::drawImagePart(QPainter &painter, const QRect &exposed, const QPoint &origin) const
{
    const AxisSampling columns(m_image->width(), m_zoomFactor);
    const AxisSampling rows(m_image->height(), m_zoomFactor);
    QRect target = exposed & QRect(origin.x(), origin.y(), columns.scaledSide(), rows.scaledSide());
    if (target.isEmpty())
        return;
    const int fromX = target.left() - origin.x();
    const int fromY = target.top() - origin.y();
    target.setWidth(columns.drawable(fromX, target.width()));
    target.setHeight(rows.drawable(fromY, target.height()));
    if (target.isEmpty())
        return;

    const QRectF source(columns.sourceStart(fromX), rows.sourceStart(fromY),
                        columns.sourceLength(target.width()), rows.sourceLength(target.height()));
    // A plain rectangle clip keeps the engine on its direct scaling path even when the
    // exposed region is made of several rectangles.
    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    painter.drawImage(QRectF(target), *m_image, source);
    painter.restore();
}

void ImageViewer::drawFrame(QPainter &painter, const QPoint &origin) const
{
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(origin.x() - 1, origin.y() - 1,
                     int(float(m_image->width()) * m_zoomFactor + 1.0f),
                     int(float(m_image->height()) * m_zoomFactor + 1.0f));
}

void ImageViewer::resizeEvent(QResizeEvent *)
{
    update();
}
