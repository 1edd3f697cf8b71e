#include "stitching/model/surfacewarp.h"

#include "stitching/model/lenswarp.h"
#include "stitching/model/panoramasurface.h"
#include "stitching/model/surfaceprojector.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Rows remapped at a time: about a megapixel.
constexpr int kBandPixels = 1 << 20;
// A piece reaches this far beyond the border's last point: the remap's reach
// around a photo pixel and the border's float arithmetic.
constexpr int kPieceMargin = 2;

struct SurfacePoint
{
    float u, v;
};

// The ideal frame's border (every pixel of it, as the library's warpers follow it)
// mapped onto the surface.
std::vector<SurfacePoint> borderOnSurface(const QString &surface, double scale,
                                          const SurfaceWarp::Camera &camera)
{
    const cv::Mat_<float> k = camera.K;
    const cv::Point2d principal(k(0, 2), k(1, 2));
    const LensWarp::IdealFrame frame =
        LensWarp::idealFrame(camera.size, camera.lens, k(0, 0), principal);
    std::vector<SurfacePoint> points;
    const int w = frame.size.width, h = frame.size.height;
    points.reserve(size_t(2 * (w + h)));
    SurfaceProjector::visit(surface, scale, [&](auto projector) {
        projector.setCameraParams(LensWarp::idealK(camera.K, frame.offset), camera.R);
        const auto add = [&](int x, int y) {
            SurfacePoint point{};
            projector.mapForward(float(x), float(y), point.u, point.v);
            if (std::isfinite(point.u) && std::isfinite(point.v))
                points.push_back(point);
        };
        for (int x = 0; x < w; ++x) {
            add(x, 0);
            add(x, h - 1);
        }
        for (int y = 0; y < h; ++y) {
            add(0, y);
            add(w - 1, y);
        }
    });
    return points;
}

// The pixels around points, within bounds, reaching the given columns.
cv::Rect around(std::vector<SurfacePoint>::const_iterator from,
                std::vector<SurfacePoint>::const_iterator to, int left, int right,
                const cv::Rect &bounds)
{
    float top = from->v, bottom = from->v;
    for (auto point = from; point != to; ++point) {
        top = std::min(top, point->v);
        bottom = std::max(bottom, point->v);
    }
    const cv::Point tl(left, int(std::floor(top)) - kPieceMargin);
    const cv::Point br(right, int(std::floor(bottom)) + 1 + kPieceMargin);
    return cv::Rect(tl, br) & bounds;
}

} // namespace

SurfaceWarp::SurfaceWarp(const QString &surface, double scale) : surface(surface), scale(scale) {}

bool SurfaceWarp::wraps(const QString &surface)
{
    return surface == QLatin1String("spherical") || surface == QLatin1String("cylindrical") ||
           surface == QLatin1String("mercator") || !PanoramaSurface::isKey(surface);
}

cv::Rect SurfaceWarp::roi(const Camera &camera) const
{
    const cv::Ptr<cv::detail::RotationWarper> warper =
        PanoramaSurface::creator(surface)->create(float(scale));
    return LensWarp::warpRoi(*warper, camera.size, camera.K, camera.R, camera.lens);
}

// The border of a photo is one closed line; on a surface that wraps it jumps from
// one end of the panorama to the other where it crosses the back, and nowhere else.
// So the border's columns, sorted, leave a wide gap only for a photo across the
// back, and each end's extent is its border points' (the rest of the part's outline
// runs along the back itself).
std::vector<cv::Rect> SurfaceWarp::pieces(const Camera &camera) const
{
    const cv::Rect whole = roi(camera);
    if (!wraps(surface) || whole.empty())
        return {whole};
    std::vector<SurfacePoint> points = borderOnSurface(surface, scale, camera);
    if (points.size() < 2)
        return {whole};
    std::sort(points.begin(), points.end(),
              [](const SurfacePoint &a, const SurfacePoint &b) { return a.u < b.u; });
    size_t gapAfter = 0;
    for (size_t i = 1; i + 1 < points.size(); ++i)
        if (points[i + 1].u - points[i].u > points[gapAfter + 1].u - points[gapAfter].u)
            gapAfter = i;
    const auto split = points.begin() + std::ptrdiff_t(gapAfter + 1);
    const int leftEnd = int(std::floor(points[gapAfter].u)) + 1 + kPieceMargin;
    const int rightStart = int(std::floor(split->u)) - kPieceMargin;
    // A gap narrower than a third of the whole is a photo's own shape.
    if (rightStart - leftEnd < whole.width / 3)
        return {whole};
    const cv::Rect left = around(points.begin(), split, whole.x, leftEnd, whole);
    const cv::Rect right = around(split, points.end(), rightStart, whole.br().x, whole);
    if (left.empty() || right.empty())
        return {whole};
    return {left, right};
}

void SurfaceWarp::maps(const Camera &camera, const cv::Rect &rect, cv::Mat &xmap,
                       cv::Mat &ymap) const
{
    const cv::Mat_<float> k = camera.K;
    const cv::Point2d principal(k(0, 2), k(1, 2));
    const LensWarp::IdealFrame frame =
        LensWarp::idealFrame(camera.size, camera.lens, k(0, 0), principal);
    xmap.create(rect.size(), CV_32F);
    ymap.create(rect.size(), CV_32F);
    SurfaceProjector::visit(surface, scale, [&](auto projector) {
        projector.setCameraParams(LensWarp::idealK(camera.K, frame.offset), camera.R);
        for (int row = 0; row < rect.height; ++row) {
            auto *x = xmap.ptr<float>(row);
            auto *y = ymap.ptr<float>(row);
            const auto v = static_cast<float>(rect.y + row);
            for (int col = 0; col < rect.width; ++col)
                projector.mapBackward(static_cast<float>(rect.x + col), v, x[col], y[col]);
        }
    });
    LensWarp::distortMaps(xmap, ymap, camera.lens, k(0, 0), principal, frame.offset);
}

// Every output pixel depends only on its own map entry: bands give the same pixels
// as one remap of the whole, and hold the maps of one band at a time.
void SurfaceWarp::warp(const Camera &camera, const cv::Mat &photo, const cv::Rect &rect,
                       int interpolation, int border, cv::OutputArray warped, cv::OutputArray mask,
                       const Progress &done) const
{
    warped.create(rect.size(), photo.type());
    mask.create(rect.size(), CV_8U);
    cv::Mat out = warped.getMat(), outMask = mask.getMat();
    const cv::Mat whole(photo.size(), CV_8U, cv::Scalar::all(255));
    const int rows = std::max(1, kBandPixels / std::max(1, rect.width));
    cv::Mat xmap, ymap;
    for (int top = 0; top < rect.height; top += rows) {
        const cv::Range band(top, std::min(top + rows, rect.height));
        maps(camera, cv::Rect(rect.x, rect.y + top, rect.width, band.size()), xmap, ymap);
        cv::Mat target = out.rowRange(band), targetMask = outMask.rowRange(band);
        cv::remap(photo, target, xmap, ymap, interpolation, border);
        cv::remap(whole, targetMask, xmap, ymap, cv::INTER_NEAREST, cv::BORDER_CONSTANT);
        if (done)
            done(double(band.end) / double(rect.height));
    }
}
