#ifndef LUMIVANE_TILEPAINTER_H
#define LUMIVANE_TILEPAINTER_H

#include "tiles/tiledpanorama.h"
#include "view/tilecache.h"

#include <QPoint>
#include <QRect>
#include <QVector>

class QPainter;

// Paints a tiled panorama at a zoom from the tiles a TileCache holds: each tile
// of the level that fits the zoom, or, until it is in, the part of a coarser tile
// that covers it, scaled up. Tiles meet on whole widget pixels, so none leaves a
// gap or overlaps its neighbour; at 100 % each pixel is the panorama's own.
class TilePainter
{
public:
    // origin: where the panorama's top-left corner lies in widget coordinates.
    TilePainter(const TileCache &cache, const TiledPanorama &panorama, float zoom, QPoint origin);

    int level() const { return paintLevel; }
    void paint(QPainter &painter, const QRect &exposed) const;
    // The tiles of the paint level under a widget rectangle, from its middle out.
    QVector<TileCache::Key> tilesUnder(const QRect &widgetRect) const;

private:
    // The panorama's full-size pixels under a widget rectangle, within the frame.
    QRect imageRectUnder(const QRect &widgetRect) const;
    // The widget rectangle showing a rectangle of full-size pixels.
    QRect widgetRectOf(const QRect &imageRect) const;
    int widgetX(int imageX) const;
    int widgetY(int imageY) const;
    void drawTile(QPainter &painter, const TileCache::Key &key, const QRect &area) const;

    const TileCache &cache;
    TiledPanorama panorama;
    double zoom;
    QPoint origin;
    int paintLevel;
    int tile;
};

#endif // LUMIVANE_TILEPAINTER_H
