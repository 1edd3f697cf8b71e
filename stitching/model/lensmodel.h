#ifndef LUMIVANE_LENSMODEL_H
#define LUMIVANE_LENSMODEL_H

#include <opencv2/core.hpp>

// Radial distortion of one lens, in the form most calibration tools use: a point
// at normalised radius r from the principal point (pixels divided by the focal
// length) is seen at r * (1 + k1 r^2 + k2 r^4). Barrel lenses have k1 < 0.
// Distorting is the direction both the camera model and the composition maps
// need; undistorting is solved numerically and only the renderer needs it.
class LensModel
{
public:
    LensModel() = default;
    LensModel(double k1, double k2) : k1(k1), k2(k2) {}

    double radialFactor(double r2) const { return 1.0 + r2 * (k1 + r2 * k2); }
    cv::Point2d distort(cv::Point2d undistorted) const;
    // The inverse of distort() where the lens maps radii one to one (every radius
    // below maxRadius()); beyond that the point is returned as it would be
    // distorted from the last invertible radius, never NaN.
    cv::Point2d undistort(cv::Point2d distorted) const;
    // The largest normalised radius up to which distort() keeps growing.
    double maxRadius() const;
    bool isIdentity() const { return k1 == 0.0 && k2 == 0.0; }

    double k1 = 0.0;
    double k2 = 0.0;
};

#endif // LUMIVANE_LENSMODEL_H
