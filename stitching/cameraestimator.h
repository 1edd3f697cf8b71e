#ifndef LUMIVANE_CAMERAESTIMATOR_H
#define LUMIVANE_CAMERAESTIMATOR_H

#include "stitching/lensmodel.h"

#include <opencv2/stitching/detail/camera.hpp>
#include <opencv2/stitching/detail/matchers.hpp>

#include <vector>

class StitchProgress;

// The cameras of the photos that were joined: a first guess from the pairwise
// homographies, refined by the library's bundle adjustment of the rays, then by
// our own that estimates the lens's distortion with them, then levelled so that
// the horizon runs straight across the panorama and turned so that its back lies
// where the fewest photos are.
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
    };

    explicit CameraEstimator(double confidenceThreshold) : confidence(confidenceThreshold) {}

    Result estimate(const std::vector<cv::detail::ImageFeatures> &features,
                    const std::vector<cv::detail::MatchesInfo> &matches,
                    StitchProgress &progress) const;

    static double medianFocal(const std::vector<cv::detail::CameraParams> &cameras);

private:
    void adjustLens(const std::vector<cv::detail::ImageFeatures> &features,
                    const std::vector<cv::detail::MatchesInfo> &matches, Result &result) const;

    double confidence;
};

#endif // LUMIVANE_CAMERAESTIMATOR_H
