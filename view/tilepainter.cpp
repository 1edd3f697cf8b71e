/*
 * Converts between widget pixels and the panorama's full-size pixels, and draws the tiles under an
 * exposed rectangle. paint() lists the tiles of the paint level, cuts each to the frame and has
 * drawTile() find an image for it. It uses only what the cache already holds and requests nothing.
 */
#include "view/tilepainter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

// The cache is held by reference and must outlive the painter. Level, zoom and origin are fixed
// here, so a change of view needs a new painter.
TilePainter::TilePainter(const TileCache &cache, const TiledPanorama &panorama, float zoom,
                         QPoint origin)
    : cache(cache), panorama(panorama), zoom(double(zoom)), origin(origin),
      paintLevel(cache.image().levelForZoom(double(zoom))), tile(cache.image().tileSize())
{}

int TilePainter::widgetX(int imageX) const
{
    // Floor of the value plus a half rounds the same way on both sides of zero, where a plain cast
    // would truncate towards it.
    return origin.x() + int(std::floor((imageX - panorama.frame().left()) * zoom + 0.5));
}

int TilePainter::widgetY(int imageY) const
{
    return origin.y() + int(std::floor((imageY - panorama.frame().top()) * zoom + 0.5));
}

QRect TilePainter::widgetRectOf(const QRect &imageRect) const
{
    // The right edge is one less than where the next image pixel starts, so neighbours share a
    // boundary. At zoom 0.25, with frame and origin at 0, columns 0 to 9 fill widget pixels 0 to 2
    // and column 10 starts at 3.
    return QRect(QPoint(widgetX(imageRect.left()), widgetY(imageRect.top())),
                 QPoint(widgetX(imageRect.right() + 1) - 1, widgetY(imageRect.bottom() + 1) - 1));
}

QRect TilePainter::imageRectUnder(const QRect &widgetRect) const
{
    const QRect frame = panorama.frame();
    const auto imageX = [&](int x) { return frame.left() + (x - origin.x()) / zoom; };
    const auto imageY = [&](int y) { return frame.top() + (y - origin.y()) / zoom; };
    // Rounded outwards to take in partly covered pixels: at zoom 2, widget pixels 3 to 4 span 1.5
    // to 2.5 and give image pixels 1 to 2.
    const int left = int(std::floor(imageX(widgetRect.left())));
    const int top = int(std::floor(imageY(widgetRect.top())));
    const int right = int(std::ceil(imageX(widgetRect.right() + 1)));
    const int bottom = int(std::ceil(imageY(widgetRect.bottom() + 1)));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) & frame;
}

QVector<TileCache::Key> TilePainter::tilesUnder(const QRect &widgetRect) const
{
    QVector<TileCache::Key> keys;
    const QRect area = imageRectUnder(widgetRect);
    if (area.isEmpty())
        return keys;
    // With tile size 256 at level 2 this is 1024, so an area from 1000 to 3000 touches columns 0
    // to 2.
    const int span = tile << paintLevel; // full-size pixels across one tile
    for (int row = area.top() / span; row <= area.bottom() / span; ++row)
        for (int column = area.left() / span; column <= area.right() / span; ++column)
            keys.append(TileCache::Key{paintLevel, column, row});
    const QPointF middle = QRectF(area).center() / span;
    // Distances are in tiles, from each tile's centre; ties keep row order.
    std::stable_sort(keys.begin(), keys.end(), [&](const auto &a, const auto &b) {
        const auto distance = [&](const TileCache::Key &k) {
            return std::hypot(k.column + 0.5 - middle.x(), k.row + 0.5 - middle.y());
        };
        return distance(a) < distance(b);
    });
    return keys;
}

void TilePainter::paint(QPainter &painter, const QRect &exposed) const
{
    for (const TileCache::Key &key : tilesUnder(exposed)) {
        const int span = tile << paintLevel;
        const QRect area = QRect(key.column * span, key.row * span, span, span) & panorama.frame();
        drawTile(painter, key, area);
    }
}

// area: the full-size pixels of the tile to draw, within the frame. The first
// level from the paint level up whose tile covering them is in draws them.
void TilePainter::drawTile(QPainter &painter, const TileCache::Key &key, const QRect &area) const
{
    // Empty when the area is too small to reach a widget pixel of its own.
    const QRect target = widgetRectOf(area);
    if (target.isEmpty())
        return;
    for (int level = key.level; level < cache.image().levelCount(); ++level) {
        const int shift = level - key.level;
        const TileCache::Key cover{level, key.column >> shift, key.row >> shift};
        const QImage *image = cache.tile(cover);
        if (!image)
            continue;
        // Source coordinates are pixels of the covering tile. For column 5 of level 0 with tile
        // size 256, the cover at level 2 is column 1, and the source starts at 1280 / 4 - 256 = 64
        // and is 64 wide.
        const double scale = double(1 << level);
        const QRectF source(area.left() / scale - cover.column * tile,
                            area.top() / scale - cover.row * tile, area.width() / scale,
                            area.height() / scale);
        painter.drawImage(QRectF(target), *image, source);
        return;
    }
}
