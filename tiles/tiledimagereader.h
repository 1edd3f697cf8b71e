#ifndef LUMIVANE_TILEDIMAGEREADER_H
#define LUMIVANE_TILEDIMAGEREADER_H

#include "tiles/tiffhandle.h"

#include <QImage>
#include <QRect>

#include <memory>
#include <vector>

class TiledImage;

// Reads pixels of a tiled panorama, any region of any level, decoding only the
// tiles it touches. One reader per thread: it keeps a file handle per level it
// has read from. It keeps the panorama (and so its file) alive while it exists.
class TiledImageReader
{
public:
    explicit TiledImageReader(std::shared_ptr<const TiledImage> image);
    ~TiledImageReader();

    const TiledImage &image() const { return *tiled; }

    // The pixels of rect, in the level's own coordinates and clipped to it, as
    // Format_RGB32, with the mask (Format_Grayscale8) in *mask when asked for.
    // Null when the file cannot be read.
    QImage read(int level, const QRect &rect, QImage *mask = nullptr);
    // One tile: the level's column and row of tiles; edge tiles are smaller.
    QImage readTile(int level, int column, int row, QImage *mask = nullptr);
    // The level's rect of a tile.
    QRect tileRect(int level, int column, int row) const;

private:
    TIFF *levelFile(int level);
    // Decodes a whole tile into buffer, tile x tile RGBA.
    bool decodeTile(int level, int column, int row);

    std::shared_ptr<const TiledImage> tiled;
    std::vector<TiffHandle> levels;
    std::vector<unsigned char> buffer;
};

#endif // LUMIVANE_TILEDIMAGEREADER_H
