#ifndef LUMIVANE_CAMERAESTIMATOR_H
#define LUMIVANE_CAMERAESTIMATOR_H

#include "stitching/model/lensmodel.h"

#include <opencv2/stitching/detail/camera.hpp>
#include <opencv2/stitching/detail/matchers.hpp>

#include <vector>

class StitchProgress;

// The cameras of the photos that were joined: a first guess from the pairwise
// homographies, refined by the library's bundle adjustment of the rays, then by
// our own that estimates the lens's distortion with them, then levelled so that
// the horizon runs straight across the panorama (or, for a pan up and down, along
// it) and turned so that its back lies where the fewest photos are (PanoramaLevel).
class CameraEstimator
{
public:
    struct Result
    {
        bool ok = false;
        std::vector<cv::detail::CameraParams> cameras; // R as CV_32F, at the features' scale
        std::vector<LensModel> lenses;                 // one per camera
        // The panorama is drawn at the median focal length of the cameras.
        double panoramaFocal = 0;
        // Clockwise quarter turns of the output that show a levelled pan upright.
        int quarterTurns = 0;
    };

    explicit CameraEstimator(double confidenceThreshold) : confidence(confidenceThreshold) {}

    // Focal lengths at the features' scale, one per photo in the features' order,
    // 0 where nothing is known (EXIF): where given, the adjustments start from them.
    void setFocalHints(std::vector<double> hints) { focalHints = std::move(hints); }

    Result estimate(const std::vector<cv::detail::ImageFeatures> &features,
                    const std::vector<cv::detail::MatchesInfo> &matches,
                    StitchProgress &progress) const;

    // Where a hint is given and within a factor of two of the camera's focal length,
    // the camera starts from the hint.
    static void startFromHints(std::vector<cv::detail::CameraParams> &cameras,
                               const std::vector<double> &hints);

    static double medianFocal(const std::vector<cv::detail::CameraParams> &cameras);

private:
    void adjustLens(const std::vector<cv::detail::ImageFeatures> &features,
                    const std::vector<cv::detail::MatchesInfo> &matches, Result &result,
                    const StitchProgress &progress) const;

    double confidence;
    std::vector<double> focalHints;
};

#endif // LUMIVANE_CAMERAESTIMATOR_H
