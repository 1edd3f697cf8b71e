/*
 * Wraps either kind of panorama in one read function taking rectangles relative to the panorama's
 * own top left corner.
 */
#include "tiles/regionsource.h"

#include "tiles/tiledimagereader.h"

RegionSource RegionSource::of(const QImage &image)
{
    RegionSource source;
    source.size = image.size();
    source.colorSpace = image.colorSpace();
    source.read = [&image](const QRect &rect) {
        return image.copy(rect).convertToFormat(QImage::Format_RGB32);
    };
    return source;
}

RegionSource RegionSource::of(const TiledPanorama &panorama)
{
    RegionSource source;
    source.size = panorama.size();
    source.colorSpace = panorama.image()->colorSpace();
    // Shared, because std::function needs a copyable callable; the copies use one reader.
    const auto reader = std::make_shared<TiledImageReader>(panorama.image());
    const QPoint corner = panorama.frame().topLeft();
    // The frame's corner turns panorama coordinates into those of the underlying image, read at
    // level 0.
    source.read = [reader, corner](const QRect &rect) {
        return reader->read(0, rect.translated(corner));
    };
    return source;
}
