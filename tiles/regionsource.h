#ifndef LUMIVANE_REGIONSOURCE_H
#define LUMIVANE_REGIONSOURCE_H

#include "tiles/tiledpanorama.h"

#include <QColorSpace>
#include <QImage>
#include <QRect>

#include <functional>

// The pixels a writer takes a part at a time, from a panorama in memory or a
// tiled one, so that neither is ever copied whole.
struct RegionSource
{
    QSize size;
    QColorSpace colorSpace;
    // Format_RGB32; null when it cannot be read. Called from one thread at a time.
    std::function<QImage(const QRect &)> read;

    // The image must outlive the source.
    static RegionSource of(const QImage &image);
    static RegionSource of(const TiledPanorama &panorama);
};

// Told the share of a write done, from 0 to 1; false stops the write.
using WriteProgress = std::function<bool(double fraction)>;

#endif // LUMIVANE_REGIONSOURCE_H
