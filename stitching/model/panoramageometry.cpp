/*
 * Maps pixels of the output image to directions in the panorama's frame and back. Both ways pass
 * through the same stages: output pixel, canvas pixel (quarter turns undone), surface point (the
 * canvas's corner added) and ray. The main constructor fixes the warper and the canvas that these
 * stages share, and without a warper neither mapping answers. The way back to a ray is checked
 * against the forward mapping, so both ways rest on the same warper call.
 */
#include "stitching/model/panoramageometry.h"

#include "stitching/model/lenswarp.h"
#include "stitching/model/panoramasurface.h"

#include <opencv2/stitching/detail/util.hpp>

#include <algorithm>
#include <cmath>

namespace {

// A rotation whose third column is the ray: the warpers project what a camera
// sees straight ahead, so a camera looking along the ray gives its place.
cv::Matx33f lookingAlong(const cv::Vec3d &ray)
{
    const cv::Vec3d z = cv::normalize(ray);
    // The cross product below vanishes when helper and ray are parallel, so a ray within about 26
    // degrees of the vertical takes the x axis instead.
    const cv::Vec3d helper = std::abs(z[1]) < 0.9 ? cv::Vec3d(0, 1, 0) : cv::Vec3d(1, 0, 0);
    const cv::Vec3d x = cv::normalize(helper.cross(z));
    const cv::Vec3d y = z.cross(x);
    return cv::Matx33f(float(x[0]), float(y[0]), float(z[0]), float(x[1]), float(y[1]), float(z[1]),
                       float(x[2]), float(y[2]), float(z[2]));
}

// Axis 0 is x, any other value y. Turning (0, 0, 1) by +90 degrees gives (1, 0, 0), right, about y
// and (0, -1, 0), up, about x.
cv::Matx33f turnAbout(int axis, double radians)
{
    const auto c = float(std::cos(radians)), s = float(std::sin(radians));
    if (axis == 0)
        return {1, 0, 0, 0, c, -s, 0, s, c};
    return {c, 0, s, 0, 1, 0, -s, 0, c};
}

} // namespace

PanoramaGeometry::PanoramaGeometry(const Alignment &alignment, const PanoramaProjection &projection,
                                   double scale, int roiSide)
    : view(projection)
{
    // Cameras and panoramaFocal are in pixels at workScale: a focal length of 1000 at workScale
    // 0.5 becomes 2000 at scale 1.
    const double aspect = scale / alignment.workScale;
    warperScale = alignment.panoramaFocal * aspect;
    if (alignment.empty() || !std::isfinite(warperScale) || warperScale <= 0)
        return;
    warper = PanoramaSurface::creator(projection.surface)->create(float(warperScale));
    const std::vector<cv::detail::CameraParams> cameras = projection.orient(alignment.cameras);
    std::vector<cv::Point> corners;
    std::vector<cv::Size> sizes;
    for (size_t i = 0; i < cameras.size(); ++i) {
        // Where no size is recorded, the principal point is taken as the photo's middle: ppx 400
        // at workScale 0.5 gives a width of 1600.
        const cv::Size full = i < alignment.sizes.size()
                                  ? alignment.sizes[i]
                                  : cv::Size(int(2 * cameras[i].ppx / alignment.workScale),
                                             int(2 * cameras[i].ppy / alignment.workScale));
        // Only the photo and its K shrink; the warper keeps its scale, so the rectangle still
        // comes out in full surface pixels. With roiSide 600 and scale 1, a 6000 x 4000 photo is
        // measured as 600 x 400.
        double photoScale = scale;
        if (roiSide > 0)
            photoScale = std::min(scale, double(roiSide) / std::max(full.width, full.height));
        const cv::Size size(std::max(1, int(std::lround(full.width * photoScale))),
                            std::max(1, int(std::lround(full.height * photoScale))));
        const cv::Mat K = LensWarp::scaledK(cameras[i], photoScale / alignment.workScale);
        const cv::Rect roi = LensWarp::warpRoi(*warper, size, K, cameras[i].R, alignment.lens(i));
        corners.push_back(roi.tl());
        sizes.push_back(roi.size());
    }
    canvasRect = cv::detail::resultRoi(corners, sizes);
}

PanoramaGeometry::PanoramaGeometry(const PanoramaProjection &projection, double surfaceScale,
                                   const cv::Rect &canvas)
    : view(projection), warperScale(surfaceScale), canvasRect(canvas)
{
    if (std::isfinite(surfaceScale) && surfaceScale > 0)
        warper = PanoramaSurface::creator(projection.surface)->create(float(surfaceScale));
}

PanoramaGeometry PanoramaGeometry::reprojected(const PanoramaProjection &projection) const
{
    PanoramaGeometry geometry(projection, warperScale, canvasRect);
    // A warper depends only on surface and scale, and the scale is unchanged here, so both
    // geometries can share one.
    if (projection.surface == view.surface)
        geometry.warper = warper;
    return geometry;
}

cv::Size PanoramaGeometry::size() const
{
    if (view.quarterTurns % 2 == 1)
        return {canvasRect.height, canvasRect.width};
    return canvasRect.size();
}

// Pixel centres are whole numbers, so the last column is width - 1. On a 100 x 50 canvas, one
// quarter turn sends (0, 0) to (49, 0), the top right corner.
cv::Point2d PanoramaGeometry::outputFromCanvas(const cv::Point2d &p) const
{
    const double w = canvasRect.width - 1.0, h = canvasRect.height - 1.0;
    switch (view.quarterTurns) {
    case 1:
        return {h - p.y, p.x};
    case 2:
        return {w - p.x, h - p.y};
    case 3:
        return {p.y, w - p.x};
    default:
        return p;
    }
}

// Exact inverse of outputFromCanvas(): each case must change together with its counterpart there.
cv::Point2d PanoramaGeometry::canvasFromOutput(const cv::Point2d &p) const
{
    const double w = canvasRect.width - 1.0, h = canvasRect.height - 1.0;
    switch (view.quarterTurns) {
    case 1:
        return {p.y, h - p.x};
    case 2:
        return {w - p.x, h - p.y};
    case 3:
        return {w - p.y, p.x};
    default:
        return p;
    }
}

// Needs a warper; callers check that first. With K the identity, the point (0, 0) is the camera's
// line of sight, which lookingAlong() lays on the ray.
bool PanoramaGeometry::surfacePoint(const cv::Vec3d &ray, cv::Point2d &uv) const
{
    const cv::Matx33f K = cv::Matx33f::eye();
    const cv::Point2f at = warper->warpPoint(cv::Point2f(0, 0), K, lookingAlong(ray));
    uv = at;
    return std::isfinite(at.x) && std::isfinite(at.y);
}

bool PanoramaGeometry::pixel(const cv::Vec3d &ray, cv::Point2d &out) const
{
    cv::Point2d uv;
    if (!warper || !surfacePoint(ray, uv))
        return false;
    // The result is not clipped to the image, so a caller that needs a pixel inside it must
    // compare with size().
    out = outputFromCanvas(uv - cv::Point2d(canvasRect.tl()));
    return true;
}

// The warpers map a surface point back only to a camera that looks towards it;
// of six cameras looking every way, the one whose answer maps forward to the same
// point again is right.
bool PanoramaGeometry::direction(const cv::Point2d &pixel, cv::Vec3d &ray) const
{
    if (!warper)
        return false;
    const cv::Point2d uv = canvasFromOutput(pixel) + cv::Point2d(canvasRect.tl());
    const cv::Matx33f K = cv::Matx33f::eye();
    const cv::Matx33f cameras[] = {cv::Matx33f::eye(),      turnAbout(1, CV_PI / 2),
                                   turnAbout(1, CV_PI),     turnAbout(1, -CV_PI / 2),
                                   turnAbout(0, CV_PI / 2), turnAbout(0, -CV_PI / 2)};
    // The warpers compute in single precision.
    const double tolerance = 0.05 + 1e-5 * cv::norm(uv);
    for (const cv::Matx33f &R : cameras) {
        const cv::Point2f seen = warper->warpPointBackward(cv::Point2f(uv), K, R);
        if (!std::isfinite(seen.x) || !std::isfinite(seen.y))
            continue;
        // With K the identity, seen is x/z and y/z, so a third component of 1 restores the ray
        // before R turns it into the panorama's frame.
        const cv::Vec3f local(seen.x, seen.y, 1.0f);
        const cv::Vec3d candidate = cv::normalize(cv::Vec3d(R * local));
        cv::Point2d back;
        // A camera facing away may still give finite numbers, so this round trip decides. The
        // tolerance grows with the distance from the surface's origin: 0.15 pixels at 10000.
        if (surfacePoint(candidate, back) && cv::norm(back - uv) < tolerance) {
            ray = candidate;
            return true;
        }
    }
    return false;
}
