/*
 * Describes a pyramidal TIFF without decoding pixels: open walks the directories in file order,
 * checks them through readLevel and records their sizes, then goes back to the first for the
 * colour profile. Its handle is closed on return, and a TiledImageReader opens the file again by
 * name. levelForZoom picks from the levels recorded here.
 */
#include "tiles/tiledimage.h"

#include "tiles/cachefile.h"
#include "tiles/tiffhandle.h"

#include <QByteArray>
#include <QFileInfo>

#include <cmath>

namespace {

// Every level must be what the readers expect: tiled, square tiles, 8-bit RGB
// with one extra sample for the mask.
bool readLevel(TIFF *tiff, QSize *size, int *tile)
{
    uint32_t width = 0, height = 0, tileWidth = 0, tileHeight = 0;
    uint16_t bits = 0, samples = 0, photometric = 0, planar = 0;
    if (!TIFFIsTiled(tiff) || !TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) ||
        !TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth) ||
        !TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileHeight))
        return false;
    // Absent tags read as the TIFF defaults, 1 bit and 1 sample, so a file that leaves them out
    // fails the test below.
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric))
        return false;
    if (bits != 8 || samples != 4 || photometric != PHOTOMETRIC_RGB ||
        planar != PLANARCONFIG_CONTIG || tileWidth != tileHeight || tileWidth == 0 || width == 0 ||
        height == 0 || width > uint32_t(INT_MAX) || height > uint32_t(INT_MAX))
        return false;
    *size = QSize(int(width), int(height));
    *tile = int(tileWidth);
    return true;
}

} // namespace

std::shared_ptr<TiledImage> TiledImage::open(const QString &fileName,
                                             std::unique_ptr<CacheFile> owner)
{
    std::shared_ptr<TiledImage> image(new TiledImage);
    image->path = fileName;
    // The owner moves in before anything can fail, so an unusable file goes with the image. The
    // handle below is declared later and therefore closes first.
    image->owner = std::move(owner);
    const TiffHandle tiff = openTiff(fileName, "rO");
    if (!tiff)
        return nullptr;
    do {
        QSize size;
        int tile = 0;
        if (!readLevel(tiff.get(), &size, &tile))
            return nullptr;
        // Each level must be the one before halved: the viewer and the writers
        // take level n for a reduction by 2^n.
        if (!image->levels.isEmpty()) {
            // After 1001 x 501 must come 501 x 251. A directory of another size ends the pyramid
            // and keeps the levels found so far, whereas one that readLevel refuses makes the
            // whole open fail.
            const QSize previous = image->levels.last();
            if (tile != image->tile ||
                size != QSize((previous.width() + 1) / 2, (previous.height() + 1) / 2))
                break;
        }
        image->tile = tile;
        image->levels.append(size);
    } while (TIFFReadDirectory(tiff.get()));

    TIFFSetDirectory(tiff.get(), 0);
    uint32_t profileBytes = 0;
    void *profile = nullptr;
    if (TIFFGetField(tiff.get(), TIFFTAG_ICCPROFILE, &profileBytes, &profile) && profile)
        image->space = QColorSpace::fromIccProfile(
            QByteArray(static_cast<const char *>(profile), int(profileBytes)));
    return image;
}

TiledImage::~TiledImage() = default;

int TiledImage::levelForZoom(double zoom) const
{
    if (zoom >= 1.0 || zoom <= 0.0)
        return 0;
    // The small addend keeps a logarithm rounded to just under a whole number from losing a level.
    // Zoom 0.25 gives log2(4) = 2, so level 2; zoom 0.3 gives 1.74, so level 1.
    const int level = int(std::floor(std::log2(1.0 / zoom) + 1e-9));
    return qBound(0, level, levelCount() - 1);
}

qint64 TiledImage::fileBytes() const
{
    return QFileInfo(path).size();
}
