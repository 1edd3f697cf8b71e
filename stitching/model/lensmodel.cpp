#include "stitching/model/lensmodel.h"

#include <algorithm>
#include <cmath>
#include <limits>

cv::Point2d LensModel::distort(cv::Point2d undistorted) const
{
    const double r2 = undistorted.dot(undistorted);
    return undistorted * radialFactor(r2);
}

// d/dr of r (1 + k1 r^2 + k2 r^4) = 1 + 3 k1 r^2 + 5 k2 r^4 is a quadratic in
// r^2; the smallest positive root is where the lens stops being invertible.
double LensModel::maxRadius() const
{
    const double a = 5.0 * k2, b = 3.0 * k1, c = 1.0;
    double root = std::numeric_limits<double>::infinity();
    if (a == 0.0) {
        if (b < 0.0)
            root = -c / b;
    } else {
        const double disc = b * b - 4.0 * a * c;
        if (disc >= 0.0) {
            const double s = std::sqrt(disc);
            for (double x : {(-b - s) / (2.0 * a), (-b + s) / (2.0 * a)})
                if (x > 0.0 && x < root)
                    root = x;
        }
    }
    return std::isfinite(root) ? std::sqrt(root) : root;
}

cv::Point2d LensModel::undistort(cv::Point2d distorted) const
{
    const double rd = std::sqrt(distorted.dot(distorted));
    if (rd == 0.0 || isIdentity())
        return distorted;
    const double limit = maxRadius();
    // Newton on r (1 + k1 r^2 + k2 r^4) = rd, from r = rd; the function is
    // monotonic and convex or concave on [0, limit], so a few steps suffice.
    double r = std::min(rd, 0.999 * limit);
    for (int i = 0; i < 20; ++i) {
        const double r2 = r * r;
        const double f = r * radialFactor(r2) - rd;
        const double df = 1.0 + r2 * (3.0 * k1 + 5.0 * k2 * r2);
        if (df <= 0.0)
            break;
        const double step = f / df;
        r = std::clamp(r - step, 0.0, 0.999 * limit);
        if (std::abs(step) < 1e-12)
            break;
    }
    return distorted * (r / rd);
}
