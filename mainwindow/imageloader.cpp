#include "mainwindow/imageloader.h"

#include "stitching/stitchjob.h"

#include <QImageReader>
#include <QThread>
#include <QThreadPool>

#include <climits>

namespace {

// The library's remap refuses any image with a side of this many pixels or more, so
// such a photo could never be stitched.
constexpr int kMaxStitchSide = SHRT_MAX;

bool withinStitchLimits(const QSize &size)
{
    return size.width() < kMaxStitchSide && size.height() < kMaxStitchSide;
}

// Pixels at least 32 bits each, as the stitch converts them.
qint64 bytesFor(const QSize &size, QImage::Format format)
{
    const int bitsPerPixel = format == QImage::Format_Invalid
                                 ? 32
                                 : qMax(32, int(QImage::toPixelFormat(format).bitsPerPixel()));
    return qint64(size.width()) * size.height() * (bitsPerPixel / 8);
}

// A few bytes of header can claim a picture of many gigabytes, and the decoders
// allocate and fill whatever the header says. A photo must leave room for the
// stitch: its pixels may take half of the budget.
bool fitsInMemory(const QSize &size, QImage::Format format, qint64 budget)
{
    return budget <= 0 || bytesFor(size, format) <= budget / 2;
}

} // namespace

ImageLoader::ImageLoader(qint64 memoryBudget) : memoryBudget(memoryBudget) {}

qint64 ImageLoader::budget() const
{
    return memoryBudget > 0 ? memoryBudget : StitchJob::availableMemory();
}

// Photos decode in parallel only when every decoder at once, each holding such a
// photo, stays within what one photo may take alone; a header that names no size,
// or a huge one, is decoded by itself afterwards.
bool ImageLoader::decodesAlongsideOthers(const QString &fileName, qint64 budget, int decoders) const
{
    if (budget <= 0)
        return true;
    QImageReader reader(fileName);
    const QSize claimed = reader.size();
    return claimed.isValid() && bytesFor(claimed, reader.imageFormat()) * decoders <= budget / 2;
}

QVector<ImageLoader::Loaded> ImageLoader::load(const QStringList &fileNames) const
{
    QVector<Loaded> results(fileNames.size());
    const int decoders = qMax(1, QThread::idealThreadCount());
    const qint64 startBudget = budget();
    Loaded *out = results.data(); // detached here, once, before any worker writes
    QVector<int> alone;
    QThreadPool pool;
    pool.setMaxThreadCount(decoders);
    for (int i = 0; i < fileNames.size(); ++i) {
        if (decoders > 1 && fileNames.size() > 1 &&
            decodesAlongsideOthers(fileNames[i], startBudget, decoders)) {
            pool.start([this, out, &fileNames, i]() { out[i] = loadOne(fileNames[i]); });
        } else {
            alone << i;
        }
    }
    pool.waitForDone();
    for (int i : alone)
        out[i] = loadOne(fileNames[i]);
    return results;
}

ImageLoader::Loaded ImageLoader::loadOne(const QString &fileName) const
{
    Loaded loaded;
    loaded.fileName = fileName;
    // Photos carry their camera orientation in EXIF; show and stitch them upright.
    QImageReader reader(fileName);
    reader.setAutoTransform(true);
    // Judged by the header before anything is decoded; a format that names no size
    // there is judged once decoded.
    const QSize claimed = reader.size();
    if (claimed.isValid() &&
        (!withinStitchLimits(claimed) || !fitsInMemory(claimed, reader.imageFormat(), budget())))
        return loaded;
    QImage image;
    if (!reader.read(&image) || !withinStitchLimits(image.size()))
        return loaded;
    loaded.thumbnail =
        image.scaled(thumbnailSide, thumbnailSide, Qt::KeepAspectRatio, Qt::FastTransformation);
    loaded.image = std::move(image);
    return loaded;
}
