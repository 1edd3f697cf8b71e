#ifndef LUMIVANE_PANORAMALEVEL_H
#define LUMIVANE_PANORAMALEVEL_H

#include "stitching/model/lensmodel.h"

#include <opencv2/core.hpp>
#include <opencv2/stitching/detail/camera.hpp>

#include <vector>

// Levels a panorama from its cameras alone. The library's wave correction finds
// the vertical: across the photos' horizontal axes when they were panned side to
// side, along them when they were panned up and down (or lie on their side), as
// cv::detail::autoDetectWaveCorrectKind tells; the latter lays the pan out as a
// long strip along the surface's horizontal, and the output is then turned by
// quarter turns so that the photos' own up is up again, as they were shown in the
// list. The back of the panorama goes where the fewest photos are (WrapPlacement).
class PanoramaLevel
{
public:
    struct Result
    {
        cv::Matx33d rotation = cv::Matx33d::eye(); // applied to every camera: R' = rotation * R
        int quarterTurns = 0;                      // clockwise turns of the output image
        bool vertical = false;                     // the pan ran up and down the photos
    };

    static Result level(const std::vector<cv::detail::CameraParams> &cameras,
                        const std::vector<LensModel> &lenses);
    // The quarter turns that bring the photos' own up to the top of the output,
    // for cameras already levelled (y down).
    static int uprightTurns(const std::vector<cv::detail::CameraParams> &cameras);
    // rotation * R for every camera (R kept as CV_32F).
    static void apply(std::vector<cv::detail::CameraParams> &cameras, const cv::Matx33d &rotation);
};

#endif // LUMIVANE_PANORAMALEVEL_H
