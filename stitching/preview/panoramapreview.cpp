#include "stitching/preview/panoramapreview.h"

#include "photos/imageconversion.h"
#include "stitching/model/lenswarp.h"
#include "stitching/model/panoramasurface.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/stitching/detail/warpers.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Each photo's rectangle on the surface is found on a copy of at most this many
// pixels a side (some surfaces look at every pixel of it): a pixel or two off at
// screen scale, and quick for every surface.
constexpr int kRoiSide = 256;
constexpr int kRoughRoiSide = 48;
// The halvings stop at copies this small.
constexpr int kSmallestSide = 24;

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
    cv::Rect area; // on the canvas, canvas pixels
};

// Sums every source over rows [from, to) of the canvas: each canvas pixel taken
// back through the surface into the photo, sampled bilinearly, weighted by its
// distance from the photo's border.
template <class Projector>
void accumulate(Projector projector, const std::vector<Source> &sources, const cv::Rect &canvas,
                cv::Mat &sum, cv::Mat &weight, int from, int to)
{
    for (const Source &source : sources) {
        const int top = std::max(from, source.area.y), bottom = std::min(to, source.area.br().y);
        if (top >= bottom)
            continue;
        projector.setCameraParams(source.K, source.R);
        const cv::Mat &image = *source.pixels;
        const float w = float(image.cols - 1), h = float(image.rows - 1);
        const float f = source.K(0, 0), cx = source.K(0, 2), cy = source.K(1, 2);
        const bool bent = !source.lens.isIdentity();
        for (int y = top; y < bottom; ++y) {
            auto *out = sum.ptr<cv::Vec3f>(y);
            auto *wout = weight.ptr<float>(y);
            for (int x = source.area.x; x < source.area.br().x; ++x) {
                float px, py;
                projector.mapBackward(float(canvas.x + x), float(canvas.y + y), px, py);
                if (bent) {
                    const cv::Point2d seen = source.lens.distort({(px - cx) / f, (py - cy) / f});
                    px = float(seen.x) * f + cx;
                    py = float(seen.y) * f + cy;
                }
                if (!(px >= 0 && py >= 0 && px <= w && py <= h))
                    continue;
                const int x0 = std::min(int(px), image.cols - 2);
                const int y0 = std::min(int(py), image.rows - 2);
                const float ax = px - float(x0), ay = py - float(y0);
                const uchar *p0 = image.ptr<uchar>(y0) + 3 * x0;
                const uchar *p1 = image.ptr<uchar>(y0 + 1) + 3 * x0;
                const float feather = std::min(std::min(px, w - px), std::min(py, h - py)) + 1.0f;
                const float k = feather * source.gain;
                for (int c = 0; c < 3; ++c) {
                    const float top0 = float(p0[c]) + ax * float(p0[c + 3] - p0[c]);
                    const float bottom0 = float(p1[c]) + ax * float(p1[c + 3] - p1[c]);
                    out[x][c] += k * (top0 + ay * (bottom0 - top0));
                }
                wout[x] += feather;
            }
        }
    }
}

template <class Projector>
void accumulateAll(Projector projector, double scale, const std::vector<Source> &sources,
                   const cv::Rect &canvas, cv::Mat &sum, cv::Mat &weight)
{
    projector.scale = float(scale);
    const int stripes = std::max(1, std::min(canvas.height, 4 * cv::getNumThreads()));
    cv::parallel_for_(cv::Range(0, stripes), [&](const cv::Range &range) {
        const int from = canvas.height * range.start / stripes;
        const int to = canvas.height * range.end / stripes;
        accumulate(projector, sources, canvas, sum, weight, from, to);
    });
}

template <class Projector>
Projector withAB(float a, float b)
{
    Projector projector;
    projector.a = a;
    projector.b = b;
    return projector;
}

void accumulateOn(const QString &surface, double scale, const std::vector<Source> &sources,
                  const cv::Rect &canvas, cv::Mat &sum, cv::Mat &weight)
{
    namespace d = cv::detail;
    if (surface == QLatin1String("plane"))
        return accumulateAll(d::PlaneProjector(), scale, sources, canvas, sum, weight);
    if (surface == QLatin1String("cylindrical"))
        return accumulateAll(d::CylindricalProjector(), scale, sources, canvas, sum, weight);
    if (surface == QLatin1String("fisheye"))
        return accumulateAll(d::FisheyeProjector(), scale, sources, canvas, sum, weight);
    if (surface == QLatin1String("stereographic"))
        return accumulateAll(d::StereographicProjector(), scale, sources, canvas, sum, weight);
    if (surface == QLatin1String("mercator"))
        return accumulateAll(d::MercatorProjector(), scale, sources, canvas, sum, weight);
    if (surface == QLatin1String("panini"))
        return accumulateAll(
            withAB<d::PaniniProjector>(PanoramaSurface::kPaniniA, PanoramaSurface::kPaniniB), scale,
            sources, canvas, sum, weight);
    accumulateAll(d::SphericalProjector(), scale, sources, canvas, sum, weight);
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

// The canvas grows with the scale nearly in proportion; a rough first guess and
// two corrections bring it within the view.
PanoramaGeometry PanoramaPreview::fit(const PanoramaProjection &projection, QSize viewSize) const
{
    PanoramaGeometry geometry(alignment(), projection, 1.0, kRoughRoiSide);
    double scale = 1.0;
    for (int pass = 0; pass < 3 && geometry.isValid() && !viewSize.isEmpty(); ++pass) {
        const double fits = std::min(double(viewSize.width()) / geometry.size().width,
                                     double(viewSize.height()) / geometry.size().height);
        if (pass > 0 && fits >= 1.0 && fits < 1.01)
            break;
        scale = std::min(1.0, scale * fits * (pass > 0 ? 0.999 : 1.0));
        geometry = PanoramaGeometry(alignment(), projection, scale, kRoiSide);
    }
    return geometry;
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
    const double scale = frame.surfaceScale() / fullScale; // of the full photos
    const cv::Ptr<cv::detail::RotationWarper> warper =
        PanoramaSurface::creator(projection.surface)->create(float(frame.surfaceScale()));
    const std::vector<cv::detail::CameraParams> cameras = projection.orient(alignment().cameras);

    std::vector<Source> sources;
    for (size_t k = 0; k < cameras.size(); ++k) {
        // The smallest copy still as fine as the screen.
        size_t level = 0;
        while (level + 1 < levels[k].size() &&
               levelScale[k] / double(1 << (level + 1)) >= scale / std::sqrt(2.0))
            ++level;
        Source source;
        source.pixels = &levels[k][level];
        const double copyScale = double(source.pixels->cols) / alignment().sizes[k].width;
        source.K = scaledK(cameras[k], copyScale / alignment().workScale);
        cv::Matx33d R;
        cameras[k].R.convertTo(R, CV_64F);
        source.R = cv::Matx33f(R);
        source.lens = alignment().lens(k);
        source.gain = float(alignment().gain(k));
        // As the frame's geometry finds it.
        const cv::Size full = alignment().sizes[k];
        const double tiny = std::min(scale, double(kRoiSide) / std::max(full.width, full.height));
        const cv::Size tinySize(std::max(1, int(std::lround(full.width * tiny))),
                                std::max(1, int(std::lround(full.height * tiny))));
        cv::detail::CameraParams camera = cameras[k];
        camera.focal *= tiny / alignment().workScale;
        camera.ppx *= tiny / alignment().workScale;
        camera.ppy *= tiny / alignment().workScale;
        cv::Mat K;
        camera.K().convertTo(K, CV_32F);
        cv::Rect roi = LensWarp::warpRoi(*warper, tinySize, K, camera.R, source.lens);
        roi = cv::Rect(roi.x - canvas.x - 2, roi.y - canvas.y - 2, roi.width + 4, roi.height + 4);
        source.area = roi & cv::Rect(cv::Point(), canvas.size());
        if (!source.area.empty())
            sources.push_back(source);
    }

    cv::Mat sum = cv::Mat::zeros(canvas.size(), CV_32FC3);
    cv::Mat weight = cv::Mat::zeros(canvas.size(), CV_32F);
    accumulateOn(projection.surface, frame.surfaceScale(), sources, canvas, sum, weight);
    cv::Mat spread, drawn;
    cv::max(weight, 1e-6f, weight);
    cv::merge(std::vector<cv::Mat>{weight, weight, weight}, spread);
    cv::divide(sum, spread, sum);
    sum.convertTo(drawn, CV_8UC3);
    const cv::RotateFlags turn[] = {cv::ROTATE_90_CLOCKWISE, cv::ROTATE_180,
                                    cv::ROTATE_90_COUNTERCLOCKWISE};
    if (projection.quarterTurns > 0)
        cv::rotate(drawn, drawn, turn[projection.quarterTurns - 1]);
    result.image = QImage(drawn.cols, drawn.rows, QImage::Format_RGB32);
    matToQImage(drawn, result.image);
    return result;
}
