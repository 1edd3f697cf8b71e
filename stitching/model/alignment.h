#ifndef LUMIVANE_ALIGNMENT_H
#define LUMIVANE_ALIGNMENT_H

#include "stitching/model/lensmodel.h"

#include <opencv2/stitching/detail/camera.hpp>

#include <vector>

// What registration hands to composition: which photos were joined and where each
// camera looked. Cameras are expressed at the scale the features were found at.
struct Alignment
{
    std::vector<int> indices; // position in the job's inputs, one per camera
    std::vector<cv::detail::CameraParams> cameras;
    std::vector<LensModel> lenses; // one per camera; none given: pinhole cameras
    double workScale = 1;          // features' scale relative to the full photos
    double panoramaFocal = 0;      // focal length the panorama is drawn at, at work scale

    bool empty() const { return cameras.empty(); }
    LensModel lens(size_t camera) const
    {
        return camera < lenses.size() ? lenses[camera] : LensModel();
    }
};

#endif // LUMIVANE_ALIGNMENT_H
