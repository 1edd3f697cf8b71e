#include "stitching/composition/memorybudget.h"

#include "stitching/composition/compositor.h"
#include "stitching/model/surfacewarp.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Memory the library needs beyond the inputs, in two stages that do not overlap,
// per pixel of the images as the stitcher warps them.
// Seam finding holds every image warped at seam scale at once (8-bit, CV_32FC3
// and mask copies: 16 bytes) and builds a graph over the overlap of one pair at
// a time, about 340 bytes per pixel of the largest one. For small photos the
// seam scale is close to 1, so badly estimated cameras can take gigabytes here.
// Composition holds the multi-band blender's Laplacian pyramid of CV_16SC3 sums
// and CV_32F weights (4/3 of 10 bytes over all levels), its mask, the full-size
// temporary of the final pyramid collapse and the 8-bit panorama: 24 bytes per
// panorama pixel; the toolkit image made afterwards fits in what the pyramid
// gave back. Each image fed meanwhile (warped copies, gain map, masks, its own
// pyramids) takes under 24 bytes per pixel of the largest warped image, and the
// compositor's workers each hold one.
// Measured with bench/stitchbench --trace (peak beyond the inputs / estimate):
// csie_exif_orientation with ORB, whose poor cameras warp each 0.4 MP photo to
// up to 45 MP, 3.9 / 4.0 GB in the seam stage; makerspace 2.7 / 3.0 GB and boat
// 0.7 / 0.9 GB in composition.
constexpr qint64 kBytesPerSeamPixel = 16;
constexpr qint64 kBytesPerGraphCutPixel = 340;
constexpr qint64 kBytesPerPanoramaPixel = 24;
constexpr qint64 kBytesPerWarpedPixel = 24;
// Composition by tiles, per pixel of a tile with its margins: the tile's pyramid of
// 16-bit sums and float weights (10 bytes, a third more over the levels), and for
// each photo being built the part of it warped (3 bytes and its mask), its 16-bit
// copy and the border copy (12), its bands and weights (13); per pixel of a row of
// tiles, the tiled file's RGBA rows.
constexpr qint64 kBytesPerTilePixel = 14;
constexpr qint64 kBytesPerWindowPixel = 30;
constexpr qint64 kBytesPerOpenRowPixel = 4;
// Margins a tile's pyramid and the photos' windows reach beyond the tile.
constexpr int kTileMargin = 256;
constexpr int kTileStep = 256;

int stepsWithin(qint64 value, int low, int high)
{
    return int(std::clamp<qint64>(value / kTileStep * kTileStep, low, high));
}

// Whether some of the photo looks along or behind the plane it would be projected
// onto: such a photo has no finite place on a plane panorama, and the library's
// rectangle for it comes from points mirrored through the centre, so it can look
// small. The border is followed through the lens, as the warp maps follow it.
bool reachesHorizon(const cv::detail::CameraParams &camera, const LensModel &lens, cv::Size size)
{
    cv::Matx33d R;
    camera.R.convertTo(R, CV_64F);
    const double w = size.width, h = size.height;
    const double step = std::max(1.0, std::max(w, h) / 64);
    auto behind = [&](double u, double v) {
        const cv::Point2d ideal =
            lens.undistort({(u - camera.ppx) / camera.focal, (v - camera.ppy) / camera.focal});
        const cv::Vec3d ray = R * cv::Vec3d(ideal.x, ideal.y, 1.0);
        return ray[2] <= 1e-6 * cv::norm(ray);
    };
    for (double t = 0; t <= std::max(w, h); t += step) {
        const double u = std::min(t, w), v = std::min(t, h);
        if (behind(u, 0) || behind(u, h) || behind(0, v) || behind(w, v))
            return true;
    }
    return false;
}

} // namespace

MemoryBudget::Estimate MemoryBudget::estimate(const QString &surface,
                                              const std::vector<cv::detail::CameraParams> &cameras,
                                              const std::vector<LensModel> &lenses,
                                              double panoramaFocal,
                                              const std::vector<cv::Size> &sizes, double workScale,
                                              double seamScale, qint64 budget)
{
    Estimate result;
    if (cameras.empty() || cameras.size() != sizes.size())
        return result;
    // Composition runs at the inputs' own resolution, registration at work scale.
    const double aspect = 1.0 / workScale;
    const double scale = panoramaFocal * aspect;
    if (!std::isfinite(scale) || scale <= 0)
        return result;
    const SurfaceWarp warp(surface, static_cast<float>(scale));
    const bool plane = surface == QLatin1String("plane");

    double seamPixels = 0;
    qint64 left = LLONG_MAX, top = LLONG_MAX, right = LLONG_MIN, bottom = LLONG_MIN;
    qint64 largestWarped = 0;
    for (size_t i = 0; i < cameras.size(); ++i) {
        cv::detail::CameraParams camera = cameras[i];
        camera.focal *= aspect;
        camera.ppx *= aspect;
        camera.ppy *= aspect;
        cv::Mat K;
        camera.K().convertTo(K, CV_32F);
        const LensModel lens = i < lenses.size() ? lenses[i] : LensModel();
        if (plane && reachesHorizon(camera, lens, sizes[i]))
            return result;
        const SurfaceWarp::Camera warped{sizes[i], K, camera.R, lens};
        const cv::Rect roi = warp.roi(warped);
        if (roi.width <= 0 || roi.height <= 0)
            return result;
        // A photo across the back is warped as its two ends.
        qint64 largestPiece = 0;
        for (const cv::Rect &piece : warp.pieces(warped)) {
            if (piece.width >= maxSide || piece.height >= maxSide)
                return result;
            largestPiece = std::max<qint64>(largestPiece, qint64(piece.width) * piece.height);
            seamPixels += double(piece.width) * piece.height * seamScale * seamScale;
        }
        left = std::min<qint64>(left, roi.x);
        top = std::min<qint64>(top, roi.y);
        right = std::max<qint64>(right, qint64(roi.x) + roi.width);
        bottom = std::max<qint64>(bottom, qint64(roi.y) + roi.height);
        largestWarped = std::max<qint64>(largestWarped, largestPiece);
    }
    const qint64 width = right - left;
    const qint64 height = bottom - top;
    if (width >= maxTiledSide || height >= maxTiledSide)
        return result;
    result.panoramaSize = cv::Size(static_cast<int>(width), static_cast<int>(height));
    const auto largestSeam = qint64(double(largestWarped) * seamScale * seamScale);
    result.composeBytes =
        std::max(width * height * kBytesPerPanoramaPixel +
                     largestWarped * kBytesPerWarpedPixel * Compositor::defaultWorkers(),
                 qint64(seamPixels) * kBytesPerSeamPixel + largestSeam * kBytesPerGraphCutPixel);
    const qint64 limit = budget > 0 ? budget : availableMemory();
    const bool oneImage = width < maxSide && height < maxSide && 4 * width * height <= INT_MAX;
    result.verdict =
        oneImage && (limit <= 0 || result.composeBytes <= limit) ? Verdict::Fits : Verdict::Tiled;
    return result;
}

// A third of the working set for the tiled file's open rows, half for the tile's
// pyramid and the photos in it.
cv::Size MemoryBudget::tileFor(int rowWidth, qint64 budget, int workers)
{
    const qint64 limit = budget > 0 ? std::min(budget, tiledWorkingSet) : tiledWorkingSet;
    const int height =
        stepsWithin(limit / 3 / (kBytesPerOpenRowPixel * std::max(1, rowWidth)), kTileStep, 2048);
    const qint64 perPixel = kBytesPerTilePixel + kBytesPerWindowPixel * std::max(1, workers);
    const int width =
        stepsWithin(limit / 2 / (perPixel * (height + kTileMargin)) - kTileMargin, kTileStep, 8192);
    return {width, height};
}

qint64 MemoryBudget::availableMemory()
{
    std::ifstream meminfo("/proc/meminfo");
    std::string line;
    while (std::getline(meminfo, line)) {
        std::istringstream fields(line);
        std::string key;
        long long kib = 0;
        if (fields >> key >> kib && key == "MemAvailable:")
            return static_cast<qint64>(kib) * 1024;
    }
    return 0;
}
