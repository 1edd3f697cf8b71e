/*
 * Finds the cameras in three steps: a guess from the pairwise matches, a bundle adjustment, and a
 * wave correction that levels the rotations. Each step works on the cameras the one before left in
 * result. A failed step returns early with ok still false, so cameras may then hold unusable
 * values.
 */
#include "stitching/cameraestimator.h"

#include "stitching/stitchprogress.h"

#include <opencv2/stitching/detail/motion_estimators.hpp>

#include <algorithm>
#include <cmath>

namespace {

// An empty list fails too, so a step that yields no cameras does not count as a success.
bool finite(const std::vector<cv::detail::CameraParams> &cameras)
{
    for (const cv::detail::CameraParams &camera : cameras) {
        if (!std::isfinite(camera.focal) || camera.focal <= 0 || !cv::checkRange(camera.R))
            return false;
    }
    return !cameras.empty();
}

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
    progress.begin(StitchProgress::Stage::Estimating, 3);
    cv::detail::HomographyBasedEstimator estimator;
    if (!estimator(features, matches, result.cameras) || !finite(result.cameras))
        return result;
    // The adjuster works on CV_32F rotations, while the first estimate comes in double precision.
    for (cv::detail::CameraParams &camera : result.cameras) {
        cv::Mat R;
        camera.R.convertTo(R, CV_32F);
        camera.R = R;
    }
    progress.step();
    progress.checkpoint();

    cv::detail::BundleAdjusterRay adjuster;
    adjuster.setConfThresh(confidence);
    if (!adjuster(features, matches, result.cameras) || !finite(result.cameras))
        return result;
    progress.step();
    progress.checkpoint();

    // Levelling changes rotations only, so the focal lengths are final here.
    result.panoramaFocal = medianFocal(result.cameras);
    std::vector<cv::Mat> rotations;
    for (const cv::detail::CameraParams &camera : result.cameras)
        rotations.push_back(camera.R.clone());
    cv::detail::waveCorrect(rotations, cv::detail::WAVE_CORRECT_HORIZ);
    for (size_t i = 0; i < result.cameras.size(); ++i)
        result.cameras[i].R = rotations[i];
    progress.step();
    result.ok = finite(result.cameras);
    return result;
}

// The median keeps one badly estimated camera from setting the panorama's scale. 800, 900 and 1200
// give 900; 800, 900, 1000 and 1200 give (900 + 1000) / 2 = 950. No cameras give 0.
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
