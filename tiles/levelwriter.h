#ifndef LUMIVANE_LEVELWRITER_H
#define LUMIVANE_LEVELWRITER_H

#include "tiles/tiffhandle.h"

#include <QSize>

#include <opencv2/core.hpp>

// Writes one level of a tiled pyramid as its rows arrive, top to bottom: each
// complete row of tiles is compressed into the level's file, and the same rows,
// halved, go on to the next level's writer. Only one row of tiles is held.
class LevelWriter
{
public:
    // tiff: an open file whose directory is set up for this level; samples: 3 (RGB)
    // or 4 (RGB and the mask).
    LevelWriter(TiffHandle tiff, QSize size, int tile, int samples, LevelWriter *next);

    // rows: CV_8UC3 or CV_8UC4, R, G, B (and the mask), the level's full width,
    // following the rows appended before.
    bool append(const cv::Mat &rows);
    // Writes the last, partial row of tiles and finishes the levels after it; the
    // file is then complete and closed.
    bool finish();
    TIFF *file() const { return tiff.get(); }

    QSize size() const { return levelSize; }

private:
    bool writeTileRow(int rows);
    bool passOn(int rows);

    TiffHandle tiff;
    QSize levelSize;
    int tile;
    LevelWriter *next;
    cv::Mat pending; // one row of tiles
    int pendingRows = 0;
    int tileRow = 0;
    cv::Mat tileBuffer;
};

#endif // LUMIVANE_LEVELWRITER_H
