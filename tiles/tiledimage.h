#ifndef LUMIVANE_TILEDIMAGE_H
#define LUMIVANE_TILEDIMAGE_H

#include "tiles/cachefile.h"

#include <QColorSpace>
#include <QSize>
#include <QString>
#include <QVector>

#include <memory>

// A panorama too large to hold in memory, kept on disk as a pyramidal tiled TIFF:
// the full image first, then reduced levels, each half the size of the one
// before, down to one tile. Every level is cut into square tiles of 8-bit RGBA
// whose alpha is the mask (255 where a photo reached), compressed without loss.
//
// The object describes the file; reading goes through a TiledImageReader, one for
// each thread that reads. A panorama made in the cache folder owns its file and
// removes it when the last reference goes.
class TiledImage
{
public:
    // Reads the layout of a pyramidal tiled TIFF as TiledImageBuilder writes it
    // (a single tiled level will do); null when the file is no such TIFF. With an
    // owner, the file is removed when the image goes.
    static std::shared_ptr<TiledImage> open(const QString &fileName,
                                            std::unique_ptr<CacheFile> owner = {});
    ~TiledImage();
    TiledImage(const TiledImage &) = delete;
    TiledImage &operator=(const TiledImage &) = delete;

    QString fileName() const { return path; }
    QSize size() const { return levels.first(); }
    int width() const { return size().width(); }
    int height() const { return size().height(); }
    int levelCount() const { return levels.size(); }
    // Level 0 is the full image; level n is 2^n times smaller, sides rounded up.
    QSize levelSize(int level) const { return levels.value(level); }
    int tileSize() const { return tile; }
    // The level whose pixels are at least as fine as the zoom shows them: the
    // largest n with 2^-n >= zoom.
    int levelForZoom(double zoom) const;
    QColorSpace colorSpace() const { return space; }
    qint64 fileBytes() const;

private:
    TiledImage() = default;

    QString path;
    QVector<QSize> levels;
    int tile = 0;
    QColorSpace space;
    std::unique_ptr<CacheFile> owner;
};

#endif // LUMIVANE_TILEDIMAGE_H
