/*
 * Builds a chain of LevelWriters, one file per level, and feeds rows only to the first; each level
 * passes halved rows to the next. Finishing closes the whole chain, then appends the reduced
 * levels' compressed tiles to the main file as further directories and deletes their files. The
 * calls must come in order: construct, check isOpen(), append every row, finish once.
 */
#include "tiles/pyramidwriter.h"

#include "tiles/tifflayout.h"

#include <QFile>

PyramidWriter::PyramidWriter(const QString &path, QSize size, int tile, int samples, bool pyramid,
                             TiffLayout::Use use, const std::function<bool(TIFF *)> &prepare)
    : path(path), size(size), tile(tile), samples(samples), use(use)
{
    const int count = pyramid ? levelCount(size, tile) : 1;
    std::vector<QSize> sizes{size};
    for (int level = 1; level < count; ++level)
        sizes.push_back(halved(sizes.back()));
    // The format has to be chosen before any tile is written, so the estimate counts uncompressed
    // bytes.
    const bool big =
        TiffLayout::needsBigTiff(pyramid ? TiffLayout::pyramidBytes(size, samples)
                                         : qint64(size.width()) * size.height() * samples);
    std::vector<std::unique_ptr<LevelWriter>> made;
    made.resize(size_t(count));
    // Runs from the smallest level up, because each writer needs a pointer to the one after it.
    for (int level = count - 1; level >= 0; --level) {
        TiffHandle tiff = openTiff(levelPath(level), big ? "w8" : "w");
        if (!tiff || (level == 0 && prepare && !prepare(tiff.get())))
            return;
        TiffLayout::setUp(tiff.get(), sizes[size_t(level)], tile, samples, level > 0, use);
        LevelWriter *next = level + 1 < count ? made[size_t(level + 1)].get() : nullptr;
        made[size_t(level)] = std::make_unique<LevelWriter>(std::move(tiff), sizes[size_t(level)],
                                                            tile, samples, next);
    }
    // Set only when every level has opened, so an early return above leaves isOpen() false.
    levels = std::move(made);
}

PyramidWriter::~PyramidWriter()
{
    const int count = int(levels.size());
    // Closes the files before they are removed.
    levels.clear();
    if (!finished)
        for (int level = 1; level < count; ++level)
            QFile::remove(levelPath(level));
}

int PyramidWriter::levelCount(QSize size, int tile)
{
    int count = 1;
    // For 1000 x 600 and tiles of 256 the sizes are 1000 x 600, 500 x 300 and 250 x 150, so the
    // count is 3.
    for (; qMax(size.width(), size.height()) > tile; size = halved(size))
        ++count;
    return count;
}

QString PyramidWriter::levelPath(int level) const
{
    return level == 0 ? path : path + QStringLiteral(".level%1.tif").arg(level);
}

TIFF *PyramidWriter::firstDirectory() const
{
    // The pointer stays owned by the first level and is no longer valid after finish().
    return levels.empty() ? nullptr : levels.front()->file();
}

bool PyramidWriter::append(const cv::Mat &rows)
{
    return !levels.empty() && !finished && levels.front()->append(rows);
}

bool PyramidWriter::finish()
{
    if (levels.empty() || finished)
        return false;
    const bool written = levels.front()->finish();
    const int count = int(levels.size());
    // The main file must be closed before it is reopened for appending.
    levels.clear();
    const bool copied = written && copyReducedLevels();
    for (int level = 1; level < count; ++level)
        QFile::remove(levelPath(level));
    levels.clear();
    // Set on failure too: finish() cannot be tried again, and the reduced files are already gone.
    finished = true;
    return copied;
}

// Each reduced level's tiles go, as they are compressed, into a directory after
// the full image's, and its own file goes.
bool PyramidWriter::copyReducedLevels()
{
    const int count = levelCount(size, tile);
    // levelCount() doesn't know whether a pyramid was asked for; a plain TIFF larger than one tile
    // is recognised by having no first reduced file.
    if (count == 1 || !QFile::exists(levelPath(1)))
        return true;
    const TiffHandle target = openTiff(path, "a");
    if (!target)
        return false;
    std::vector<char> buffer;
    for (int level = 1; level < count; ++level) {
        const TiffHandle source = openTiff(levelPath(level), "r");
        uint32_t width = 0, height = 0;
        if (!source || !TIFFGetField(source.get(), TIFFTAG_IMAGEWIDTH, &width) ||
            !TIFFGetField(source.get(), TIFFTAG_IMAGELENGTH, &height))
            return false;
        // The same tile size, samples and use as in the source file let its compressed tiles be
        // copied without decoding.
        TiffLayout::setUp(target.get(), QSize(int(width), int(height)), tile, samples, true, use);
        const uint32_t tiles = TIFFNumberOfTiles(source.get());
        for (uint32_t index = 0; index < tiles; ++index) {
            const uint64_t bytes = TIFFGetStrileByteCount(source.get(), index);
            buffer.resize(size_t(bytes));
            if (bytes == 0 ||
                TIFFReadRawTile(source.get(), index, buffer.data(), tmsize_t(bytes)) !=
                    tmsize_t(bytes) ||
                TIFFWriteRawTile(target.get(), index, buffer.data(), tmsize_t(bytes)) !=
                    tmsize_t(bytes))
                return false;
        }
        // Ends this directory; the next setUp() then fills a new one.
        if (!TIFFWriteDirectory(target.get()))
            return false;
        QFile::remove(levelPath(level));
    }
    return TIFFFlush(target.get()) == 1;
}
