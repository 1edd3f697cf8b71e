#include "stitching/cameras/cameraestimator.h"

#include "stitching/cameras/lensbundleadjuster.h"
#include "stitching/cameras/panoramalevel.h"
#include "stitching/stitchprogress.h"

#include <opencv2/stitching/detail/motion_estimators.hpp>

#include <algorithm>
#include <cmath>

namespace {

bool finite(const std::vector<cv::detail::CameraParams> &cameras)
{
    for (const cv::detail::CameraParams &camera : cameras) {
        if (!std::isfinite(camera.focal) || camera.focal <= 0 || !cv::checkRange(camera.R))
            return false;
    }
    return !cameras.empty();
}

// How far, as a factor, an EXIF focal length may be from the homographies' one.
constexpr double kHintAgreement = 2.0;

// A lens kept from the adjustment bends by at most this much (k1 and k2 each).
constexpr double kLensCoefficient = 0.5;
// Where the adjustment gives up: the lenses kept on the shared sets pass at most
// 1.35 on their way to their result, while lenses the matches cannot pin down
// (mostly narrow views) pass 3 early, on most of those sets in the
// first iteration or two, and slide on for dozens more to results not kept.
constexpr double kWanderingCoefficient = 3.0;

} // namespace

// The library's bundle adjustment runs its iterations without a way to stop it; on
// the shared sets it takes well under a second, so the checkpoints around it are
// the finest the stage has.
CameraEstimator::Result
CameraEstimator::estimate(const std::vector<cv::detail::ImageFeatures> &features,
                          const std::vector<cv::detail::MatchesInfo> &matches,
                          StitchProgress &progress) const
{
    Result result;
    progress.begin(StitchProgress::Stage::Estimating, 4);
    cv::detail::HomographyBasedEstimator estimator;
    if (!estimator(features, matches, result.cameras) || !finite(result.cameras))
        return result;
    for (cv::detail::CameraParams &camera : result.cameras) {
        cv::Mat R;
        camera.R.convertTo(R, CV_32F);
        camera.R = R;
    }
    startFromHints(result.cameras, focalHints);
    progress.step();
    progress.checkpoint();

    cv::detail::BundleAdjusterRay adjuster;
    adjuster.setConfThresh(confidence);
    if (!adjuster(features, matches, result.cameras) || !finite(result.cameras))
        return result;
    progress.step();
    progress.checkpoint();

    adjustLens(features, matches, result, progress);
    progress.step();
    progress.checkpoint();

    result.panoramaFocal = medianFocal(result.cameras);
    const PanoramaLevel::Result level = PanoramaLevel::level(result.cameras, result.lenses);
    PanoramaLevel::apply(result.cameras, level.rotation);
    result.quarterTurns = level.quarterTurns;
    progress.step();
    result.ok = finite(result.cameras);
    return result;
}

// The library's cameras are kept where the lens-aware adjustment does not explain
// the matches better, or ends somewhere no real lens is (a focal length far from
// the start, distortion stronger than a fisheye's edge). Photos of one size share
// one lens: the usual case of one camera at one zoom setting.
void CameraEstimator::adjustLens(const std::vector<cv::detail::ImageFeatures> &features,
                                 const std::vector<cv::detail::MatchesInfo> &matches,
                                 Result &result, const StitchProgress &progress) const
{
    result.lenses.assign(result.cameras.size(), LensModel());
    std::vector<cv::Size> sizes;
    std::vector<int> groups;
    for (const cv::detail::ImageFeatures &f : features) {
        const auto known = std::find(sizes.begin(), sizes.end(), f.img_size);
        groups.push_back(static_cast<int>(known - sizes.begin()));
        if (known == sizes.end())
            sizes.push_back(f.img_size);
    }
    LensBundleAdjuster adjuster;
    adjuster.setLensGroups(groups);
    adjuster.setConfidenceThreshold(confidence);
    adjuster.setCoefficientLimit(kWanderingCoefficient);
    adjuster.setStopCheck([&progress]() { return progress.cancelled(); });
    std::vector<cv::detail::CameraParams> cameras = result.cameras;
    std::vector<LensModel> lenses;
    const LensBundleAdjuster::Report report = adjuster.adjust(features, matches, cameras, lenses);
    if (!report.ok || report.rmsAfter >= report.rmsBefore || !finite(cameras))
        return;
    for (size_t i = 0; i < cameras.size(); ++i) {
        const double change = cameras[i].focal / result.cameras[i].focal;
        const LensModel &lens = lenses[size_t(groups[i])];
        if (change < 0.7 || change > 1.4 || std::abs(lens.k1) > kLensCoefficient ||
            std::abs(lens.k2) > kLensCoefficient)
            return;
    }
    result.cameras = cameras;
    for (size_t i = 0; i < cameras.size(); ++i)
        result.lenses[i] = lenses[size_t(groups[i])];
}

// Where EXIF tells the focal length it is a better start than the one read from
// the homographies, unless the two disagree so much that the photos cannot have
// been taken as EXIF says (cropped, or scaled by a tool that kept the original's
// sensor resolution).
void CameraEstimator::startFromHints(std::vector<cv::detail::CameraParams> &cameras,
                                     const std::vector<double> &hints)
{
    if (hints.size() != cameras.size())
        return;
    for (size_t i = 0; i < cameras.size(); ++i) {
        const double ratio = hints[i] / cameras[i].focal;
        if (ratio >= 1 / kHintAgreement && ratio <= kHintAgreement)
            cameras[i].focal = hints[i];
    }
}

double CameraEstimator::medianFocal(const std::vector<cv::detail::CameraParams> &cameras)
{
    std::vector<double> focals;
    for (const cv::detail::CameraParams &camera : cameras)
        focals.push_back(camera.focal);
    if (focals.empty())
        return 0;
    std::sort(focals.begin(), focals.end());
    const size_t middle = focals.size() / 2;
    if (focals.size() % 2 == 1)
        return static_cast<float>(focals[middle]);
    return static_cast<float>(focals[middle - 1] + focals[middle]) * 0.5f;
}
