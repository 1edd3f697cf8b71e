#include "stitching/stitchjob.h"

#include "stitching/composition/memorybudget.h"
#include "stitching/composition/tiledsink.h"
#include "stitching/model/panoramasurface.h"
#include "stitching/panoramaaligner.h"
#include "stitching/registration/registrationbudget.h"
#include "tiles/cachefolder.h"
#include "tiles/tiledimagebuilder.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Bands of the progress bar for the stages after registration (the aligner sets
// its own, see PanoramaAligner); a render without registration spreads the same
// stages over the bar. Blending takes most of a large stitch's time (makerspace
// 37 of 45 s, boat 6.6 of 9.4 s, see docs/benchmarks.md), so it fills two thirds
// of the bar; with a third, the bar stood in its last few percent for most of a
// large stitch.
struct Band
{
    int from;
    int to;
};
constexpr Band kSeamBand = {27, 32};
constexpr Band kBlendBand = {32, 98};
constexpr Band kRenderSeamBand = {0, 15};
constexpr Band kRenderBlendBand = {15, 98};

StitchJob::Finder finderOf(FinderPolicy::Kind kind)
{
    switch (kind) {
    case FinderPolicy::Kind::Sift:
        return StitchJob::Finder::Sift;
    case FinderPolicy::Kind::Akaze:
        return StitchJob::Finder::Akaze;
    case FinderPolicy::Kind::Orb:
        break;
    }
    return StitchJob::Finder::Orb;
}

bool isMemoryError(const cv::Exception &e)
{
    return e.code == cv::Error::StsNoMem;
}

double seconds(const QElapsedTimer &timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// The library allocates and frees images of a few to a few tens of megabytes over
// and over: the scale spaces of every feature search, the warped copies and
// pyramid levels of composition. By default the C library maps each of them fresh
// and unmaps it on free, so the next one page-faults the same memory in again:
// half of boat's composition time was spent in the kernel that way, and on denny
// the feature search took two extra seconds of system time. Kept in the heap they
// are reused (boat 22.4 s -> 11.1 s, makerspace 79 s -> 60 s). releaseFreeMemory()
// gives the heap's free pages back before composition and once the stitch is over.
// One heap for all threads: composition's workers are fresh threads, and each would
// otherwise get a heap of its own that keeps what the photo before it freed (boat's
// peak 1334 -> 1148-1278 MB, composition a fifth faster); the blocks are large, so
// the threads seldom wait for each other's allocations.
void keepLargeBlocks()
{
#ifdef __GLIBC__
    static std::once_flag once;
    std::call_once(once, []() {
        mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
        mallopt(M_ARENA_MAX, 1);
    });
#endif
}

// Returns the heap's free pages to the system: composition, the largest stage,
// starts from what the cameras and inputs really hold, and the program does not
// keep the stitch's memory once it is done.
void releaseFreeMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace

StitchJob::StitchJob(const QString &surfaceKey)
    : surface(isSurfaceKey(surfaceKey) ? surfaceKey : PanoramaSurface::defaultKey())
{
    keepLargeBlocks();
}

StitchJob::~StitchJob() = default;

void StitchJob::setProgressHandler(std::function<void(int)> handler)
{
    percentHandler = std::move(handler);
}

void StitchJob::setStageHandler(StitchProgress::Handler handler)
{
    stageHandler = std::move(handler);
}

double StitchJob::featuresSeconds() const
{
    double sum = 0;
    for (const auto &attempt : tried)
        sum += attempt.featuresSeconds;
    return sum;
}

double StitchJob::estimateSeconds() const
{
    double sum = 0;
    for (const auto &attempt : tried)
        sum += attempt.estimateSeconds;
    return sum;
}

QString StitchJob::finderName(Finder finder)
{
    switch (finder) {
    case Finder::Orb:
        return QStringLiteral("orb");
    case Finder::Sift:
        return QStringLiteral("sift");
    case Finder::Akaze:
        return QStringLiteral("akaze");
    case Finder::Auto:
        break;
    }
    return QStringLiteral("auto");
}

bool StitchJob::finderFromName(const QString &name, Finder *finder)
{
    for (Finder candidate : {Finder::Auto, Finder::Orb, Finder::Sift, Finder::Akaze}) {
        if (name == finderName(candidate)) {
            *finder = candidate;
            return true;
        }
    }
    return false;
}

bool StitchJob::isSurfaceKey(const QString &key)
{
    return PanoramaSurface::isKey(key);
}

qint64 StitchJob::availableMemory()
{
    return MemoryBudget::availableMemory();
}

StitchJob::Outcome StitchJob::run(std::vector<cv::Mat> &images, cv::Mat &pano)
{
    reset();
    drawnWith = PanoramaProjection();
    drawnWith.surface = surface;
    return runGuarded(images, pano, [&](cv::Mat &out) { return alignAndRender(images, out); });
}

StitchJob::Outcome StitchJob::render(std::vector<cv::Mat> &images, const Alignment &alignment,
                                     const PanoramaProjection &projection, cv::Mat &pano,
                                     double scale)
{
    reset();
    surface = isSurfaceKey(projection.surface) ? projection.surface : PanoramaSurface::defaultKey();
    drawnWith = projection;
    drawnWith.surface = surface;
    aligned = alignment;
    return runGuarded(images, pano, [&](cv::Mat &out) {
        progress.setBand(StitchProgress::Stage::Preparing, 0, 0);
        progress.setBand(StitchProgress::Stage::Seams, kRenderSeamBand.from, kRenderSeamBand.to);
        progress.setBand(StitchProgress::Stage::Blending, kRenderBlendBand.from,
                         kRenderBlendBand.to);
        progress.begin(StitchProgress::Stage::Preparing, 0);
        for (const cv::Mat &image : images)
            inputCount += image.empty() ? 0 : 1;
        for (size_t k = 0; k < alignment.indices.size(); ++k) {
            const auto index = size_t(alignment.indices[k]);
            if (index >= images.size() || images[index].type() != CV_8UC3 ||
                (k < alignment.sizes.size() && images[index].size() != alignment.sizes[k])) {
                error = QStringLiteral("The photos do not match the alignment.");
                return Outcome::LibraryError;
            }
            joinedImages.push_back(int(index));
        }
        std::sort(joinedImages.begin(), joinedImages.end());
        if (alignment.empty())
            return Outcome::NeedMoreImages;
        return renderStages(images, alignment, scale, out);
    });
}

StitchJob::Outcome StitchJob::runGuarded(std::vector<cv::Mat> &images, cv::Mat &pano,
                                         const Stages &stages)
{
    pano.release();
    int lastPercent = -1;
    progress.restart();
    progress.setHandler([this, &lastPercent](const StitchProgress::Report &report) {
        if (stageHandler)
            stageHandler(report);
        if (percentHandler && report.percent > lastPercent)
            percentHandler(report.percent);
        lastPercent = std::max(lastPercent, report.percent);
    });
    progress.setCancelFlag(cancelFlag);

    Outcome outcome = Outcome::LibraryError;
    try {
        outcome = stages(pano);
    } catch (const StitchProgress::Cancelled &) {
        outcome = Outcome::Cancelled;
    } catch (const std::bad_alloc &) {
        outcome = Outcome::NotEnoughMemory;
    } catch (const cv::Exception &e) {
        outcome = isMemoryError(e) ? Outcome::NotEnoughMemory : Outcome::LibraryError;
        error = QString::fromStdString(e.what()).trimmed();
    } catch (const std::exception &e) {
        error = QString::fromStdString(e.what()).trimmed();
    }
    if (outcome != Outcome::Ok) {
        pano.release();
        mask.release();
        tiled.reset();
        if (outcome != Outcome::Cancelled && outcome != Outcome::LibraryError)
            error.clear();
    }
    images.clear();
    // Giving the heap back is no part of the last stage: the bar says so first.
    progress.finish();
    releaseFreeMemory();
    progress.setHandler(nullptr);
    return outcome;
}

void StitchJob::reset()
{
    error.clear();
    inputCount = 0;
    joinedImages.clear();
    reasons.clear();
    aligned = Alignment();
    mask.release();
    usedFinder = Finder::Auto;
    tried.clear();
    composeTime = 0;
    panoramaSize = cv::Size();
    composeBytes = 0;
    tileSize = cv::Size();
    tiled.reset();
    reduction = 1;
    diskNeeded = 0;
    registrationBytes = 0;
    limit = 0;
}

StitchJob::Outcome StitchJob::alignAndRender(std::vector<cv::Mat> &images, cv::Mat &pano)
{
    std::vector<cv::Mat> full;
    std::vector<int> origin; // position of each in the vector given to run()
    std::vector<double> focals;
    const size_t given = images.size();
    for (size_t i = 0; i < images.size(); ++i) {
        if (images[i].empty())
            continue;
        if (images[i].type() != CV_8UC3) {
            error = QStringLiteral("Images must be 8-bit BGR matrices.");
            return Outcome::LibraryError;
        }
        full.push_back(std::move(images[i]));
        origin.push_back(static_cast<int>(i));
        focals.push_back(i < focalLengths.size() ? focalLengths[i] : 0.0);
    }
    images.clear();
    inputCount = static_cast<int>(full.size());
    progress.setBand(StitchProgress::Stage::Preparing, 0, 0);
    progress.setBand(StitchProgress::Stage::Seams, kSeamBand.from, kSeamBand.to);
    progress.setBand(StitchProgress::Stage::Blending, kBlendBand.from, kBlendBand.to);
    progress.begin(StitchProgress::Stage::Preparing, 0);
    if (inputCount < 2)
        return Outcome::NeedMoreImages;
    // Judged before any feature is searched: a few thousand photos would otherwise
    // run for many minutes and then take more than the machine has.
    const RegistrationBudget::Estimate need = RegistrationBudget::estimate(full, memoryBudget);
    registrationBytes = need.bytes;
    limit = need.limit;
    if (!need.fits())
        return Outcome::TooManyPhotos;

    PanoramaAligner aligner;
    aligner.setFinders(forcedFinders());
    aligner.setParallel(parallelFeatures);
    aligner.setSecondLook(secondLook);
    aligner.setFocalLengths(std::move(focals));
    Alignment best = aligner.align(full, progress);
    for (const PanoramaAligner::Attempt &attempt : aligner.attempts())
        tried.push_back({finderOf(attempt.kind), attempt.joined, attempt.featuresSeconds,
                         attempt.estimateSeconds, attempt.reasons});
    if (best.empty()) {
        error = aligner.errorText();
        return Outcome::NeedMoreImages;
    }
    usedFinder = finderOf(aligner.usedKind());
    aligned = best;
    for (int &index : aligned.indices)
        index = origin[size_t(index)];
    joinedImages = aligned.indices;
    std::sort(joinedImages.begin(), joinedImages.end());
    explainLeftOut(best, aligner.reasons(), origin, given);
    drawnWith.quarterTurns = aligner.quarterTurns();
    return renderStages(full, best, 1.0, pano);
}

// Why each photo outside the panorama was left out, by its position in run()'s input.
// A photo the chosen group leaves out that registration saw in a group of its own
// (of the same size as the chosen one) was joined to photos that are left out too.
void StitchJob::explainLeftOut(const Alignment &best,
                               const std::vector<LeftOutReason::Reason> &registered,
                               const std::vector<int> &origin, size_t given)
{
    using Reason = LeftOutReason::Reason;
    reasons.assign(given, Reason::NoOverlap);
    std::vector<bool> joined(origin.size(), false);
    for (int index : best.indices)
        joined[size_t(index)] = true;
    for (size_t k = 0; k < origin.size(); ++k) {
        Reason reason = k < registered.size() ? registered[k] : Reason::NoOverlap;
        if (joined[k])
            reason = Reason::Joined;
        else if (reason == Reason::Joined)
            reason = Reason::OtherGroup;
        reasons[size_t(origin[k])] = reason;
    }
}

// A forced finder runs alone with the policy's settings for its kind; none forced
// leaves the policy's plan to the aligner (see FinderPolicy and docs/benchmarks.md).
std::vector<FinderPolicy::Finder> StitchJob::forcedFinders() const
{
    switch (forcedFinder) {
    case Finder::Orb:
        return {FinderPolicy::standard(FinderPolicy::Kind::Orb)};
    case Finder::Sift:
        return {FinderPolicy::standard(FinderPolicy::Kind::Sift)};
    case Finder::Akaze:
        return {FinderPolicy::standard(FinderPolicy::Kind::Akaze)};
    case Finder::Auto:
        break;
    }
    return {};
}

StitchJob::Outcome StitchJob::renderStages(std::vector<cv::Mat> &photos, const Alignment &alignment,
                                           double scale, cv::Mat &pano)
{
    PanoramaRenderer renderer(alignment, drawnWith, scale);
    renderer.setMemoryBudget(memoryBudget);
    renderer.setWorkers(composeWorkers);
    renderer.setSplitAtTheBack(splitAtTheBack);
    renderer.setTileSize(forcedTile);
    const PanoramaRenderer::Plan plan = renderer.plan();
    panoramaSize = plan.output();
    composeBytes = plan.composeBytes;
    tileSize = plan.tile;
    if (plan.verdict == PanoramaRenderer::Plan::Verdict::TooLarge)
        return Outcome::TooLarge;
    // A panorama drawn by tiles goes into a tiled file: refused up front, with
    // nothing written, where the caller keeps no such files or the cache folder has
    // no room for it.
    if (!plan.tile.empty() && cacheFolderPath.isEmpty())
        return Outcome::NotEnoughMemory;
    if (!plan.tile.empty()) {
        diskNeeded =
            TiledImageBuilder::estimatedPeakBytes(QSize(panoramaSize.width, panoramaSize.height));
        const qint64 free = CacheFolder::freeBytes(cacheFolderPath);
        if (free >= 0 && free < diskNeeded)
            return Outcome::NotEnoughDisk;
    }
    if (estimateOnly)
        return Outcome::Ok;
    releaseFreeMemory();
    QElapsedTimer clock;
    clock.start();
    if (!plan.tile.empty())
        return renderTiles(renderer, plan, photos, clock);
    renderer.render(photos, plan, pano, mask, progress);
    composeTime = seconds(clock);
    if (pano.empty() || pano.type() != CV_8UC3) {
        error = QStringLiteral("The stitcher returned no panorama.");
        return Outcome::LibraryError;
    }
    return Outcome::Ok;
}

// The tiled file is finished with its reduced levels before the job ends; a file
// that could not be written (a disk that filled up meanwhile) is gone again.
StitchJob::Outcome StitchJob::renderTiles(const PanoramaRenderer &renderer,
                                          const PanoramaRenderer::Plan &plan,
                                          std::vector<cv::Mat> &photos, const QElapsedTimer &clock)
{
    TiledSink sink(cacheFolderPath, colourSpace);
    const bool written = renderer.render(photos, plan, sink, progress);
    progress.checkpoint();
    if (written)
        tiled = sink.finish();
    composeTime = seconds(clock);
    if (!tiled)
        return Outcome::NotEnoughDisk;
    mask = sink.reducedMask();
    reduction = sink.reduction();
    return Outcome::Ok;
}
