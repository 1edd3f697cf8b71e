#include "stitching/preview/panoramapreview.h"

#include "photos/imageconversion.h"
#include "stitching/model/lenswarp.h"
#include "stitching/model/panoramasurface.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/stitching/detail/warpers.hpp>

#include <algorithm>
#include <cmath>

namespace {

// The halvings stop at copies this small.
constexpr int kSmallestSide = 24;
// Border points per side followed to find where a photo lands.
constexpr int kBorderSamples = 24;
// The surface is taken back into a photo exactly every this many pixels of a row
// and in a straight line between, where the photo is smooth there.
constexpr int kStep = 4;

cv::Matx33f scaledK(const cv::detail::CameraParams &camera, double aspect)
{
    return cv::Matx33f(float(camera.focal * aspect), 0, float(camera.ppx * aspect), 0,
                       float(camera.focal * camera.aspect * aspect), float(camera.ppy * aspect), 0,
                       0, 1);
}

// One photo as a drawing sees it: the copy to sample, its camera at that copy's
// scale, and where on the canvas it can land.
struct Source
{
    const cv::Mat *pixels = nullptr;
    cv::Matx33f K;
    cv::Matx33f R;
    LensModel lens;
    float gain = 1;
    cv::Rect area; // canvas pixels
};

// Where a photo lands on the surface: its border followed through the lens and
// the projection. A photo across the back of the panorama (its border jumps
// across the surface), around a pole or reaching behind a plane has no such
// rectangle: the whole surface then.
template <class Projector>
bool landing(Projector &projector, const Source &source, double scale, cv::Rect2d &area)
{
    projector.setCameraParams(source.K, source.R);
    const float w = float(source.pixels->cols), h = float(source.pixels->rows);
    const float f = source.K(0, 0), cx = source.K(0, 2), cy = source.K(1, 2);
    double left = 1e30, top = 1e30, right = -1e30, bottom = -1e30;
    float lastU = 0;
    bool first = true;
    const auto follow = [&](float x, float y) {
        const cv::Point2d ideal = source.lens.undistort({(x - cx) / f, (y - cy) / f});
        float u, v;
        projector.mapForward(float(ideal.x) * f + cx, float(ideal.y) * f + cy, u, v);
        if (!std::isfinite(u) || !std::isfinite(v))
            return false;
        if (!first && std::abs(u - lastU) > CV_PI / 2 * scale)
            return false;
        first = false;
        lastU = u;
        left = std::min(left, double(u));
        right = std::max(right, double(u));
        top = std::min(top, double(v));
        bottom = std::max(bottom, double(v));
        return true;
    };
    for (int side = 0; side < 4; ++side)
        for (int i = 0; i < kBorderSamples; ++i) {
            const float t = float(i) / kBorderSamples;
            const cv::Point2f corners[] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
            const cv::Point2f a = corners[side], b = corners[(side + 1) % 4];
            if (!follow(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)))
                return false;
        }
    // The poles: a photo that sees one wraps around it.
    for (float pole : {-1.0f, 1.0f}) {
        const cv::Vec3f seen = source.R.t() * cv::Vec3f(0, pole, 0);
        if (seen[2] <= 0)
            continue;
        const cv::Point2d at = source.lens.distort({seen[0] / seen[2], seen[1] / seen[2]});
        const double x = at.x * f + cx, y = at.y * f + cy;
        if (x >= -0.1 * w && x <= 1.1 * w && y >= -0.1 * h && y <= 1.1 * h)
            return false;
    }
    area = cv::Rect2d(left, top, right - left, bottom - top);
    return true;
}

// Where a photo that the border cannot place (across the back, around a pole,
// partly behind a plane) lands on the canvas: the canvas taken back into the photo
// on a coarse grid, and the cells that reach it, with a cell to spare.
template <class Projector>
cv::Rect scanned(Projector &projector, const Source &source, const cv::Rect &canvas)
{
    constexpr int kCell = 16;
    projector.setCameraParams(source.K, source.R);
    const float w = float(source.pixels->cols), h = float(source.pixels->rows);
    // The lens bends the border by a little: a margin of a tenth of the photo.
    const float mx = 0.1f * w, my = 0.1f * h;
    int left = canvas.width, top = canvas.height, right = -1, bottom = -1;
    for (int y = 0; y <= canvas.height + kCell; y += kCell) {
        for (int x = 0; x <= canvas.width + kCell; x += kCell) {
            float px, py;
            projector.mapBackward(float(canvas.x + x), float(canvas.y + y), px, py);
            const bool seen = (px != -1.0f || py != -1.0f) && px >= -mx && py >= -my &&
                              px <= w + mx && py <= h + my;
            if (!seen)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return {};
    return cv::Rect(cv::Point(left - kCell, top - kCell),
                    cv::Point(right + kCell, bottom + kCell)) &
           cv::Rect(cv::Point(), canvas.size());
}

// Sums every source over rows [from, to) of the canvas into sum and weight, which
// hold just those rows: each canvas pixel taken back through the surface into the
// photo, sampled bilinearly, weighted by its distance from the photo's border.
template <class Projector>
void accumulate(Projector projector, const std::vector<Source> &sources, const cv::Rect &canvas,
                cv::Mat &sum, cv::Mat &weight, int from, int to)
{
    std::vector<cv::Point2f> row;
    for (const Source &source : sources) {
        const int top = std::max(from, source.area.y), bottom = std::min(to, source.area.br().y);
        if (top >= bottom)
            continue;
        projector.setCameraParams(source.K, source.R);
        const cv::Mat &image = *source.pixels;
        const float w = float(image.cols - 1), h = float(image.rows - 1);
        const float f = source.K(0, 0), cx = source.K(0, 2), cy = source.K(1, 2);
        const auto k1 = float(source.lens.k1), k2 = float(source.lens.k2);
        const bool bent = !source.lens.isIdentity();
        const int x0 = source.area.x, width = source.area.width;
        const auto exact = [&](int x, int y) {
            float px, py;
            projector.mapBackward(float(canvas.x + x), float(canvas.y + y), px, py);
            if (bent && px != -1.0f) {
                const float nx = (px - cx) / f, ny = (py - cy) / f;
                const float r2 = nx * nx + ny * ny;
                const float factor = 1.0f + r2 * (k1 + r2 * k2);
                px = nx * factor * f + cx;
                py = ny * factor * f + cy;
            }
            return cv::Point2f(px, py);
        };
        row.resize(size_t(width));
        for (int y = top; y < bottom; ++y) {
            // Exact every few pixels; between, a straight line where both ends lie
            // in the photo and close together.
            for (int i = 0; i < width; i += kStep) {
                row[size_t(i)] = exact(x0 + i, y);
                const int previous = i - kStep;
                if (previous < 0)
                    continue;
                const cv::Point2f a = row[size_t(previous)], b = row[size_t(i)];
                const bool close = std::abs(a.x - b.x) + std::abs(a.y - b.y) < 4.0f * kStep;
                const auto inside = [&](const cv::Point2f &p) {
                    return p.x >= -1 && p.y >= -1 && p.x <= w + 1 && p.y <= h + 1;
                };
                // Both ends off the same side of the photo: so is all between.
                const bool off =
                    close && ((a.x < -1 && b.x < -1) || (a.y < -1 && b.y < -1) ||
                              (a.x > w + 1 && b.x > w + 1) || (a.y > h + 1 && b.y > h + 1));
                const bool smooth = close && inside(a) && inside(b);
                for (int j = previous + 1; j < i; ++j) {
                    if (off)
                        row[size_t(j)] = a;
                    else
                        row[size_t(j)] =
                            smooth ? a + (b - a) * (float(j - previous) / kStep) : exact(x0 + j, y);
                }
            }
            for (int j = (width - 1) / kStep * kStep + 1; j < width; ++j)
                row[size_t(j)] = exact(x0 + j, y);

            auto *out = sum.ptr<cv::Vec3f>(y - from) + x0;
            auto *wout = weight.ptr<float>(y - from) + x0;
            for (int i = 0; i < width; ++i) {
                const float px = row[size_t(i)].x, py = row[size_t(i)].y;
                if (!(px >= 0 && py >= 0 && px <= w && py <= h))
                    continue;
                const int ix = std::min(int(px), image.cols - 2);
                const int iy = std::min(int(py), image.rows - 2);
                const float ax = px - float(ix), ay = py - float(iy);
                const uchar *p0 = image.ptr<uchar>(iy) + 3 * ix;
                const uchar *p1 = image.ptr<uchar>(iy + 1) + 3 * ix;
                const float feather = std::min(std::min(px, w - px), std::min(py, h - py)) + 1.0f;
                const float k = feather * source.gain;
                for (int c = 0; c < 3; ++c) {
                    const float upper = float(p0[c]) + ax * float(p0[c + 3] - p0[c]);
                    const float lower = float(p1[c]) + ax * float(p1[c + 3] - p1[c]);
                    out[i][c] += k * (upper + ay * (lower - upper));
                }
                wout[i] += feather;
            }
        }
    }
}

// The part of each surface a preview shows, in units of its scale: all of a
// sphere; around a cylinder and Mercator's strip up to four units (76 and 88
// degrees) above and below; on the other surfaces four units from the centre
// every way (a plane to 76 degrees). Beyond, the surfaces stretch without end.
cv::Rect2d surfaceBounds(const QString &surface)
{
    if (surface == QLatin1String("spherical"))
        return {-CV_PI, 0, 2 * CV_PI, CV_PI};
    if (surface == QLatin1String("cylindrical") || surface == QLatin1String("mercator"))
        return {-CV_PI, -4, 2 * CV_PI, 8};
    if (surface == QLatin1String("fisheye"))
        return {-CV_PI, -CV_PI, 2 * CV_PI, 2 * CV_PI};
    return {-4, -4, 8, 8};
}

// The weighted sums as opaque BGRA pixels; black where no photo reached.
void finish(const cv::Mat &sum, const cv::Mat &weight, cv::Mat out)
{
    for (int y = 0; y < sum.rows; ++y) {
        const auto *s = sum.ptr<cv::Vec3f>(y);
        const auto *w = weight.ptr<float>(y);
        auto *o = out.ptr<cv::Vec4b>(y);
        for (int x = 0; x < sum.cols; ++x) {
            const float k = w[x] > 0 ? 1.0f / w[x] : 0.0f;
            o[x] = cv::Vec4b(cv::saturate_cast<uchar>(s[x][0] * k),
                             cv::saturate_cast<uchar>(s[x][1] * k),
                             cv::saturate_cast<uchar>(s[x][2] * k), 255);
        }
    }
}

template <class Projector>
Projector withAB(float a, float b)
{
    Projector projector;
    projector.a = a;
    projector.b = b;
    return projector;
}

// Calls use with the surface's projector at the scale.
template <class Use>
void onSurface(const QString &surface, double scale, Use &&use)
{
    namespace d = cv::detail;
    const auto at = [scale](auto projector) {
        projector.scale = float(scale);
        return projector;
    };
    if (surface == QLatin1String("plane"))
        return use(at(d::PlaneProjector()));
    if (surface == QLatin1String("cylindrical"))
        return use(at(d::CylindricalProjector()));
    if (surface == QLatin1String("fisheye"))
        return use(at(d::FisheyeProjector()));
    if (surface == QLatin1String("stereographic"))
        return use(at(d::StereographicProjector()));
    if (surface == QLatin1String("mercator"))
        return use(at(d::MercatorProjector()));
    if (surface == QLatin1String("panini"))
        return use(
            at(withAB<d::PaniniProjector>(PanoramaSurface::kPaniniA, PanoramaSurface::kPaniniB)));
    use(at(d::SphericalProjector()));
}

// The photos at the copies nearest the drawing's scale (of the full photos).
std::vector<Source> sourcesFor(const Alignment &alignment,
                               const std::vector<std::vector<cv::Mat>> &levels,
                               const std::vector<double> &levelScale,
                               const PanoramaProjection &projection, double scale)
{
    const std::vector<cv::detail::CameraParams> cameras = projection.orient(alignment.cameras);
    std::vector<Source> sources;
    for (size_t k = 0; k < cameras.size(); ++k) {
        // The smallest copy no coarser than the screen by more than half a halving.
        size_t level = 0;
        while (level + 1 < levels[k].size() &&
               levelScale[k] / double(1 << (level + 1)) >= scale / std::sqrt(2.0))
            ++level;
        Source source;
        source.pixels = &levels[k][level];
        const double copyScale = double(source.pixels->cols) / alignment.sizes[k].width;
        source.K = scaledK(cameras[k], copyScale / alignment.workScale);
        cv::Matx33d R;
        cameras[k].R.convertTo(R, CV_64F);
        source.R = cv::Matx33f(R);
        source.lens = alignment.lens(k);
        source.gain = float(alignment.gain(k));
        sources.push_back(source);
    }
    return sources;
}

} // namespace

PanoramaPreview::PanoramaPreview(const PanoramaDocument &document, qint64 budget)
    : document(document)
{
    this->document.photos.clear();
    const Alignment &a = this->document.alignment;
    const size_t n = a.cameras.size();
    double area = 0;
    for (size_t k = 0; k < n; ++k)
        area += double(a.sizes[k].area());
    // Three bytes a pixel, and the halvings add a third.
    const double scale = std::min(1.0, std::sqrt(double(budget) / (3.0 * 4.0 / 3.0) / area));
    levels.assign(n, {});
    levelScale.assign(n, scale);
    cv::parallel_for_(cv::Range(0, int(n)), [&](const cv::Range &range) {
        for (int k = range.start; k < range.end; ++k) {
            cv::Mat full;
            qImageToMat(document.photos[a.indices[size_t(k)]], full);
            const cv::Size size(std::max(1, int(a.sizes[size_t(k)].width * scale)),
                                std::max(1, int(a.sizes[size_t(k)].height * scale)));
            std::vector<cv::Mat> &pyramid = levels[size_t(k)];
            pyramid.emplace_back();
            cv::resize(full, pyramid.back(), size, 0, 0, cv::INTER_AREA);
            full.release();
            while (std::min(pyramid.back().cols, pyramid.back().rows) >= 2 * kSmallestSide) {
                cv::Mat half;
                cv::pyrDown(pyramid.back(), half);
                pyramid.push_back(half);
            }
        }
    });
}

qint64 PanoramaPreview::memoryBytes() const
{
    qint64 bytes = 0;
    for (const std::vector<cv::Mat> &pyramid : levels)
        for (const cv::Mat &level : pyramid)
            bytes += qint64(level.total() * level.elemSize());
    return bytes;
}

// The canvas grows with the scale in proportion: found once at full scale from
// the photos' borders, it is scaled to the view. A photo across the back or a
// pole, or reaching behind a plane, is taken to fill the surface's bounds.
PanoramaGeometry PanoramaPreview::fit(const PanoramaProjection &projection, QSize viewSize) const
{
    const double fullScale = alignment().panoramaFocal / alignment().workScale;
    const cv::Rect2d unit = surfaceBounds(projection.surface);
    const cv::Rect2d bounds(unit.x * fullScale, unit.y * fullScale, unit.width * fullScale,
                            unit.height * fullScale);
    cv::Rect2d whole;
    const std::vector<Source> sources =
        sourcesFor(alignment(), levels, levelScale, projection, 1.0);
    onSurface(projection.surface, fullScale, [&](auto projector) {
        for (const Source &source : sources) {
            cv::Rect2d area;
            if (!landing(projector, source, fullScale, area))
                area = bounds;
            area &= bounds;
            if (!area.empty())
                whole = whole.empty() ? area : (whole | area);
        }
    });
    if (whole.empty() || viewSize.isEmpty())
        return PanoramaGeometry();
    const bool across = projection.quarterTurns % 2 == 1;
    const double width = across ? whole.height : whole.width;
    const double height = across ? whole.width : whole.height;
    const double scale =
        std::min(1.0, std::min((viewSize.width() - 1) / width, (viewSize.height() - 1) / height));
    const cv::Point tl(int(std::floor(whole.x * scale)), int(std::floor(whole.y * scale)));
    const cv::Point br(int(std::ceil(whole.br().x * scale)), int(std::ceil(whole.br().y * scale)));
    return PanoramaGeometry(projection, fullScale * scale, cv::Rect(tl, br));
}

PanoramaPreview::Frame PanoramaPreview::render(const PanoramaProjection &projection,
                                               QSize viewSize) const
{
    return render(fit(projection, viewSize));
}

PanoramaPreview::Frame PanoramaPreview::render(const PanoramaGeometry &frame) const
{
    Frame result{QImage(), frame};
    const cv::Rect canvas = frame.canvas();
    if (isNull() || canvas.empty())
        return result;
    const PanoramaProjection &projection = frame.projection();
    const double fullScale = alignment().panoramaFocal / alignment().workScale;
    std::vector<Source> sources =
        sourcesFor(alignment(), levels, levelScale, projection, frame.surfaceScale() / fullScale);
    // Blue, green, red and an opaque alpha: a toolkit RGB32 image's bytes.
    cv::Mat drawn(canvas.size(), CV_8UC4);
    onSurface(projection.surface, frame.surfaceScale(), [&](auto projector) {
        std::vector<Source> landed;
        for (Source &source : sources) {
            cv::Rect2d area;
            const cv::Rect all(cv::Point(), canvas.size());
            if (landing(projector, source, frame.surfaceScale(), area)) {
                // The border is followed at a few points: a margin for the bulge
                // between them.
                const double margin = 2 + 0.05 * std::max(area.width, area.height);
                source.area = cv::Rect(int(std::floor(area.x - canvas.x - margin)),
                                       int(std::floor(area.y - canvas.y - margin)),
                                       int(std::ceil(area.width + 2 * margin)) + 1,
                                       int(std::ceil(area.height + 2 * margin)) + 1) &
                              all;
            } else {
                source.area = scanned(projector, source, canvas);
            }
            if (!source.area.empty())
                landed.push_back(source);
        }
        // Each stripe sums into buffers of its own rows and finishes them at once.
        const int stripes = std::max(1, std::min(canvas.height, 8 * cv::getNumThreads()));
        cv::parallel_for_(cv::Range(0, stripes), [&](const cv::Range &range) {
            for (int stripe = range.start; stripe < range.end; ++stripe) {
                const int from = canvas.height * stripe / stripes;
                const int to = canvas.height * (stripe + 1) / stripes;
                cv::Mat sum = cv::Mat::zeros(to - from, canvas.width, CV_32FC3);
                cv::Mat weight = cv::Mat::zeros(to - from, canvas.width, CV_32F);
                accumulate(projector, landed, canvas, sum, weight, from, to);
                finish(sum, weight, drawn.rowRange(from, to));
            }
        });
    });
    const cv::RotateFlags turn[] = {cv::ROTATE_90_CLOCKWISE, cv::ROTATE_180,
                                    cv::ROTATE_90_COUNTERCLOCKWISE};
    if (projection.quarterTurns > 0)
        cv::rotate(drawn, drawn, turn[projection.quarterTurns - 1]);
    result.image =
        QImage(drawn.data, drawn.cols, drawn.rows, int(drawn.step), QImage::Format_RGB32).copy();
    return result;
}
