#ifndef LUMIVANE_PYRAMIDWRITER_H
#define LUMIVANE_PYRAMIDWRITER_H

#include "tiles/levelwriter.h"
#include "tiles/tifflayout.h"

#include <QSize>
#include <QString>

#include <opencv2/core.hpp>

#include <functional>
#include <memory>
#include <vector>

// Writes a tiled TIFF from its rows, top to bottom, holding one row of tiles per
// level: the full image as the file's first directory and, for a pyramid, each
// reduced level after it, down to one tile. The reduced levels are written into
// files of their own beside it (path + ".levelN.tif") while the rows come, and
// copied after the full image at the end, tile by tile as compressed.
class PyramidWriter
{
public:
    // samples: 3 (RGB) or 4 (RGB and the mask). prepare runs on the full image's
    // file before its directory is set up (TiffMetadata::write); false fails it.
    PyramidWriter(const QString &path, QSize size, int tile, int samples, bool pyramid,
                  TiffLayout::Use use, const std::function<bool(TIFF *)> &prepare = {});
    // An unfinished writer removes the reduced levels' files; the file at path is
    // its owner's to remove.
    ~PyramidWriter();
    PyramidWriter(const PyramidWriter &) = delete;
    PyramidWriter &operator=(const PyramidWriter &) = delete;

    bool isOpen() const { return !levels.empty(); }
    // The full image's directory, for tags of the caller's own (a colour profile,
    // EXIF) before the first rows.
    TIFF *firstDirectory() const;
    // rows: CV_8UC3 or CV_8UC4 as samples says, the full width, following the rows
    // appended before.
    bool append(const cv::Mat &rows);
    // Writes the last rows and the reduced levels; the file is complete after.
    bool finish();

    // Down to one tile.
    static int levelCount(QSize size, int tile);
    static QSize halved(QSize size)
    {
        return QSize((size.width() + 1) / 2, (size.height() + 1) / 2);
    }

private:
    QString levelPath(int level) const;
    bool copyReducedLevels();

    QString path;
    QSize size;
    int tile;
    int samples;
    TiffLayout::Use use;
    std::vector<std::unique_ptr<LevelWriter>> levels;
    bool finished = false;
};

#endif // LUMIVANE_PYRAMIDWRITER_H
