#ifndef LUMIVANE_TIFFLAYOUT_H
#define LUMIVANE_TIFFLAYOUT_H

#include <QSize>

#include <tiffio.h>

// How the tiled files are laid out: what every writer of a tiled panorama sets on
// a level's directory before its tiles, and when a file needs BigTIFF.
namespace TiffLayout {

// Both lossless, at the fastest level: a file in the cache folder is read back
// by the program alone and takes zstd, which writes half as fast again as
// deflate at the same size (docs/benchmarks.md); a file saved for the user takes
// deflate, which every TIFF reader knows.
enum class Use
{
    Cache,
    Export
};

// A tiled directory of 8-bit samples, RGB plus the mask as alpha when samples is
// 4; reduced marks a level after the first.
void setUp(TIFF *tiff, QSize size, int tile, int samples, bool reduced, Use use);

// Whether a file of this many bytes before compression must be BigTIFF: plain
// TIFF cannot address past 4 GiB, and a file that does not compress well gets
// close to its raw size.
bool needsBigTiff(qint64 rawBytes);

// The raw bytes of an image with its reduced levels (about a third more).
qint64 pyramidBytes(QSize size, int samples);

} // namespace TiffLayout

#endif // LUMIVANE_TIFFLAYOUT_H
