#ifndef LUMIVANE_IMAGEVIEWER_H
#define LUMIVANE_IMAGEVIEWER_H

#include "tiles/tiledpanorama.h"

#include <QWidget>

#include <memory>

class TileCache;

// Shows the current panorama scaled by a zoom factor, centred where the widget is
// larger than the scaled image, and converts between image and widget coordinates.
// It owns the image it shows. A panorama too large for memory is shown from its
// tiles (setTiledPanorama), read in the background, from the reduced level that
// fits the zoom.
class ImageViewer : public QWidget
{
    Q_OBJECT

public:
    // The lowest zoom for an image that shows whole at it; a larger one may go down
    // until its longer side is smallestSide pixels, so that a 360-degree panorama
    // of any width fits the window.
    static constexpr float minZoom = 0.0625f;
    static constexpr int smallestSide = 200;
    static constexpr float maxZoom = 16.0f;

    explicit ImageViewer(QWidget *parent);
    ~ImageViewer() override;

    // Deletes the image held before; a null image leaves the viewer empty.
    void setImage(QImage *image);
    // Gives up the image without deleting it: the caller owns it from now on.
    QImage *takeImage();
    // The image in memory; null without one and while a tiled panorama is shown.
    QImage *image() const { return m_image; }

    // Shows a tiled panorama in place of the image in memory, which is deleted; a
    // null one leaves the viewer empty, as setImage(nullptr) does.
    void setTiledPanorama(const TiledPanorama &panorama);
    const TiledPanorama &tiledPanorama() const { return m_tiled; }
    // Either kind of panorama.
    bool hasImage() const { return m_image || !m_tiled.isNull(); }
    QSize imageSize() const;
    QRect imageRect() const { return QRect(QPoint(0, 0), imageSize()); }
    // Tiles of the current view still being read; 0 once it is painted in full.
    int tilesPending() const;
    // The memory the decoded tiles may take.
    static constexpr qint64 tileCacheBytes = qint64(128) << 20;

    float zoomFactor() const { return m_zoomFactor; }
    // Clamped between lowestZoom() and maxZoom.
    void setZoomFactor(float factor);
    // The lowest zoom for the image shown (minZoom without one).
    float lowestZoom() const;

    QPoint mapFromImage(const QPoint &point) const;
    QRect mapFromImage(const QRect &rect) const;
    QPoint mapToImage(const QPoint &point) const;
    QRect mapToImage(const QRect &rect) const;
    // The highest zoom for the image shown: 16 where the widget can grow that large.
    float highestZoom() const;
    // The exact image position under a widget point and back, unclamped and without
    // rounding, for zooming around a point.
    QPointF imagePointAt(const QPointF &point) const;
    QPointF widgetPointOf(const QPointF &imagePoint) const;

signals:
    void zoomFactorChanged(float zoomFactor);
    // The size, and with it the centring offsets, changed. Besides zooming and window
    // resizing this happens when the scroll area shows or hides a scroll bar after a zoom.
    void resized();
    // Ctrl and the wheel turned over the image; angleDelta as the wheel reports it
    // (120 per notch), position in the viewer's coordinates.
    void wheelZoomRequested(int angleDelta, const QPointF &position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    float offsetX() const;
    float offsetY() const;
    void drawImagePart(QPainter &painter, const QRect &exposed, const QPoint &origin) const;
    void drawScaledWhole(QPainter &painter, const QRect &target, const QPoint &origin) const;
    void drawFrame(QPainter &painter, const QPoint &origin) const;
    void paintTiles(QPainter &painter, const QRegion &exposed, const QPoint &origin);
    void dropTiles();

    float m_zoomFactor = 1.0f;
    QImage *m_image = nullptr;
    TiledPanorama m_tiled;
    TileCache *m_tiles = nullptr; // child; reads m_tiled's image
};

#endif // LUMIVANE_IMAGEVIEWER_H
