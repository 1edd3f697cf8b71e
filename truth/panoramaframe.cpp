/*
 * Relates world rays to pixels of an equirectangular panorama through five numbers: pitch, roll,
 * scale in pixels per radian, and the origin pixel of longitude and latitude 0. project and the
 * solver's residual share projectRay, so fit optimises the same mapping that project later
 * applies, while ray inverts it by hand. Horizontal differences are taken modulo one full turn,
 * both in fit and in difference.
 */
#include "truth/panoramaframe.h"

#include <ceres/ceres.h>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

double value(double v)
{
    return v;
}

// Takes the plain number out of a Jet, leaving its derivatives behind, so that the residual can
// round it.
template <int N>
double value(const ceres::Jet<double, N> &v)
{
    return v.a;
}

// The tilt applied to world rays: roll about the forward axis after pitch about
// the horizontal one.
template <typename T>
void tilt(const T pitch, const T roll, const T in[3], T out[3])
{
    using std::cos;
    using std::sin;
    const T y = cos(pitch) * in[1] - sin(pitch) * in[2];
    const T z = sin(pitch) * in[1] + cos(pitch) * in[2];
    out[0] = cos(roll) * in[0] - sin(roll) * y;
    out[1] = sin(roll) * in[0] + cos(roll) * y;
    out[2] = z;
}

template <typename T>
void projectRay(const T *params, const T ray[3], T pixel[2])
{
    using std::atan2;
    using std::sqrt;
    T turned[3];
    tilt(params[0], params[1], ray, turned);
    const T longitude = atan2(turned[0], turned[2]);
    const T latitude = atan2(-turned[1], sqrt(turned[0] * turned[0] + turned[2] * turned[2]));
    pixel[0] = params[3] + params[2] * longitude;
    // Pixel rows grow downwards while latitude grows upwards, hence the minus.
    pixel[1] = params[4] - params[2] * latitude;
}

struct Residual
{
    double px, py;
    double ray[3];

    template <typename T>
    bool operator()(const T *params, T *residual) const
    {
        const T r[3] = {T(ray[0]), T(ray[1]), T(ray[2])};
        T pixel[2];
        projectRay(params, r, pixel);
        T dx = T(px) - pixel[0];
        const T period = 2.0 * kPi * params[2];
        // The number of turns is a constant to the solver, but period still carries its derivative
        // by scale. At scale 1000 a turn is about 6283.2 pixels, so a dx of 6280 becomes -3.2.
        dx -= period * std::round(value(dx) / value(period));
        residual[0] = dx;
        residual[1] = T(py) - pixel[1];
        return true;
    }
};

} // namespace

cv::Point2d PanoramaFrame::project(const cv::Vec3d &ray) const
{
    const double params[5] = {pitch, roll, scale, origin.x, origin.y};
    double pixel[2];
    projectRay(params, ray.val, pixel);
    return {pixel[0], pixel[1]};
}

cv::Vec3d PanoramaFrame::ray(const cv::Point2d &pixel) const
{
    const double longitude = (pixel.x - origin.x) / scale;
    const double latitude = -(pixel.y - origin.y) / scale;
    const double turned[3] = {std::cos(latitude) * std::sin(longitude), -std::sin(latitude),
                              std::cos(latitude) * std::cos(longitude)};
    // Undo the roll, then the pitch.
    const double x = std::cos(roll) * turned[0] + std::sin(roll) * turned[1];
    const double y = -std::sin(roll) * turned[0] + std::cos(roll) * turned[1];
    return {x, std::cos(pitch) * y + std::sin(pitch) * turned[2],
            -std::sin(pitch) * y + std::cos(pitch) * turned[2]};
}

cv::Point2d PanoramaFrame::difference(const cv::Point2d &a, const cv::Point2d &b) const
{
    const double period = 2 * kPi * scale;
    double dx = a.x - b.x;
    dx -= period * std::round(dx / period);
    return {dx, a.y - b.y};
}

bool PanoramaFrame::fit(const std::vector<cv::Point2d> &pixels, const std::vector<cv::Vec3d> &rays,
                        double lossPixels)
{
    // Each pair yields two residuals, so four pairs give eight equations for the five unknowns.
    if (pixels.size() != rays.size() || pixels.size() < 4)
        return false;
    // The current members are the solver's starting point; working on a copy leaves them untouched
    // if the fit fails.
    double params[5] = {pitch, roll, scale, origin.x, origin.y};
    ceres::Problem problem;
    for (size_t i = 0; i < pixels.size(); ++i) {
        auto *residual =
            new Residual{pixels[i].x, pixels[i].y, {rays[i][0], rays[i][1], rays[i][2]}};
        // The cost function owns the residual, and the problem owns the cost function and the
        // loss, so nothing is deleted here. The Cauchy loss damps pairs that miss by much more
        // than lossPixels.
        problem.AddResidualBlock(new ceres::AutoDiffCostFunction<Residual, 2, 5>(residual),
                                 new ceres::CauchyLoss(lossPixels), params);
    }
    ceres::Solver::Options options;
    options.linear_solver_type = ceres::DENSE_QR;
    options.max_num_iterations = 100;
    options.num_threads = 1;
    ceres::Solver::Summary summary;
    ceres::Solve(options, &problem, &summary);
    // ray and difference divide by values built from scale, so a zero, negative or NaN scale is
    // refused.
    if (!summary.IsSolutionUsable() || !(params[2] > 0))
        return false;
    pitch = params[0];
    roll = params[1];
    scale = params[2];
    origin = {params[3], params[4]};
    return true;
}
