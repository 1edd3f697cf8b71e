#include "stitching/stitchjob.h"

#include "stitching/cameras/cameraestimator.h"
#include "stitching/composition/compositor.h"
#include "stitching/composition/memorybudget.h"
#include "stitching/composition/seamsearch.h"
#include "stitching/model/alignment.h"
#include "stitching/registration/finderpolicy.h"
#include "stitching/registration/geometricmatcher.h"
#include "stitching/registration/photoregistration.h"

#include <QElapsedTimer>
#include <QStringList>

#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/stitching/detail/motion_estimators.hpp>
#include <opencv2/stitching/warpers.hpp>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Bands of the progress bar. A second estimation (another finder) gets a band of
// its own, so the bar never goes back; without one it jumps over it. Blending takes
// most of a large stitch's time (makerspace 37 of 45 s, boat 6.6 of 9.4 s, see
// docs/benchmarks.md), so it fills two thirds of the bar; with a third, the bar
// stood in its last few percent for most of a large stitch.
struct Band
{
    int from;
    int to;
};
struct AttemptBands
{
    Band features;
    Band matching;
    Band estimating;
};
constexpr AttemptBands kAttemptBands[] = {{{0, 10}, {10, 15}, {15, 20}},
                                          {{20, 24}, {24, 26}, {26, 27}}};
constexpr Band kSeamBand = {27, 32};
constexpr Band kBlendBand = {32, 98};

constexpr double kRegistrationMegapixels = 1.3;
constexpr double kSeamMegapixels = 0.1;
constexpr float kConfidenceThreshold = float(GeometricMatcher::kJoinThreshold);

cv::Ptr<cv::WarperCreator> warperFor(const QString &key)
{
    if (key == QLatin1String("plane"))
        return cv::makePtr<cv::PlaneWarper>();
    if (key == QLatin1String("cylindrical"))
        return cv::makePtr<cv::CylindricalWarper>();
    if (key == QLatin1String("fisheye"))
        return cv::makePtr<cv::FisheyeWarper>();
    if (key == QLatin1String("stereographic"))
        return cv::makePtr<cv::StereographicWarper>();
    return cv::makePtr<cv::SphericalWarper>();
}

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

// Scale that brings an image of the given area down to the given megapixels;
// never enlarges.
double scaleFor(double megapixels, const cv::Mat &image)
{
    return std::min(1.0, std::sqrt(megapixels * 1e6 / double(image.total())));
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

// The photos as the stages see them: full size for composition, and copies at the
// registration scale for features. Both scales come from the first photo, as the
// library takes them (the window hands the largest photo first).
struct StitchJob::Inputs
{
    std::vector<cv::Mat> full;
    std::vector<int> origin; // position of each in the vector given to run()
    std::vector<cv::Mat> work;
    double workScale = 1;
    double seamScale = 1;
};

StitchJob::StitchJob(const QString &surfaceKey)
    : surface(isSurfaceKey(surfaceKey) ? surfaceKey : QStringLiteral("spherical"))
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
    static const QStringList keys = {"plane", "cylindrical", "spherical", "fisheye",
                                     "stereographic"};
    return keys.contains(key);
}

qint64 StitchJob::availableMemory()
{
    return MemoryBudget::availableMemory();
}

StitchJob::Outcome StitchJob::run(std::vector<cv::Mat> &images, cv::Mat &pano)
{
    reset();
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
        outcome = runStages(images, pano);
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
    mask.release();
    usedFinder = Finder::Auto;
    tried.clear();
    composeTime = 0;
    panoramaSize = cv::Size();
    composeBytes = 0;
}

StitchJob::Outcome StitchJob::runStages(std::vector<cv::Mat> &images, cv::Mat &pano)
{
    Inputs inputs;
    const size_t given = images.size();
    for (size_t i = 0; i < images.size(); ++i) {
        if (images[i].empty())
            continue;
        if (images[i].type() != CV_8UC3) {
            error = QStringLiteral("Images must be 8-bit BGR matrices.");
            return Outcome::LibraryError;
        }
        inputs.full.push_back(std::move(images[i]));
        inputs.origin.push_back(static_cast<int>(i));
    }
    images.clear();
    inputCount = static_cast<int>(inputs.full.size());
    progress.setBand(StitchProgress::Stage::Preparing, 0, 0);
    progress.setBand(StitchProgress::Stage::Seams, kSeamBand.from, kSeamBand.to);
    progress.setBand(StitchProgress::Stage::Blending, kBlendBand.from, kBlendBand.to);
    progress.begin(StitchProgress::Stage::Preparing, 0);
    if (inputCount < 2)
        return Outcome::NeedMoreImages;

    inputs.workScale = scaleFor(kRegistrationMegapixels, inputs.full.front());
    inputs.seamScale = scaleFor(kSeamMegapixels, inputs.full.front());
    for (const cv::Mat &photo : inputs.full) {
        progress.checkpoint();
        cv::Mat work;
        cv::resize(photo, work, cv::Size(), inputs.workScale, inputs.workScale,
                   cv::INTER_LINEAR_EXACT);
        inputs.work.push_back(std::move(work));
    }

    Alignment best;
    size_t bestAttempt = 0;
    const std::vector<FinderPolicy::Finder> finders = plannedFinders();
    for (size_t i = 0;
         i < finders.size() && FinderPolicy::tryNext(int(best.indices.size()), inputCount); ++i) {
        Alignment candidate = estimate(finders[i], static_cast<int>(i), inputs);
        if (candidate.indices.size() > best.indices.size()) {
            best = std::move(candidate);
            usedFinder = finderOf(finders[i].kind);
            bestAttempt = tried.size() - 1;
        }
    }
    inputs.work.clear();
    if (best.empty())
        return Outcome::NeedMoreImages;
    error.clear();
    for (int index : best.indices)
        joinedImages.push_back(inputs.origin[size_t(index)]);
    std::sort(joinedImages.begin(), joinedImages.end());
    explainLeftOut(best, tried[bestAttempt].reasons, inputs, given);

    const Outcome budget = checkBudget(best, inputs);
    if (budget != Outcome::Ok || estimateOnly)
        return budget;
    releaseFreeMemory();
    return compose(best, inputs, pano);
}

// The finder policy's plan (see FinderPolicy and docs/benchmarks.md); a forced
// finder runs alone with the policy's settings for its kind.
std::vector<FinderPolicy::Finder> StitchJob::plannedFinders() const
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
    return FinderPolicy::plan();
}

// Features, matches and cameras with one finder. An estimation that fails inside
// the library joins nothing; the next finder may still do better.
Alignment StitchJob::estimate(const FinderPolicy::Finder &finder, int attemptIndex,
                              const Inputs &inputs)
{
    const AttemptBands &bands = kAttemptBands[std::min(attemptIndex, 1)];
    Attempt attempt;
    attempt.finder = finderOf(finder.kind);
    Alignment alignment;
    alignment.workScale = inputs.workScale;
    QElapsedTimer clock;
    clock.start();
    progress.setBand(StitchProgress::Stage::Features, bands.features.from, bands.features.to);
    progress.setBand(StitchProgress::Stage::Matching, bands.matching.from, bands.matching.to);
    progress.setBand(StitchProgress::Stage::Estimating, bands.estimating.from, bands.estimating.to);
    try {
        // The photos' likely neighbours, matched on both cores with a geometric
        // check; every pair that could join two groups is still tried, and a photo
        // left out gets a second look before it is called out.
        PhotoRegistration registration(finder);
        registration.setParallel(parallelFeatures);
        registration.setSecondLook(secondLook);
        PhotoRegistration::Result registered = registration.run(inputs.work, progress);
        attempt.featuresSeconds = registered.featuresSeconds;
        attempt.reasons = std::move(registered.reasons);
        std::vector<cv::detail::ImageFeatures> &found = registered.features;
        std::vector<cv::detail::MatchesInfo> &matches = registered.pairwise;
        const std::vector<int> component =
            cv::detail::leaveBiggestComponent(found, matches, kConfidenceThreshold);

        if (component.size() >= 2) {
            CameraEstimator estimator(kConfidenceThreshold);
            estimator.setFocalHints(focalHints(component, inputs));
            const CameraEstimator::Result cameras = estimator.estimate(found, matches, progress);
            if (cameras.ok) {
                alignment.indices = component;
                alignment.cameras = cameras.cameras;
                alignment.panoramaFocal = cameras.panoramaFocal;
                alignment.lenses = cameras.lenses;
            }
        }
    } catch (const cv::Exception &e) {
        if (isMemoryError(e))
            throw;
        error = QString::fromStdString(e.what()).trimmed();
    }
    attempt.estimateSeconds = seconds(clock) - attempt.featuresSeconds;
    attempt.joined = static_cast<int>(alignment.indices.size());
    tried.push_back(attempt);
    return alignment;
}

// Why each photo outside the panorama was left out, by its position in run()'s input.
// A photo the chosen group leaves out that registration saw in a group of its own
// (of the same size as the chosen one) was joined to photos that are left out too.
void StitchJob::explainLeftOut(const Alignment &best,
                               const std::vector<LeftOutReason::Reason> &registered,
                               const Inputs &inputs, size_t given)
{
    using Reason = LeftOutReason::Reason;
    reasons.assign(given, Reason::NoOverlap);
    std::vector<bool> joined(inputs.origin.size(), false);
    for (int index : best.indices)
        joined[size_t(index)] = true;
    for (size_t k = 0; k < inputs.origin.size(); ++k) {
        Reason reason = k < registered.size() ? registered[k] : Reason::NoOverlap;
        if (joined[k])
            reason = Reason::Joined;
        else if (reason == Reason::Joined)
            reason = Reason::OtherGroup;
        reasons[size_t(inputs.origin[k])] = reason;
    }
}

// The EXIF focal lengths of the joined photos at the features' scale; none when
// none is known.
std::vector<double> StitchJob::focalHints(const std::vector<int> &component,
                                          const Inputs &inputs) const
{
    std::vector<double> hints;
    bool any = false;
    for (int index : component) {
        const auto origin = size_t(inputs.origin[size_t(index)]);
        const double focal = origin < focalLengths.size() ? focalLengths[origin] : 0;
        hints.push_back(std::isfinite(focal) && focal > 0 ? focal * inputs.workScale : 0);
        any = any || hints.back() > 0;
    }
    return any ? hints : std::vector<double>();
}

StitchJob::Outcome StitchJob::checkBudget(const Alignment &alignment, Inputs &inputs)
{
    std::vector<cv::Size> sizes;
    for (int index : alignment.indices)
        sizes.push_back(inputs.full[size_t(index)].size());
    const auto estimateAt = [&](double seamScale) {
        return MemoryBudget::estimate(warperFor(surface), alignment.cameras, alignment.lenses,
                                      alignment.panoramaFocal, sizes, alignment.workScale,
                                      seamScale, memoryBudget);
    };
    MemoryBudget::Estimate estimate = estimateAt(inputs.seamScale);
    // Now that the panorama's size is known, the seams' scale can follow it.
    const double seamScale = SeamSearch::scaleFor(inputs.seamScale, estimate.panoramaSize);
    if (seamScale < inputs.seamScale) {
        inputs.seamScale = seamScale;
        estimate = estimateAt(seamScale);
    }
    panoramaSize = estimate.panoramaSize;
    composeBytes = estimate.composeBytes;
    switch (estimate.verdict) {
    case MemoryBudget::Verdict::Fits:
        return Outcome::Ok;
    case MemoryBudget::Verdict::NotEnoughMemory:
        return Outcome::NotEnoughMemory;
    case MemoryBudget::Verdict::TooLarge:
        break;
    }
    return Outcome::TooLarge;
}

StitchJob::Outcome StitchJob::compose(const Alignment &alignment, Inputs &inputs, cv::Mat &pano)
{
    QElapsedTimer clock;
    clock.start();
    // Photos left out of the panorama are not needed any more.
    std::vector<bool> used(inputs.full.size(), false);
    for (int index : alignment.indices)
        used[size_t(index)] = true;
    for (size_t i = 0; i < inputs.full.size(); ++i)
        if (!used[i])
            inputs.full[i].release();

    Compositor compositor(warperFor(surface), inputs.seamScale);
    if (composeWorkers > 0)
        compositor.setWorkers(composeWorkers);
    compositor.compose(inputs.full, alignment, pano, mask, progress);
    composeTime = seconds(clock);
    if (pano.empty() || pano.type() != CV_8UC3) {
        error = QStringLiteral("The stitcher returned no panorama.");
        return Outcome::LibraryError;
    }
    return Outcome::Ok;
}
