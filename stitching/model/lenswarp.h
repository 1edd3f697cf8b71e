#ifndef LUMIVANE_LENSWARP_H
#define LUMIVANE_LENSWARP_H

#include "stitching/model/lensmodel.h"

#include <opencv2/core.hpp>
#include <opencv2/stitching/detail/camera.hpp>
#include <opencv2/stitching/detail/warpers.hpp>

#include <functional>

// Warping a photo that a distorting lens took: the warper's maps say where each
// panorama pixel falls in an ideal (pinhole) photo; bending those coordinates by
// the lens makes them point into the photo as it was taken. So the photo is still
// remapped once, with the undistortion folded into the same maps.
class LensWarp
{
public:
    // The ideal photo that holds all of a distorted one: a barrel lens squeezed a
    // wider view into the frame, so the ideal photo is larger. offset is where the
    // distorted photo's origin lies in it.
    struct IdealFrame
    {
        cv::Size size;
        cv::Point offset;
    };
    static IdealFrame idealFrame(cv::Size size, const LensModel &lens, double focal,
                                 cv::Point2d principal);
    // K (as CV_32F) of the ideal photo whose origin lies offset from the distorted
    // one's: the camera the warpers see.
    static cv::Mat idealK(const cv::Mat &K, cv::Point offset);

    // xmap and ymap (CV_32F) as RotationWarper::buildMaps makes them for a camera
    // of the given focal length whose principal point is principal + offset in the
    // maps' pixels; afterwards they point into the distorted photo, whose principal
    // point is principal.
    static void distortMaps(cv::Mat &xmap, cv::Mat &ymap, const LensModel &lens, double focal,
                            cv::Point2d principal, cv::Point offset = {});

    // RotationWarper::warp with the lens folded in: the whole distorted photo is
    // warped, and the top-left corner on the panorama surface is returned. K
    // (CV_32F, as the warpers take it) and R are the photo's camera.
    static cv::Point warp(cv::detail::RotationWarper &warper, const cv::Mat &image,
                          const cv::Mat &K, const cv::Mat &R, const LensModel &lens,
                          int interpolation, int border, cv::Mat &warped);
    // warp() of the photo and of its mask (all of the photo) through the same maps.
    // The maps are bent and the photo remapped a band of rows at a time; after the
    // maps and after each band, done hears the share of the warp done so far (0 to 1)
    // and may throw to stop. A photo that spans a whole 360-degree panorama takes
    // seconds, so a stitch can say how far it is and stop inside it.
    using Progress = std::function<void(double done)>;
    static cv::Point warpWithMask(cv::detail::RotationWarper &warper, cv::InputArray image,
                                  const cv::Mat &K, const cv::Mat &R, const LensModel &lens,
                                  int interpolation, int border, cv::OutputArray warped,
                                  cv::OutputArray mask, const Progress &done = {});
    // Where a point of one photo lands in another through their cameras and
    // lenses: undistorted into a ray, turned, projected and distorted again.
    static cv::Point2d carry(const cv::Point2f &point, const cv::detail::CameraParams &from,
                             const LensModel &fromLens, const cv::detail::CameraParams &to,
                             const LensModel &toLens);
    // A camera's K (CV_32F, as the warpers take it) for its photo scaled by aspect
    // (the cameras are kept at the features' scale).
    static cv::Mat scaledK(const cv::detail::CameraParams &camera, double aspect);
    // Where warp() would put the photo, without warping it.
    static cv::Rect warpRoi(cv::detail::RotationWarper &warper, cv::Size size, const cv::Mat &K,
                            const cv::Mat &R, const LensModel &lens);
};

#endif // LUMIVANE_LENSWARP_H
