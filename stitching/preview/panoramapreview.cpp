#include "stitching/preview/panoramapreview.h"

#include "photos/imageconversion.h"
#include "stitching/model/lenswarp.h"
#include "stitching/model/surfaceprojector.h"
#include "stitching/preview/photoremap.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/stitching/detail/warpers.hpp>

#include <algorithm>
#include <cmath>

namespace {

// The halvings stop at copies this small.
constexpr int kSmallestSide = 24;

cv::Matx33f scaledK(const cv::detail::CameraParams &camera, double aspect)
{
    return cv::Matx33f(float(camera.focal * aspect), 0, float(camera.ppx * aspect), 0,
                       float(camera.focal * camera.aspect * aspect), float(camera.ppy * aspect), 0,
                       0, 1);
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

// The photos at the copies nearest the drawing's scale (of the full photos).
std::vector<PhotoRemap::Source> sourcesFor(const Alignment &alignment,
                                           const std::vector<std::vector<cv::Mat>> &levels,
                                           const std::vector<double> &levelScale,
                                           const PanoramaProjection &projection, double scale)
{
    const std::vector<cv::detail::CameraParams> cameras = projection.orient(alignment.cameras);
    std::vector<PhotoRemap::Source> sources;
    for (size_t k = 0; k < cameras.size(); ++k) {
        // The smallest copy no coarser than the screen by more than half a halving.
        size_t level = 0;
        while (level + 1 < levels[k].size() &&
               levelScale[k] / double(1 << (level + 1)) >= scale / std::sqrt(2.0))
            ++level;
        PhotoRemap::Source source;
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
    const std::vector<PhotoRemap::Source> sources =
        sourcesFor(alignment(), levels, levelScale, projection, 1.0);
    SurfaceProjector::visit(projection.surface, fullScale, [&](auto projector) {
        for (const PhotoRemap::Source &source : sources) {
            cv::Rect2d area;
            if (!PhotoRemap::landing(projector, source, fullScale, area))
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

QSize PanoramaPreview::fullSize(const PanoramaGeometry &frame) const
{
    if (!frame.isValid())
        return QSize();
    const double grow = alignment().panoramaFocal / alignment().workScale / frame.surfaceScale();
    const cv::Size size = frame.size();
    return QSize(int(std::lround(size.width * grow)), int(std::lround(size.height * grow)));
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
    std::vector<PhotoRemap::Source> sources =
        sourcesFor(alignment(), levels, levelScale, projection, frame.surfaceScale() / fullScale);
    // Blue, green, red and an opaque alpha: a toolkit RGB32 image's bytes.
    cv::Mat drawn(canvas.size(), CV_8UC4);
    SurfaceProjector::visit(projection.surface, frame.surfaceScale(), [&](auto projector) {
        std::vector<PhotoRemap::Source> landed;
        for (PhotoRemap::Source &source : sources) {
            cv::Rect2d area;
            const cv::Rect all(cv::Point(), canvas.size());
            if (PhotoRemap::landing(projector, source, frame.surfaceScale(), area)) {
                // The border is followed at a few points: a margin for the bulge
                // between them.
                const double margin = 2 + 0.05 * std::max(area.width, area.height);
                source.area = cv::Rect(int(std::floor(area.x - canvas.x - margin)),
                                       int(std::floor(area.y - canvas.y - margin)),
                                       int(std::ceil(area.width + 2 * margin)) + 1,
                                       int(std::ceil(area.height + 2 * margin)) + 1) &
                              all;
            } else {
                source.area = PhotoRemap::scanned(projector, source, canvas);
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
                PhotoRemap::accumulate(projector, landed, canvas, sum, weight, from, to);
                PhotoRemap::finish(sum, weight, drawn.rowRange(from, to));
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
