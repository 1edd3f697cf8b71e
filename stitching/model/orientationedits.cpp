#include "stitching/model/orientationedits.h"

#include "stitching/cameras/panoramalevel.h"
#include "stitching/cameras/wrapplacement.h"
#include "stitching/model/panoramasurface.h"

#include <opencv2/calib3d.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Turn about a unit axis by an angle (Rodrigues).
cv::Matx33d turnAbout(const cv::Vec3d &axis, double radians)
{
    cv::Matx33d R;
    cv::Rodrigues(cv::Vec3d(axis * radians), R);
    return R;
}

cv::Matx33d aboutX(double radians)
{
    return turnAbout({1, 0, 0}, radians);
}

cv::Matx33d aboutY(double radians)
{
    return turnAbout({0, 1, 0}, radians);
}

cv::Matx33d aboutZ(double radians)
{
    return turnAbout({0, 0, 1}, radians);
}

double longitude(const cv::Vec3d &ray)
{
    return std::atan2(ray[0], ray[2]);
}

// The angle t nearest to near for which a cos t + b sin t = c; the nearest
// reachable one where none solves it.
double solveNearest(double a, double b, double c, double near)
{
    const double r = std::hypot(a, b);
    if (r < 1e-12)
        return near;
    const double phase = std::atan2(b, a);
    const double spread = std::acos(std::clamp(c / r, -1.0, 1.0));
    const double first = std::remainder(phase + spread - near, 2 * CV_PI) + near;
    const double second = std::remainder(phase - spread - near, 2 * CV_PI) + near;
    return std::abs(first - near) <= std::abs(second - near) ? first : second;
}

// The angle t of the smaller turn about m for which a cos t + b sin t = 0.
double smallestRoot(double a, double b)
{
    double t = std::atan2(-a, b);
    if (t > CV_PI / 2)
        t -= CV_PI;
    else if (t < -CV_PI / 2)
        t += CV_PI;
    return t;
}

// The angle from a to b about the origin, positive clockwise on the screen.
double clockwise(const cv::Point2d &a, const cv::Point2d &b)
{
    return std::atan2(a.x * b.y - a.y * b.x, a.dot(b));
}

// Where the centre of the panorama's surface lies on the image, if it is on it.
bool surfaceCentrePixel(const PanoramaGeometry &geometry, cv::Point2d &centre)
{
    const cv::Size size = geometry.size();
    return geometry.pixel(PanoramaSurface::centre(geometry.projection().surface), centre) &&
           centre.x >= 0 && centre.y >= 0 && centre.x <= size.width - 1 &&
           centre.y <= size.height - 1;
}

} // namespace

PanoramaProjection OrientationEdits::levelled(const Alignment &alignment,
                                              const PanoramaProjection &projection)
{
    const PanoramaLevel::Result level =
        PanoramaLevel::level(projection.orient(alignment.cameras), alignment.lenses);
    PanoramaProjection result = projection;
    result.setRotation(level.rotation * projection.rotation());
    result.quarterTurns = level.quarterTurns;
    return result;
}

// The turn about the line's middle m that brings v (across the line, for a level
// line: the points' difference; for a vertical one: the normal of the plane
// through both) to no height: v cos t + (m x v) sin t has y = 0.
PanoramaProjection OrientationEdits::straightened(const PanoramaGeometry &geometry, cv::Point2d a,
                                                  cv::Point2d b)
{
    PanoramaProjection result = geometry.projection();
    cv::Vec3d da, db;
    if (!geometry.direction(a, da) || !geometry.direction(b, db) || cv::norm(da - db) < 1e-9)
        return result;
    const cv::Vec3d middle = cv::normalize(da + db);
    const bool level = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
    const cv::Vec3d v = level ? cv::Vec3d(da - db) : cv::Vec3d(da.cross(db));
    const cv::Vec3d w = middle.cross(v);
    const double t = smallestRoot(v[1], w[1]);
    result.setRotation(turnAbout(middle, t) * geometry.projection().rotation());
    return result;
}

// With O = Rz(-roll) Rx(-pitch) Ry(-yaw), the point p (world) must reach the
// direction q: Rx(pitch') q' has p's height, q' = Rz(roll) q, and the yaw follows
// from the longitudes.
PanoramaProjection OrientationEdits::dragged(const PanoramaGeometry &geometry, cv::Point2d from,
                                             cv::Point2d to)
{
    PanoramaProjection result = geometry.projection();
    cv::Vec3d seen, wanted;
    if (!geometry.direction(from, seen) || !geometry.direction(to, wanted))
        return result;
    const double degree = CV_PI / 180;
    const cv::Vec3d world = result.rotation().t() * seen;
    const cv::Vec3d q = aboutZ(result.roll * degree) * wanted;
    const double pitch = solveNearest(q[1], -q[2], world[1], result.pitch * degree);
    const cv::Vec3d level = aboutX(pitch) * q;
    const double yaw = longitude(world) - longitude(level);
    result.pitch = pitch / degree;
    result.yaw = std::remainder(yaw, 2 * CV_PI) / degree;
    return result;
}

cv::Point2d OrientationEdits::rollCentre(const PanoramaGeometry &geometry)
{
    cv::Point2d centre;
    if (surfaceCentrePixel(geometry, centre))
        return centre;
    const cv::Size size = geometry.size();
    return cv::Point2d((size.width - 1) / 2.0, (size.height - 1) / 2.0);
}

// Image y grows downwards, so the angle from a to b is positive clockwise, and a
// turn by t about the view's axis (ahead, into the screen) moves x towards y,
// clockwise too. About another direction the surface may bend the circles around
// the pivot, so the turn is the one that brings what was under the pointer to the
// pointer's bearing around the centre.
PanoramaProjection OrientationEdits::rolled(const PanoramaGeometry &geometry, cv::Point2d from,
                                            cv::Point2d to)
{
    PanoramaProjection result = geometry.projection();
    const cv::Point2d centre = rollCentre(geometry);
    const cv::Point2d a = from - centre, b = to - centre;
    cv::Vec3d pivot, held;
    if (std::hypot(a.x, a.y) < 1 || std::hypot(b.x, b.y) < 1 ||
        !geometry.direction(centre, pivot) || !geometry.direction(from, held))
        return result;
    const double t = clockwise(a, b);
    cv::Point2d onImage;
    if (surfaceCentrePixel(geometry, onImage) && PanoramaSurface::centre(result.surface)[2] == 1) {
        // About the centre of view: the roll alone, as the user reads it in its box.
        result.roll = std::remainder(result.roll - t / (CV_PI / 180), 360.0);
        return result;
    }
    // How far short of the pointer's bearing the held point lands after a turn by
    // angle; a secant search from no turn and the swept angle finds the root.
    const auto short_ = [&](double angle, double &off) {
        cv::Point2d landed;
        if (!geometry.pixel(turnAbout(pivot, angle) * held, landed))
            return false;
        off = clockwise(landed - centre, b);
        return true;
    };
    double x0 = 0, f0 = t, x1 = t, f1 = 0;
    if (!short_(x1, f1))
        return result;
    for (int i = 0; i < 12 && std::abs(f1) > 1e-10 && std::abs(f1 - f0) > 1e-14; ++i) {
        const double x2 = x1 - f1 * (x1 - x0) / (f1 - f0);
        double f2 = 0;
        if (!short_(x2, f2))
            break;
        x0 = x1, f0 = f1, x1 = x2, f1 = f2;
    }
    result.setRotation(turnAbout(pivot, x1) * result.rotation());
    return result;
}

PanoramaProjection OrientationEdits::turned(const PanoramaProjection &projection, int quarters)
{
    PanoramaProjection result = projection;
    result.turn(quarters);
    return result;
}

PanoramaProjection OrientationEdits::centred(const Alignment &alignment,
                                             const PanoramaProjection &projection)
{
    const std::vector<cv::detail::CameraParams> cameras = projection.orient(alignment.cameras);
    constexpr int kSteps = 720;
    const std::vector<int> across = WrapPlacement::photosAround(cameras, alignment.lenses, kSteps);
    // The longest run of longitudes with the fewest photos across, around the circle.
    const int fewest = *std::min_element(across.begin(), across.end());
    int bestStart = 0, bestLength = 0;
    for (int start = 0; start < kSteps; ++start) {
        if (across[size_t(start)] != fewest ||
            across[size_t((start + kSteps - 1) % kSteps)] == fewest)
            continue;
        int length = 0;
        while (length < kSteps && across[size_t((start + length) % kSteps)] == fewest)
            ++length;
        if (length > bestLength) {
            bestStart = start;
            bestLength = length;
        }
    }
    PanoramaProjection result = projection;
    if (bestLength == 0 || bestLength == kSteps)
        return result;
    const double back = -CV_PI + 2 * CV_PI * (bestStart + 0.5 * (bestLength - 1)) / kSteps;
    // Turning by t adds t to every longitude: the gap's middle goes to the back.
    result.setRotation(aboutY(CV_PI - back) * projection.rotation());
    return result;
}
