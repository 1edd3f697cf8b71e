#ifndef LUMIVANE_PANORAMAFRAME_H
#define LUMIVANE_PANORAMAFRAME_H

#include <opencv2/core.hpp>

#include <vector>

// How a panorama in the spherical (equirectangular) projection lies over the
// world: a tilt of its horizon, its scale in pixels per radian and the pixel where
// longitude 0 meets the horizon. A turn about the vertical is the same as a
// horizontal shift, so the frame has no yaw; horizontal differences are taken
// around the circle, so a panorama that wraps past 360 degrees still fits.
struct PanoramaFrame
{
    double pitch = 0; // radians
    double roll = 0;  // radians
    double scale = 1; // pixels per radian
    cv::Point2d origin;

    cv::Point2d project(const cv::Vec3d &ray) const;
    cv::Vec3d ray(const cv::Point2d &pixel) const;
    // a - b, with the horizontal part brought into half a turn.
    cv::Point2d difference(const cv::Point2d &a, const cv::Point2d &b) const;

    // Least squares with a Cauchy loss of the given scale (pixels), from the frame
    // as it is. False when there are too few points or the solver gives up.
    bool fit(const std::vector<cv::Point2d> &pixels, const std::vector<cv::Vec3d> &rays,
             double lossPixels);
};

#endif // LUMIVANE_PANORAMAFRAME_H
