#include "view/imageviewer.h"

#include "view/tilecache.h"
#include "view/tilepainter.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyleOption>
#include <QVector>
#include <QWheelEvent>

#include <algorithm>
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

// Which source pixel each widget pixel shows along one axis: the pixel the raster engine
// picks when it scales the whole image without smoothing. It measures the scaled side from
// the painted origin, steps through the source in 16.16 fixed point by a truncated step and
// samples each widget pixel at its centre. Computing that choice per widget pixel, instead
// of asking the engine to scale a part, keeps every pixel identical whichever part of the
// widget a paint event exposes, so partial repaints leave no seams.
class AxisSampling
{
public:
    AxisSampling(int origin, int imageSide, float zoom) : origin(origin), side(imageSide)
    {
        const qreal far = qreal(imageSide) * qreal(zoom) + qreal(origin);
        const qreal scaled = far - qreal(origin);
        pastEnd = qRound(far);
        if (scaled > 0)
            step = qint64(0x10000 / (scaled / qreal(imageSide)));
    }

    // The first widget coordinate past the scaled image.
    int end() const { return pastEnd; }

    int sourceOf(int widgetPos) const
    {
        const qint64 fixed = qint64(std::ceil((widgetPos - origin + 0.5) * qreal(step))) - 1;
        return int(qBound<qint64>(0, fixed >> 16, side - 1));
    }

private:
    int origin;
    int side;
    int pastEnd = 0;
    qint64 step = 0;
};

// Rows scaled per drawn band: bounds the scratch memory of one paint to about 1 MB.
constexpr int bandPixels = 1 << 18;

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

// Without an image the viewer must neither keep the old pixels on screen nor hold
// the scroll area open at the old image's scaled size. A new image keeps the size
// until the next zoom, so a crop shows centred where the whole image was.
void ImageViewer::setImage(QImage *image)
{
    delete m_image;
    m_image = image;
    dropTiles();
    if (!m_image)
        setMinimumSize(0, 0);
    update();
}

void ImageViewer::dropTiles()
{
    m_tiled = TiledPanorama();
    delete m_tiles;
    m_tiles = nullptr;
}

QImage *ImageViewer::takeImage()
{
    QImage *image = m_image;
    m_image = nullptr;
    setMinimumSize(0, 0);
    update();
    return image;
}

// A crop shows another part of the same tiled image: the tiles read so far serve it.
void ImageViewer::setTiledPanorama(const TiledPanorama &panorama)
{
    delete m_image;
    m_image = nullptr;
    if (m_tiled.image() != panorama.image())
        dropTiles();
    m_tiled = panorama;
    if (!m_tiled.isNull() && !m_tiles) {
        m_tiles = new TileCache(m_tiled.image(), tileCacheBytes, this);
        connect(m_tiles, &TileCache::tileArrived, this, QOverload<>::of(&QWidget::update));
    }
    if (!hasImage())
        setMinimumSize(0, 0);
    update();
}

QSize ImageViewer::imageSize() const
{
    if (m_image)
        return m_image->size();
    return m_tiled.size();
}

int ImageViewer::tilesPending() const
{
    return m_tiles && !m_tiled.isNull() ? m_tiles->pending() : 0;
}

void ImageViewer::setZoomFactor(float factor)
{
    setMinimumSize(0, 0);
    if (!hasImage()) {
        resize(0, 0);
        update();
        return;
    }
    m_zoomFactor = qBound(lowestZoom(), factor, highestZoom());
    if (auto *parent = parentWidget())
        resize(parent->size());
    setMinimumSize(int(float(imageSize().width()) * m_zoomFactor),
                   int(float(imageSize().height()) * m_zoomFactor));
    emit zoomFactorChanged(m_zoomFactor);
    update();
}

float ImageViewer::lowestZoom() const
{
    if (!hasImage())
        return minZoom;
    const int longest = qMax(imageSize().width(), imageSize().height());
    return qMin(minZoom, float(smallestSide) / float(qMax(1, longest)));
}

// A widget cannot be larger than QWIDGETSIZE_MAX: a panorama of a million pixels
// across stops short of 16 times.
float ImageViewer::highestZoom() const
{
    if (!hasImage())
        return maxZoom;
    const int longest = qMax(1, qMax(imageSize().width(), imageSize().height()));
    return qMax(1.0f, qMin(maxZoom, float(QWIDGETSIZE_MAX / 2) / float(longest)));
}

float ImageViewer::offsetX() const
{
    return centringOffset(width(), imageSize().width(), m_zoomFactor);
}

float ImageViewer::offsetY() const
{
    return centringOffset(height(), imageSize().height(), m_zoomFactor);
}

QPoint ImageViewer::mapFromImage(const QPoint &point) const
{
    if (!hasImage())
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
    if (!hasImage())
        return QPoint(0, 0);
    const QSize size = imageSize();
    int x = int((float(point.x()) - offsetX()) / m_zoomFactor);
    int y = int((float(point.y()) - offsetY()) / m_zoomFactor);
    if (x > size.width() - 1)
        x = size.width() - 1;
    else if (x < 0)
        x = 0;
    if (y > size.height() - 1)
        y = size.height() - 1;
    else if (y < 0)
        y = 0;
    return QPoint(x, y);
}

QRect ImageViewer::mapToImage(const QRect &rect) const
{
    return QRect(mapToImage(rect.topLeft()), mapToImage(rect.bottomRight()));
}

QPointF ImageViewer::imagePointAt(const QPointF &point) const
{
    if (!hasImage())
        return QPointF();
    return QPointF((point.x() - qreal(offsetX())) / qreal(m_zoomFactor),
                   (point.y() - qreal(offsetY())) / qreal(m_zoomFactor));
}

QPointF ImageViewer::widgetPointOf(const QPointF &imagePoint) const
{
    if (!hasImage())
        return QPointF();
    return QPointF(imagePoint.x() * qreal(m_zoomFactor) + qreal(offsetX()),
                   imagePoint.y() * qreal(m_zoomFactor) + qreal(offsetY()));
}

void ImageViewer::paintEvent(QPaintEvent *event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    if (!hasImage())
        return;

    const float ox = offsetX();
    const float oy = offsetY();
    const QPoint origin{int(ox), int(oy)};
    if (m_image) {
        // Big panoramas: only the exposed parts are scaled, never the whole image.
        for (const QRect &exposed : event->region())
            drawImagePart(painter, exposed, origin);
    } else {
        paintTiles(painter, event->region(), origin);
    }
    if (ox > 0.0f || oy > 0.0f)
        drawFrame(painter, origin);
}

void ImageViewer::drawImagePart(QPainter &painter, const QRect &exposed, const QPoint &origin) const
{
    const AxisSampling columns(origin.x(), m_image->width(), m_zoomFactor);
    const AxisSampling rows(origin.y(), m_image->height(), m_zoomFactor);
    const QRect target = exposed & QRect(origin, QPoint(columns.end() - 1, rows.end() - 1));
    if (target.isEmpty())
        return;
    // Reduced, the engine's own scaled draw samples faster than our gather (at fit on
    // a 100-megapixel panorama 8-10 ms against 13 ms); enlarged, our copy repeats
    // whole rows and wins by four to five times.
    if (m_image->depth() != 32 || m_zoomFactor < 1.0f) {
        drawScaledWhole(painter, target, origin);
        return;
    }

    QVector<int> sourceColumn(target.width());
    for (int i = 0; i < target.width(); ++i)
        sourceColumn[i] = columns.sourceOf(target.left() + i);
    const int firstRow = rows.sourceOf(target.top());
    const bool oneToOne = sourceColumn.last() - sourceColumn.first() == target.width() - 1 &&
                          rows.sourceOf(target.bottom()) - firstRow == target.height() - 1;
    if (oneToOne) {
        // Normal size: the exposed part is a plain copy of the source.
        painter.drawImage(target.topLeft(), *m_image,
                          QRect(sourceColumn.first(), firstRow, target.width(), target.height()));
        return;
    }

    QImage band(target.width(), qMin(target.height(), qMax(1, bandPixels / target.width())),
                m_image->format());
    for (int top = target.top(); top <= target.bottom(); top += band.height()) {
        const int lines = qMin(band.height(), target.bottom() + 1 - top);
        int previousRow = -1;
        for (int line = 0; line < lines; ++line) {
            const int row = rows.sourceOf(top + line);
            auto *out = reinterpret_cast<quint32 *>(band.scanLine(line));
            if (row == previousRow) {
                // Magnified: neighbouring widget rows repeat one source row.
                std::copy_n(reinterpret_cast<const quint32 *>(band.constScanLine(line - 1)),
                            target.width(), out);
                continue;
            }
            const auto *in = reinterpret_cast<const quint32 *>(m_image->constScanLine(row));
            for (int i = 0; i < target.width(); ++i)
                out[i] = in[sourceColumn[i]];
            previousRow = row;
        }
        painter.drawImage(QPoint(target.left(), top), band, QRect(0, 0, target.width(), lines));
    }
}

void ImageViewer::drawScaledWhole(QPainter &painter, const QRect &target,
                                  const QPoint &origin) const
{
    // The engine scales the whole image, limited to the exposed part by the clip.
    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    painter.translate(origin);
    painter.scale(m_zoomFactor, m_zoomFactor);
    painter.drawImage(0, 0, *m_image);
    painter.restore();
}

// Paints what is in and asks for the rest of the visible part, and a tile beyond
// it on every side, so that a short pan finds its tiles read already.
void ImageViewer::paintTiles(QPainter &painter, const QRegion &exposed, const QPoint &origin)
{
    const TilePainter tiles(*m_tiles, m_tiled, m_zoomFactor, origin);
    for (const QRect &rect : exposed)
        tiles.paint(painter, rect);
    const QRect visible = visibleRegion().boundingRect();
    const int margin = m_tiled.image()->tileSize();
    QVector<TileCache::Key> wanted = tiles.tilesUnder(visible);
    for (const TileCache::Key &key :
         tiles.tilesUnder(visible.adjusted(-margin, -margin, margin, margin)))
        if (!wanted.contains(key))
            wanted.append(key);
    m_tiles->request(wanted);
}

void ImageViewer::drawFrame(QPainter &painter, const QPoint &origin) const
{
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(origin.x() - 1, origin.y() - 1,
                     int(float(imageSize().width()) * m_zoomFactor + 1.0f),
                     int(float(imageSize().height()) * m_zoomFactor + 1.0f));
}

void ImageViewer::resizeEvent(QResizeEvent *)
{
    update();
    emit resized();
}

void ImageViewer::wheelEvent(QWheelEvent *event)
{
    // The plain wheel goes on to the scroll area, which scrolls.
    if (!(event->modifiers() & Qt::ControlModifier)) {
        event->ignore();
        return;
    }
    // Ctrl+wheel never scrolls (the scroll bars would page); it zooms when there is
    // something to zoom.
    event->accept();
    if (hasImage() && event->angleDelta().y() != 0)
        emit wheelZoomRequested(event->angleDelta().y(), event->position());
}
