#ifndef LUMIVANE_TILEDPANORAMA_H
#define LUMIVANE_TILEDPANORAMA_H

#include "tiles/tiledimage.h"

#include <QRect>

#include <memory>

// What the window shows of a tiled image: the whole of it after a stitch, the
// part inside a crop after Crop, which costs no copy of the pixels. Positions in
// it are the frame's own, with (0, 0) at the frame's corner.
class TiledPanorama
{
public:
    TiledPanorama() = default;
    explicit TiledPanorama(std::shared_ptr<const TiledImage> image)
        : tiled(std::move(image)), area(tiled ? QRect(QPoint(0, 0), tiled->size()) : QRect())
    {}

    bool isNull() const { return !tiled; }
    const std::shared_ptr<const TiledImage> &image() const { return tiled; }
    // The part of the image shown, in the image's full-size pixels.
    QRect frame() const { return area; }
    QSize size() const { return area.size(); }
    int width() const { return area.width(); }
    int height() const { return area.height(); }
    QRect rect() const { return QRect(QPoint(0, 0), area.size()); }

    // The part inside rect (in this panorama's positions, clipped to it).
    TiledPanorama cropped(const QRect &rect) const
    {
        TiledPanorama part(*this);
        part.area = rect.translated(area.topLeft()) & area;
        return part;
    }

private:
    std::shared_ptr<const TiledImage> tiled;
    QRect area;
};

#endif // LUMIVANE_TILEDPANORAMA_H
