/*
 * Serves a rectangle of a level by decoding the tiles under it one at a time and copying out the
 * parts wanted. read drives the work: decodeTile fills the buffer through the handle that
 * levelFile opens on first use, and tileRect gives the area a tile covers. The buffer holds a
 * single tile, so its pixels must be copied before the next decode.
 */
#include "tiles/tiledimagereader.h"

#include "tiles/tiledimage.h"

namespace {

// From the file's R, G, B, A bytes into the toolkit's 0xAARRGGBB words, opaque:
// the mask goes apart.
void copyRow(const unsigned char *rgba, int pixels, QRgb *out, uchar *mask)
{
    for (int i = 0; i < pixels; ++i, rgba += 4) {
        out[i] = 0xff000000u | (uint(rgba[0]) << 16) | (uint(rgba[1]) << 8) | uint(rgba[2]);
        if (mask)
            mask[i] = rgba[3];
    }
}

} // namespace

// levels is sized through tiled, since the parameter has been moved from by then; this relies on
// tiled being declared first. The image must not be null.
TiledImageReader::TiledImageReader(std::shared_ptr<const TiledImage> image)
    : tiled(std::move(image)), levels(size_t(tiled->levelCount()))
{}

TiledImageReader::~TiledImageReader() = default;

TIFF *TiledImageReader::levelFile(int level)
{
    if (level < 0 || level >= tiled->levelCount())
        return nullptr;
    TiffHandle &handle = levels[size_t(level)];
    // A handle stays on its level's directory, so going back and forth between levels needs no
    // change of directory. A failed open leaves the slot empty, and the next call tries again.
    if (!handle) {
        handle = openTiff(tiled->fileName(), "rO");
        if (handle && !TIFFSetDirectory(handle.get(), tdir_t(level)))
            handle.reset();
    }
    return handle.get();
}

QRect TiledImageReader::tileRect(int level, int column, int row) const
{
    // In a 600 x 300 level with tiles of 256, column 2 and row 1 give 88 x 44 pixels at (512,
    // 256).
    const int tile = tiled->tileSize();
    return QRect(column * tile, row * tile, tile, tile) &
           QRect(QPoint(0, 0), tiled->levelSize(level));
}

bool TiledImageReader::decodeTile(int level, int column, int row)
{
    TIFF *tiff = levelFile(level);
    if (!tiff)
        return false;
    const int tile = tiled->tileSize();
    // TIFF stores tiles at the right and bottom edges whole, padding included, so the full size is
    // expected there too and a short read counts as failure.
    const tmsize_t bytes = tmsize_t(tile) * tile * 4;
    buffer.resize(size_t(bytes));
    const uint32_t index =
        TIFFComputeTile(tiff, uint32_t(column * tile), uint32_t(row * tile), 0, 0);
    return TIFFReadEncodedTile(tiff, index, buffer.data(), bytes) == bytes;
}

QImage TiledImageReader::readTile(int level, int column, int row, QImage *mask)
{
    return read(level, tileRect(level, column, row), mask);
}

QImage TiledImageReader::read(int level, const QRect &wanted, QImage *mask)
{
    const QRect rect = wanted & QRect(QPoint(0, 0), tiled->levelSize(level));
    if (rect.isEmpty())
        return QImage();
    QImage image(rect.size(), QImage::Format_RGB32);
    QImage alpha;
    if (mask)
        alpha = QImage(rect.size(), QImage::Format_Grayscale8);
    if (image.isNull() || (mask && alpha.isNull()))
        return QImage();

    const int tile = tiled->tileSize();
    // With tiles of 256, a rect 100 wide from x = 200 touches columns 0 and 1: 56 pixels go to
    // image x 0, then 44 to image x 56. One tile that fails makes the whole read null and leaves
    // *mask untouched.
    for (int row = rect.top() / tile; row <= rect.bottom() / tile; ++row) {
        for (int column = rect.left() / tile; column <= rect.right() / tile; ++column) {
            if (!decodeTile(level, column, row))
                return QImage();
            const QRect part = tileRect(level, column, row) & rect;
            const QPoint inTile = part.topLeft() - QPoint(column * tile, row * tile);
            const QPoint inImage = part.topLeft() - rect.topLeft();
            for (int y = 0; y < part.height(); ++y) {
                const unsigned char *from =
                    buffer.data() +
                    (size_t(inTile.y() + y) * size_t(tile) + size_t(inTile.x())) * 4;
                auto *to = reinterpret_cast<QRgb *>(image.scanLine(inImage.y() + y)) + inImage.x();
                uchar *maskTo = mask ? alpha.scanLine(inImage.y() + y) + inImage.x() : nullptr;
                copyRow(from, part.width(), to, maskTo);
            }
        }
    }
    image.setColorSpace(tiled->colorSpace());
    if (mask)
        *mask = alpha;
    return image;
}
