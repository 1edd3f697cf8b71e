/*
 * Gathers blocks of pixels into rows of tiles (bands) and passes them through a bounded queue to
 * one thread that feeds the pyramid writer. The caller's side alone touches openBands and
 * firstOpen; the queue and the two writer flags are shared under queueLock, and queueChanged wakes
 * both sides. write hands on the bands above its block, and finish hands on the rest with an end
 * marker, joins the thread and opens the result. A failure in the thread sets writerFailed, which
 * write and finish look at.
 */
#include "tiles/tiledimagebuilder.h"

#include "tiles/cachefile.h"
#include "tiles/pyramidwriter.h"
#include "tiles/tifflayout.h"
#include "tiles/tiledimage.h"

#include <QFile>

#include <opencv2/imgproc.hpp>

namespace {

// Rows of tiles waiting for the writer thread: enough to keep it busy while the
// caller fills the next, few enough to bound the memory.
constexpr size_t queuedBands = 2;

} // namespace

TiledImageBuilder::TiledImageBuilder(QSize size, const QString &folder, int tile)
    : imageSize(size), tile(tile)
{
    if (size.isEmpty() || tile < 16 || tile % 16 != 0)
        return;
    cacheFile = std::make_unique<CacheFile>(folder);
    if (!cacheFile->isValid())
        return;
    pyramid = std::make_unique<PyramidWriter>(cacheFile->path(), size, tile, 4, true,
                                              TiffLayout::Use::Cache);
    if (!pyramid->isOpen())
        return;
    open = true;
    // The thread starts last, when everything it uses is in place. If an earlier step failed, open
    // stays false and there is no thread to join.
    writer = std::thread([this] { runWriter(); });
}

TiledImageBuilder::~TiledImageBuilder()
{
    // The writer may be asleep on an empty queue, so the end marker wakes it, and the failure flag
    // set with it keeps it from going on to the reduced levels.
    if (writer.joinable()) {
        {
            std::lock_guard<std::mutex> guard(queueLock);
            writerFailed = true; // stops the writer at its next band
            queue.clear();
            queue.push_back(Band{cv::Mat(), true});
        }
        queueChanged.notify_all();
        writer.join();
    }
    pyramid.reset();
}

int TiledImageBuilder::levelCount(QSize size, int tile)
{
    return PyramidWriter::levelCount(size, tile);
}

qint64 TiledImageBuilder::estimatedPeakBytes(QSize size)
{
    // Photographs compress to about half their raw RGBA bytes; while the reduced
    // levels are copied they exist twice.
    const qint64 full = qint64(size.width()) * size.height() * 4;
    const qint64 reduced = TiffLayout::pyramidBytes(size, 4) - full;
    // For 1000 x 1000, 4,000,000 full and 1,333,836 reduced bytes give (4,000,000 + 2,667,672) / 2
    // = 3,333,836, plus a margin of 16 MiB.
    return (full + 2 * reduced) / 2 + (qint64(16) << 20);
}

bool TiledImageBuilder::setColorSpace(const QColorSpace &space)
{
    // The file takes the profile before its first tile.
    if (firstOpen > 0 || finished)
        return false;
    // Set without the lock, because the writer reads the profile only after taking a band and none
    // is queued yet. An invalid space clears a profile set earlier.
    iccProfile = space.isValid() ? space.iccProfile() : QByteArray();
    return true;
}

bool TiledImageBuilder::write(const QPoint &topLeft, const cv::Mat &pixels, const cv::Mat &mask)
{
    const QRect block(topLeft, QSize(pixels.cols, pixels.rows));
    if (!open || finished || block.isEmpty() || !QRect(QPoint(0, 0), imageSize).contains(block) ||
        (pixels.type() != CV_8UC3 && pixels.type() != CV_8UC4) ||
        (!mask.empty() && (mask.type() != CV_8UC1 || mask.size() != pixels.size())) ||
        block.top() < firstOpen * tile)
        return false;
    {
        std::lock_guard<std::mutex> guard(queueLock);
        if (writerFailed)
            return false;
    }
    flushBandsAbove(block.top());
    while (firstOpen + int(openBands.size()) <= block.bottom() / tile)
        openBands.emplace_back(tile, imageSize.width(), CV_8UC4, cv::Scalar::all(0));

    const cv::Mat opaque = mask.empty() ? cv::Mat(pixels.size(), CV_8UC1, cv::Scalar(255)) : mask;
    // The block is cut where it crosses rows of tiles. With tiles of 256, rows 300 to 600 go as
    // 212 rows into band 1 from its row 44, then as 89 rows into the top of band 2.
    for (int y = block.top(); y <= block.bottom();) {
        const int bandIndex = y / tile;
        const int rows = qMin(block.bottom() + 1, (bandIndex + 1) * tile) - y;
        cv::Mat &band = openBands[size_t(bandIndex - firstOpen)];
        cv::Mat target = band(cv::Rect(block.left(), y - bandIndex * tile, block.width(), rows));
        const int from = y - block.top();
        const cv::Mat sources[] = {pixels.rowRange(from, from + rows),
                                   opaque.rowRange(from, from + rows)};
        // Blue, green, red and the mask into R, G, B, A.
        const int pairs[] = {2, 0, 1, 1, 0, 2, pixels.channels(), 3};
        // Channels are numbered across both sources, so the mask is channel 3 after three-channel
        // pixels and 4 after four-channel ones, whose own fourth byte is skipped. target is a
        // view, so the values land in the band.
        cv::mixChannels(sources, 2, &target, 1, pairs, 4);
        y += rows;
    }
    return true;
}

bool TiledImageBuilder::write(const QPoint &topLeft, const QImage &image, const QImage &mask)
{
    if (image.isNull())
        return false;
    const QImage argb = image.convertToFormat(QImage::Format_RGB32);
    // The matrix wraps the image's memory, which holds blue, green, red and a spare byte on
    // little-endian machines. The other write copies from it before returning, so argb lives long
    // enough.
    const cv::Mat pixels(argb.height(), argb.width(), CV_8UC4,
                         const_cast<uchar *>(argb.constBits()), size_t(argb.bytesPerLine()));
    if (mask.isNull())
        return write(topLeft, pixels);
    const QImage gray = mask.convertToFormat(QImage::Format_Grayscale8);
    const cv::Mat maskMat(gray.height(), gray.width(), CV_8UC1,
                          const_cast<uchar *>(gray.constBits()), size_t(gray.bytesPerLine()));
    return write(topLeft, pixels, maskMat);
}

// Rows of tiles that end above row are complete: the writer may have them. The
// last row of tiles goes with the panorama's own rows only.
void TiledImageBuilder::flushBandsAbove(int row)
{
    const int bandCount = (imageSize.height() + tile - 1) / tile;
    while (firstOpen < bandCount && (firstOpen + 1) * tile <= row) {
        cv::Mat band;
        if (openBands.empty()) {
            // A block that skips rows of tiles leaves them black.
            band = cv::Mat(tile, imageSize.width(), CV_8UC4, cv::Scalar::all(0));
        } else {
            band = std::move(openBands.front());
            openBands.pop_front();
        }
        // A height of 600 makes three bands of 256, the last trimmed to 600 - 512 = 88 rows. The
        // trimmed matrix shares the band's counted memory, which lives on in the queue.
        const int rows = qMin(tile, imageSize.height() - firstOpen * tile);
        enqueue(Band{band.rowRange(0, rows), false});
        ++firstOpen;
    }
}

void TiledImageBuilder::enqueue(Band band)
{
    std::unique_lock<std::mutex> guard(queueLock);
    // Holds the caller back while the writer is behind. Once the writer has stopped nobody empties
    // the queue, so waiting on its size alone could block for ever; the band is dropped instead.
    queueChanged.wait(guard, [this] { return queue.size() < queuedBands || writerDone; });
    if (writerDone)
        return;
    queue.push_back(std::move(band));
    queueChanged.notify_all();
}

void TiledImageBuilder::runWriter()
{
    bool ok = true;
    bool first = true;
    for (;;) {
        Band band;
        {
            // The lock is held to take a band, not while compressing it, so the caller can queue
            // the next one meanwhile.
            std::unique_lock<std::mutex> guard(queueLock);
            queueChanged.wait(guard, [this] { return !queue.empty(); });
            band = std::move(queue.front());
            queue.pop_front();
            ok = ok && !writerFailed;
        }
        queueChanged.notify_all();
        // Set before the first band was queued, and no more after.
        if (first && !iccProfile.isEmpty())
            TIFFSetField(pyramid->firstDirectory(), TIFFTAG_ICCPROFILE, uint32_t(iccProfile.size()),
                         iccProfile.constData());
        first = false;
        if (ok && !band.rows.empty())
            ok = pyramid->append(band.rows);
        if (band.last)
            ok = ok && pyramid->finish();
        if (!ok || band.last) {
            std::lock_guard<std::mutex> guard(queueLock);
            writerFailed = writerFailed || !ok;
            writerDone = true;
            queue.clear();
            queueChanged.notify_all();
            return;
        }
    }
}

std::shared_ptr<TiledImage> TiledImageBuilder::finish()
{
    if (!open || finished)
        return nullptr;
    finished = true;
    // One tile past the height makes a partial last band count as complete: with 600 rows and
    // tiles of 256 it ends at 768, within 856.
    flushBandsAbove(imageSize.height() + tile);
    enqueue(Band{cv::Mat(), true});
    writer.join();
    bool ok = false;
    {
        std::lock_guard<std::mutex> guard(queueLock);
        ok = !writerFailed;
    }
    pyramid.reset();
    if (!ok) {
        cacheFile.reset();
        return nullptr;
    }
    // Copied out first, because the order in which call arguments are evaluated is not fixed and
    // the move empties cacheFile.
    const QString path = cacheFile->path();
    return TiledImage::open(path, std::move(cacheFile));
}
