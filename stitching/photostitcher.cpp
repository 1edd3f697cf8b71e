/*
 * Runs a StitchJob over a photo list or a kept document and gathers what it leaves into one
 * Result. stitch() sorts out unusable photos, converts the rest, runs the job, then translates the
 * job's positions back to those of the list given. render() skips the sorting and hands the job a
 * document whose indices already fit its photos. Both share configure() before the run and
 * takePanorama() after it, which turns to takeTiles() when the job drew its panorama as tiles. A
 * document stays in the Result only if the outcome is still Ok at the end.
 */
#include "stitching/photostitcher.h"

#include "photos/colourmatch.h"
#include "photos/imageconversion.h"
#include "stitching/duplicatephotos.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {

// The shorter side decides: 32 x 32 passes, 4000 x 31 does not. Null entries fail here, so later
// steps may dereference whatever passed.
bool largeEnoughToMatch(const QImage *image)
{
    return image && qMin(image->width(), image->height()) >= PhotoStitcher::minimumSide;
}

// The library takes its working scales from the first image alone: a small photo
// there has the features and seams of all the others searched at full size (a
// 40 x 40 photo before three of 3 MP took 48 s and 1.5 GB instead of 6 s and
// 340 MB). The largest photo goes first; the others keep their order.
void putLargestFirst(std::vector<int> &order, const QVector<const QImage *> &photos)
{
    // Widened to 64 bits before multiplying, as a product of two ints could overflow on a huge
    // photo.
    const auto area = [&](int i) { return qint64(photos[i]->width()) * photos[i]->height(); };
    const auto largest = std::max_element(order.begin(), order.end(),
                                          [&](int a, int b) { return area(a) < area(b); });
    // With no usable photo there is nothing to rotate, and largest + 1 would step past the end. Of
    // equal areas the earliest wins: areas 3, 12, 12, 5 turn the order 0, 1, 2, 3 into 1, 0, 2, 3.
    if (largest != order.end())
        std::rotate(order.begin(), largest, largest + 1);
}

PhotoStitcher::Fate fateOf(LeftOutReason::Reason reason)
{
    using Reason = LeftOutReason::Reason;
    // NoOverlap leaves the switch and shares the final return with any value that has no case.
    switch (reason) {
    case Reason::Joined:
        return PhotoStitcher::Fate::Joined;
    case Reason::LittleTexture:
        return PhotoStitcher::Fate::LittleTexture;
    case Reason::SmallOverlap:
        return PhotoStitcher::Fate::SmallOverlap;
    case Reason::FailedCheck:
        return PhotoStitcher::Fate::FailedCheck;
    case Reason::OtherGroup:
        return PhotoStitcher::Fate::OtherGroup;
    case Reason::NoOverlap:
        break;
    }
    return PhotoStitcher::Fate::NoOverlap;
}

// The colour space of the first photo large enough to stitch.
ColourMatch colourMatchOf(const QVector<const QImage *> &photos)
{
    // The search follows the list as given, not the job's order with the largest first, so
    // stitch() and document() reach the same space from the same list.
    for (const QImage *photo : photos)
        if (largeEnoughToMatch(photo))
            return ColourMatch(*photo);
    return ColourMatch(QImage());
}

QImage grayImage(const cv::Mat &mask)
{
    QImage image(mask.cols, mask.rows, QImage::Format_Grayscale8);
    if (image.isNull())
        return image;
    // Copied row by row because QImage pads its lines to four bytes: a mask 5 pixels wide takes 8
    // bytes a line.
    for (int y = 0; y < mask.rows; ++y)
        std::copy_n(mask.ptr<uchar>(y), mask.cols, image.scanLine(y));
    return image;
}

} // namespace

PhotoStitcher::PhotoStitcher(const QString &surfaceKey) : surface(surfaceKey) {}

// What a failed run leaves for the caller to say.
PhotoStitcher::Result &PhotoStitcher::failed(const StitchJob &job, Result &result)
{
    if (result.outcome == StitchJob::Outcome::NotEnoughDisk) {
        result.diskBytesNeeded = job.diskBytesNeeded();
        result.cacheFolder = job.cacheFolder();
    }
    return result;
}

PhotoStitcher::Result PhotoStitcher::stitch(const QVector<const QImage *> &photos)
{
    Result result;
    // Photos handed to the job keep this fate if the run fails, since the job's reasons are read
    // only on Ok.
    result.fates.fill(Fate::NoOverlap, photos.size());
    result.copyOf = DuplicatePhotos::originals(photos);
    // Maps a position in the job to one in the list. With photo 1 of four too small and photo 3
    // the largest, it ends as 3, 0, 2, and the job's index 1 means photo 0.
    std::vector<int> order;
    for (int i = 0; i < photos.size(); ++i) {
        // Size is tested first, so a tiny duplicate counts as TooSmall, not as Copy.
        if (!largeEnoughToMatch(photos[i]))
            result.fates[i] = Fate::TooSmall;
        else if (result.copyOf[i] >= 0)
            result.fates[i] = Fate::Copy;
        else
            order.push_back(i);
    }
    // Photos meet in the colour space of the first one the job gets, and the
    // panorama carries it.
    const ColourMatch colours = colourMatchOf(photos);
    putLargestFirst(order, photos);

    std::vector<cv::Mat> images(order.size());
    for (size_t k = 0; k < order.size(); ++k) {
        if (cancelFlag && cancelFlag->load()) {
            result.outcome = StitchJob::Outcome::Cancelled;
            return result;
        }
        qImageToMat(colours.matched(*photos[order[k]]), images[k]);
    }

    StitchJob job(surface);
    std::vector<double> focals;
    // Focal lengths must follow the job's order, not the list's. A photo beyond the end of
    // focalLengths gets 0, unknown.
    for (int index : order)
        focals.push_back(focalLengths.value(index, 0.0));
    job.setFocalLengths(std::move(focals));
    configure(job);
    job.setColorSpace(colours.panoramaSpace());
    cv::Mat pano;
    result.outcome = job.run(images, pano);
    result.errorText = job.errorText();
    result.registrationBytes = job.estimatedRegistrationBytes();
    result.memoryLimit = job.memoryLimit();
    if (result.outcome != StitchJob::Outcome::Ok)
        return failed(job, result);
    const std::vector<LeftOutReason::Reason> &reasons = job.leftOutReasons();
    for (size_t k = 0; k < reasons.size() && k < order.size(); ++k)
        result.fates[order[k]] = fateOf(reasons[k]);
    // Comes after the reasons, so the list of joined photos has the last word on a fate.
    for (int index : job.joinedIndices())
        result.fates[order[size_t(index)]] = Fate::Joined;
    // Changed in a copy, and before document() is called, which looks the photos up by their
    // positions in the list.
    Alignment alignment = job.alignment();
    for (int &index : alignment.indices)
        index = order[size_t(index)];
    result.document = document(alignment, photos, job.projection());
    takePanorama(job, pano, colours.panoramaSpace(), result);
    // takePanorama() can still turn Ok into TooLarge.
    if (result.outcome != StitchJob::Outcome::Ok)
        result.document = PanoramaDocument();
    return result;
}

PhotoStitcher::Result PhotoStitcher::render(const PanoramaDocument &document, double scale)
{
    Result result;
    // A drawing knows which photos the alignment holds, not why the others are out.
    result.fates.fill(Fate::Unexplained, document.photos.size());
    // One slot per photo of the document, so the alignment's indices need no translation; photos
    // outside the alignment leave theirs empty.
    std::vector<cv::Mat> images(size_t(document.photos.size()));
    for (int index : document.alignment.indices) {
        if (cancelFlag && cancelFlag->load()) {
            result.outcome = StitchJob::Outcome::Cancelled;
            return result;
        }
        if (index >= 0 && index < document.photos.size()) {
            qImageToMat(document.photos[index], images[size_t(index)]);
            result.fates[index] = Fate::Joined;
        }
    }
    StitchJob job(document.projection.surface);
    configure(job);
    job.setColorSpace(document.colourSpace);
    cv::Mat pano;
    result.outcome = job.render(images, document.alignment, document.projection, pano, scale);
    result.errorText = job.errorText();
    if (result.outcome != StitchJob::Outcome::Ok)
        return failed(job, result);
    result.document = document;
    takePanorama(job, pano, document.colourSpace, result);
    if (result.outcome != StitchJob::Outcome::Ok)
        result.document = PanoramaDocument();
    return result;
}

PanoramaDocument PhotoStitcher::document(const Alignment &alignment,
                                         const QVector<const QImage *> &photos,
                                         const PanoramaProjection &projection)
{
    const ColourMatch colours = colourMatchOf(photos);
    PanoramaDocument document;
    document.alignment = alignment;
    // Photos that did not join stay as null images, which keeps the positions valid for the
    // alignment's indices.
    document.photos.resize(photos.size());
    for (int index : alignment.indices)
        if (index >= 0 && index < photos.size() && photos[index])
            document.photos[index] = colours.matched(*photos[index]);
    document.projection = projection;
    document.colourSpace = colours.panoramaSpace();
    return document;
}

void PhotoStitcher::configure(StitchJob &job) const
{
    job.setMemoryBudget(memoryBudget);
    job.setCacheFolder(cacheFolder);
    job.setCancelFlag(cancelFlag);
    job.setStageHandler(stageHandler);
}

void PhotoStitcher::takePanorama(const StitchJob &job, cv::Mat &pano, const QColorSpace &space,
                                 Result &result)
{
    // Tested first: a tiled panorama is taken from the job, and pano is not read.
    if (job.tiledPanorama()) {
        takeTiles(job, result);
        return;
    }
    result.panorama = QImage(pano.cols, pano.rows, QImage::Format_RGB32);
    // A panorama beyond what one toolkit image can address leaves the image null.
    if (result.panorama.isNull()) {
        result.outcome = StitchJob::Outcome::TooLarge;
        return;
    }
    matToQImage(pano, result.panorama);
    result.panorama.setColorSpace(space);
    // The pixels now live in the QImage; letting the matrix go here avoids holding both during the
    // crop search.
    pano.release();

    QElapsedTimer clock;
    clock.start();
    result.composeSeconds = job.composeSeconds();
    result.crop = CropSearch::suggest(job.panoramaMask());
    result.cropSeconds = double(clock.nsecsElapsed()) / 1e9;
    result.mask = grayImage(job.panoramaMask());
}

// The crop is found on the reduced mask, whose filled pixels stand for filled
// pixels only: scaled up, it holds photo pixels only too.
void PhotoStitcher::takeTiles(const StitchJob &job, Result &result)
{
    result.tiledPanorama = job.tiledPanorama();
    result.composeSeconds = job.composeSeconds();
    QElapsedTimer clock;
    clock.start();
    const QRect whole(QPoint(0, 0), result.tiledPanorama->size());
    const int factor = job.maskReduction();
    result.crop = CropSearch::suggest(job.panoramaMask());
    const QRect reduced = result.crop.rect;
    // Scaling up can overshoot the edge: 251 reduced columns at a factor of 4 make 1004, cut back
    // to a panorama 1003 wide. Without a filled crop the whole panorama is suggested.
    result.crop.rect = result.crop.filled
                           ? QRect(reduced.x() * factor, reduced.y() * factor,
                                   reduced.width() * factor, reduced.height() * factor) &
                                 whole
                           : whole;
    result.cropSeconds = double(clock.nsecsElapsed()) / 1e9;
}
