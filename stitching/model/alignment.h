#ifndef LUMIVANE_ALIGNMENT_H
#define LUMIVANE_ALIGNMENT_H

#include "stitching/model/lensmodel.h"

#include <opencv2/stitching/detail/camera.hpp>

#include <vector>

// What registration hands to composition, and what a panorama is rendered from
// again without registering anew: which photos were joined, where each camera
// looked, its lens, its size and its exposure. Cameras are expressed at the scale
// the features were found at.
//
// Exposure: the gains here are one scalar per photo (the mean over the photo of
// the block gains that a render computes, found on the photos levelled on a
// sphere at the seams' scale), for the live preview and for project files. A
// render does not use them: it computes the block gains afresh from the photos as
// that render warps them, as the stitch always has, so that rendering an
// alignment with the stitch's surface and orientation repeats the stitch's pixels
// exactly, and another surface gets gains for its own overlaps.
struct Alignment
{
    std::vector<int> indices; // position in the job's inputs, one per camera
    std::vector<cv::detail::CameraParams> cameras;
    std::vector<LensModel> lenses; // one per camera; none given: pinhole cameras
    std::vector<cv::Size> sizes;   // each camera's photo at full size
    std::vector<double> gains;     // each camera's exposure gain; none given: 1
    double workScale = 1;          // features' scale relative to the full photos
    double seamScale = 1;          // scale the seams start from, relative to the full photos
    double panoramaFocal = 0;      // focal length the panorama is drawn at, at work scale

    bool empty() const { return cameras.empty(); }
    LensModel lens(size_t camera) const
    {
        return camera < lenses.size() ? lenses[camera] : LensModel();
    }
    double gain(size_t camera) const { return camera < gains.size() ? gains[camera] : 1.0; }
};

#endif // LUMIVANE_ALIGNMENT_H
