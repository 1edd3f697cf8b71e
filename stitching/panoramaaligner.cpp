#include "stitching/panoramaaligner.h"

#include "stitching/cameras/cameraestimator.h"
#include "stitching/model/lenswarp.h"
#include "stitching/registration/geometricmatcher.h"
#include "stitching/registration/largestgroup.h"
#include "stitching/registration/photoregistration.h"
#include "stitching/stitchprogress.h"

#include <QElapsedTimer>

#include <opencv2/imgproc.hpp>
#include <opencv2/stitching/detail/exposure_compensate.hpp>
#include <opencv2/stitching/detail/motion_estimators.hpp>
#include <opencv2/stitching/warpers.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Bands of the progress bar. A second estimation (another finder) gets a band of
// its own, so the bar never goes back; without one it jumps over it.
// Registration ends at 27 %: the job's seams and blending fill the rest.
struct Band
{
    int from;
    int to;
};
struct AttemptBands
{
    Band features;
    Band comparing;
    Band matching;
    Band estimating;
};
constexpr AttemptBands kAttemptBands[] = {{{0, 10}, {10, 13}, {13, 15}, {15, 20}},
                                          {{20, 24}, {24, 25}, {25, 26}, {26, 27}}};

constexpr float kConfidenceThreshold = float(GeometricMatcher::kJoinThreshold);
// As the compositor evens out exposure.
constexpr int kGainBlock = 32;

double seconds(const QElapsedTimer &timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

bool isMemoryError(const cv::Exception &e)
{
    return e.code == cv::Error::StsNoMem;
}

} // namespace

double PanoramaAligner::scaleFor(double megapixels, const cv::Mat &photo)
{
    return std::min(1.0, std::sqrt(megapixels * 1e6 / double(photo.total())));
}

Alignment PanoramaAligner::align(const std::vector<cv::Mat> &photos, StitchProgress &progress)
{
    tried.clear();
    error.clear();
    turns = 0;
    keptReasons.clear();
    if (photos.size() < 2)
        return {};
    const double workScale = scaleFor(kRegistrationMegapixels, photos.front());
    std::vector<cv::Mat> work;
    for (const cv::Mat &photo : photos) {
        progress.checkpoint();
        cv::Mat small;
        cv::resize(photo, small, cv::Size(), workScale, workScale, cv::INTER_LINEAR_EXACT);
        work.push_back(std::move(small));
    }

    Alignment best;
    const std::vector<FinderPolicy::Finder> finders =
        forced.empty() ? FinderPolicy::plan() : forced;
    const int count = static_cast<int>(photos.size());
    for (size_t i = 0; i < finders.size() && FinderPolicy::tryNext(int(best.indices.size()), count);
         ++i) {
        int candidateTurns = 0;
        Alignment candidate =
            estimate(finders[i], int(i), work, workScale, progress, candidateTurns);
        if (candidate.indices.size() > best.indices.size()) {
            best = std::move(candidate);
            turns = candidateTurns;
            kept = finders[i].kind;
            keptReasons = tried.back().reasons;
        }
    }
    if (best.empty())
        return best;
    error.clear();
    best.workScale = workScale;
    best.seamScale = scaleFor(kSeamMegapixels, photos.front());
    for (int index : best.indices)
        best.sizes.push_back(photos[size_t(index)].size());
    best.gains = gainsOf(work, best);
    return best;
}

// Features, matches and cameras with one finder. An estimation that fails inside
// the library joins nothing; the next finder may still do better.
Alignment PanoramaAligner::estimate(const FinderPolicy::Finder &finder, int attemptIndex,
                                    const std::vector<cv::Mat> &work, double workScale,
                                    StitchProgress &progress, int &turnsOut)
{
    const AttemptBands &bands = kAttemptBands[std::min(attemptIndex, 1)];
    Attempt attempt;
    attempt.kind = finder.kind;
    Alignment alignment;
    QElapsedTimer clock;
    clock.start();
    progress.setBand(StitchProgress::Stage::Features, bands.features.from, bands.features.to);
    progress.setBand(StitchProgress::Stage::Comparing, bands.comparing.from, bands.comparing.to);
    progress.setBand(StitchProgress::Stage::Matching, bands.matching.from, bands.matching.to);
    progress.setBand(StitchProgress::Stage::Estimating, bands.estimating.from, bands.estimating.to);
    try {
        // The photos' likely neighbours, matched on both cores with a geometric
        // check; every pair that could join two groups is still tried, and a photo
        // left out gets a second look before it is called out.
        PhotoRegistration registration(finder);
        registration.setParallel(parallelFeatures);
        registration.setSecondLook(secondLook);
        PhotoRegistration::Result registered = registration.run(work, progress);
        attempt.featuresSeconds = registered.featuresSeconds;
        attempt.reasons = std::move(registered.reasons);
        std::vector<cv::detail::ImageFeatures> &found = registered.features;
        std::vector<cv::detail::MatchesInfo> &matches = registered.pairwise;
        const std::vector<int> component = LargestGroup::keep(found, matches, kConfidenceThreshold);

        if (component.size() >= 2) {
            CameraEstimator estimator(kConfidenceThreshold);
            estimator.setFocalHints(focalHints(component, workScale));
            const CameraEstimator::Result cameras = estimator.estimate(found, matches, progress);
            if (cameras.ok) {
                alignment.indices = component;
                alignment.cameras = cameras.cameras;
                alignment.panoramaFocal = cameras.panoramaFocal;
                alignment.lenses = cameras.lenses;
                turnsOut = cameras.quarterTurns;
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

// The EXIF focal lengths of the joined photos at the features' scale; none when
// none is known.
std::vector<double> PanoramaAligner::focalHints(const std::vector<int> &component,
                                                double workScale) const
{
    std::vector<double> hints;
    bool any = false;
    for (int index : component) {
        const auto at = size_t(index);
        const double focal = at < focalLengths.size() ? focalLengths[at] : 0;
        hints.push_back(std::isfinite(focal) && focal > 0 ? focal * workScale : 0);
        any = any || hints.back() > 0;
    }
    return any ? hints : std::vector<double>();
}

// One gain per joined photo, from the photos warped onto a sphere at the seams'
// scale: the mean over the photo of the block gains a render computes (the same
// compensator at the same scale), so that the preview's exposure is the render's
// on average.
std::vector<double> PanoramaAligner::gainsOf(const std::vector<cv::Mat> &work,
                                             const Alignment &alignment)
{
    const double aspect = std::min(1.0, alignment.seamScale / alignment.workScale);
    cv::Ptr<cv::detail::RotationWarper> warper =
        cv::SphericalWarper().create(static_cast<float>(alignment.panoramaFocal * aspect));
    const size_t n = alignment.cameras.size();
    std::vector<cv::Point> corners(n);
    std::vector<cv::UMat> warped(n), masks(n);
    for (size_t i = 0; i < n; ++i) {
        cv::Mat small;
        cv::resize(work[size_t(alignment.indices[i])], small, cv::Size(), aspect, aspect,
                   cv::INTER_LINEAR_EXACT);
        corners[i] = LensWarp::warpWithMask(
            *warper, small, LensWarp::scaledK(alignment.cameras[i], aspect), alignment.cameras[i].R,
            alignment.lens(i), cv::INTER_LINEAR, cv::BORDER_REFLECT, warped[i], masks[i]);
    }
    cv::detail::BlocksGainCompensator compensator(kGainBlock, kGainBlock);
    cv::detail::ExposureCompensator &feeder = compensator;
    feeder.feed(corners, warped, masks);
    std::vector<cv::Mat> blockGains;
    compensator.getMatGains(blockGains);
    std::vector<double> gains;
    for (size_t i = 0; i < n; ++i) {
        cv::Mat spread;
        cv::resize(blockGains[i], spread, masks[i].size(), 0, 0, cv::INTER_LINEAR);
        gains.push_back(cv::mean(spread, masks[i].getMat(cv::ACCESS_READ))[0]);
    }
    return gains;
}
