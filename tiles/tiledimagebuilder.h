#ifndef LUMIVANE_TILEDIMAGEBUILDER_H
#define LUMIVANE_TILEDIMAGEBUILDER_H

#include "tiles/cachefolder.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QSize>

#include <opencv2/core.hpp>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CacheFile;
class PyramidWriter;
class TiledImage;

// Makes a tiled panorama (TiledImage) in the cache folder from its pixels as
// composition delivers them, holding only the rows not yet complete: rows of
// tiles are compressed and written, and the reduced levels built from them, on a
// thread of the builder's own while the caller goes on.
//
// Pixels come in blocks of any size, in the order of their top rows: a block
// whose top is row y says that every row above y is complete. Bands of full rows
// top to bottom, or tiles row by row, both keep to that. Pixels never written stay
// black and outside the mask.
class TiledImageBuilder
{
public:
    static constexpr int defaultTile = 256;

    // Takes a new file in the folder; isOpen() says whether that worked.
    explicit TiledImageBuilder(QSize size, const QString &folder = CacheFolder::path(),
                               int tile = defaultTile);
    // An unfinished panorama's files are removed.
    ~TiledImageBuilder();
    TiledImageBuilder(const TiledImageBuilder &) = delete;
    TiledImageBuilder &operator=(const TiledImageBuilder &) = delete;

    bool isOpen() const { return open; }
    QSize size() const { return imageSize; }
    // Kept in the file, and so with every region read from it; before the first
    // row of tiles is complete (false after).
    bool setColorSpace(const QColorSpace &space);

    // pixels: CV_8UC3 in OpenCV's blue, green, red order (or CV_8UC4, the fourth
    // byte ignored); mask: CV_8U, non-zero where a photo reached, or empty when
    // all of the block did. False when the block lies outside the panorama, comes
    // above a row already complete, or the file cannot be written (a full disk):
    // the panorama then cannot be finished.
    bool write(const QPoint &topLeft, const cv::Mat &pixels, const cv::Mat &mask = cv::Mat());
    // The same from a toolkit image (its alpha ignored) and a Format_Grayscale8 mask.
    bool write(const QPoint &topLeft, const QImage &image, const QImage &mask = QImage());

    // Writes what is left, then the reduced levels into the panorama's file; the
    // panorama, or null when writing failed (its files are then gone). The builder
    // is spent either way.
    std::shared_ptr<TiledImage> finish();

    // How many levels a panorama of this size gets: down to one tile.
    static int levelCount(QSize size, int tile = defaultTile);
    // Disk room the building takes at its peak, for a panorama that compresses as
    // photographs do (the reduced levels are copied into the file at the end).
    static qint64 estimatedPeakBytes(QSize size);

private:
    struct Band
    {
        cv::Mat rows; // CV_8UC4, RGBA, one row of tiles of level 0
        bool last = false;
    };

    void flushBandsAbove(int row);
    void enqueue(Band band);
    void runWriter();

    QSize imageSize;
    int tile;
    bool open = false;
    bool finished = false;
    std::unique_ptr<CacheFile> cacheFile;
    QByteArray iccProfile;
    std::unique_ptr<PyramidWriter> pyramid; // used by the writer thread once started

    // Rows of tiles still open to writes, the first being tile row firstOpen.
    std::deque<cv::Mat> openBands;
    int firstOpen = 0;

    std::mutex queueLock;
    std::condition_variable queueChanged;
    std::deque<Band> queue;
    bool writerFailed = false; // under queueLock
    bool writerDone = false;   // under queueLock
    std::thread writer;
};

#endif // LUMIVANE_TILEDIMAGEBUILDER_H
