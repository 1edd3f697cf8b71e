#include "truth/randomset.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Scene
{
    const char *equirect;
    const char *name;
    int width; // of the equirect, for the detail a photo of it can show
};

// Every shared equirect: a city, a night square, a ridge, a lake, a tunnel.
const Scene kScenes[] = {
    {"panolens_building/building.jpg", "building", 8192},
    {"aframe_louvre/louvre.jpg", "louvre", 4096},
    {"aframe_puydesancy/puydesancy.jpg", "puydesancy", 4096},
    {"pannellum_examplepano/examplepano.jpg", "lake", 4096},
    {"panolens_tunnel/tunnel.jpg", "tunnel", 2000},
};

// Overlap between neighbours, as a share of the narrower photo's width or height.
constexpr double kMinOverlap = 0.15;
constexpr double kMaxOverlap = 0.50;
// Degrees of the scene around the horizon every view keeps at least.
constexpr double kHorizonMargin = 4.0;
constexpr int kMaxRingViews = 20;

double degrees(double radians)
{
    return radians * 180.0 / kPi;
}

// The angles a photo spans across and up, landscape or portrait.
struct Span
{
    double across;
    double up;
};

Span spanOf(const RenderCamera &camera, bool portrait)
{
    const double f = camera.focal();
    const double longAngle = degrees(2 * std::atan(0.5 * camera.size.width / f));
    const double shortAngle = degrees(2 * std::atan(0.5 * camera.size.height / f));
    return portrait ? Span{shortAngle, longAngle} : Span{longAngle, shortAngle};
}

double overlapStep(double a, double b, double overlap)
{
    return 0.5 * (a + b) - overlap * std::min(a, b);
}

// A lens of a real camera: barrel (most zooms at their wide end) to mild
// pincushion, with a smaller second term of the other sign, as calibrations show.
LensModel drawLens(cv::RNG &rng, const RenderCamera &camera)
{
    const double k1 = rng.uniform(-0.15, 0.05);
    double k2 = -k1 * rng.uniform(0.0, 0.15);
    const double f = camera.focal();
    const double corner = std::hypot(0.5 * camera.size.width, 0.5 * camera.size.height) / f;
    // The lens must map the photo's corners one to one.
    if (LensModel(k1, k2).maxRadius() < 1.2 * corner)
        k2 = 0;
    return LensModel(k1, k2);
}

struct Row
{
    double pitch;
    std::vector<bool> portrait;
    bool ring;
};

// Yaws along one row: every step leaves its own overlap; a ring closes on its first
// view with an overlap of at least the smallest.
std::vector<double> yawsOf(cv::RNG &rng, const RenderCamera &camera, Row &row, double start)
{
    std::vector<double> yaws = {start};
    for (size_t k = 1; k < row.portrait.size() || row.ring; ++k) {
        if (row.ring && k >= row.portrait.size())
            row.portrait.push_back(row.portrait.back());
        const double a = spanOf(camera, row.portrait[k - 1]).across;
        const double b = spanOf(camera, row.portrait[k]).across;
        yaws.push_back(yaws.back() + overlapStep(a, b, rng.uniform(kMinOverlap, kMaxOverlap)));
        if (!row.ring)
            continue;
        const double first = spanOf(camera, row.portrait.front()).across;
        const double gap = start + 360.0 - yaws.back();
        const double closing = (0.5 * (first + b) - gap) / std::min(first, b);
        if (closing >= kMinOverlap || yaws.size() >= size_t(kMaxRingViews))
            break;
    }
    return yaws;
}

} // namespace

RenderedSet RandomSet::draw(uint64_t seed, double scale)
{
    cv::RNG rng(seed * 7919 + 17);
    const Scene &scene = kScenes[rng.uniform(0, int(std::size(kScenes)))];
    RenderedSet set;
    set.seed = seed;
    set.name = "random_" + std::to_string(seed);
    set.equirect = scene.equirect;

    RenderCamera &camera = set.camera;
    camera.hfovDegrees = rng.uniform(40.0, 90.0);
    // Photos from a little under to well over the detail the equirect holds: the
    // finer ones are soft, as a phone's photo at full size often is.
    const double sourcePerDegree = scene.width / 360.0;
    const int longSide = std::clamp(
        int(std::lround(camera.hfovDegrees * sourcePerDegree * rng.uniform(0.9, 1.8))), 640, 1400);
    const double aspect = rng.uniform(0.0, 1.0) < 0.6 ? 4.0 / 3.0 : 3.0 / 2.0;
    camera.size =
        cv::Size(int(std::lround(longSide * scale)), int(std::lround(longSide / aspect * scale)));
    camera.lens = drawLens(rng, camera);
    camera.vignetting = rng.uniform(0.0, 0.4);
    camera.noiseSigma = rng.uniform(0.5, 3.0);
    set.jpegQuality = rng.uniform(70, 96);

    const bool allPortrait = rng.uniform(0.0, 1.0) < 0.2;
    const int rowCount = rng.uniform(0.0, 1.0) < 0.3 ? 2 : 1;
    const bool ring = rowCount == 1 && rng.uniform(0.0, 1.0) < 0.3;
    std::vector<Row> rows(static_cast<size_t>(rowCount));
    const Span typical = spanOf(camera, allPortrait);
    const double halfStep = 0.5 * typical.up * (1 - rng.uniform(kMinOverlap, kMaxOverlap));
    const double reach = 0.5 * typical.up - kHorizonMargin;
    for (size_t r = 0; r < rows.size(); ++r) {
        Row &row = rows[r];
        const double planned =
            rowCount == 1 ? rng.uniform(-8.0, 8.0) : (r == 0 ? -1 : 1) * halfStep;
        row.pitch = std::clamp(planned, -reach, reach);
        row.ring = ring;
        const int count = rowCount == 1 ? rng.uniform(3, 8) : rng.uniform(2, 6);
        for (int k = 0; k < count; ++k)
            row.portrait.push_back(allPortrait || rng.uniform(0.0, 1.0) < 0.1);
    }

    const double firstYaw = rng.uniform(-180.0, 180.0);
    for (size_t r = 0; r < rows.size(); ++r) {
        const double start = firstYaw + (r == 0 ? 0.0 : rng.uniform(0.0, 0.5) * typical.across);
        const std::vector<double> yaws = yawsOf(rng, camera, rows[r], start);
        for (size_t k = 0; k < yaws.size(); ++k) {
            ViewPose pose;
            pose.yaw = std::remainder(yaws[k], 360.0);
            pose.pitch = rows[r].pitch;
            pose.portrait = rows[r].portrait[k];
            set.views.push_back(pose);
        }
    }
    // What a hand-held photographer and the camera's automatics add to each view.
    for (ViewPose &pose : set.views) {
        pose.pitch += rng.uniform(-2.0, 2.0);
        pose.roll = rng.uniform(-3.0, 3.0);
        pose.gain = std::exp(rng.uniform(std::log(0.7), std::log(1.4)));
        pose.balance = cv::Vec3d(rng.uniform(0.9, 1.1), 1.0, rng.uniform(0.9, 1.1));
    }

    char about[160];
    std::snprintf(about, sizeof about,
                  "%s, %zu views in %d row%s%s, %.0f deg, %dx%d, k1 %.3f, JPEG %d%s", scene.name,
                  set.views.size(), rowCount, rowCount > 1 ? "s" : "", ring ? " all around" : "",
                  camera.hfovDegrees, camera.size.width, camera.size.height, camera.lens.k1,
                  set.jpegQuality, allPortrait ? ", portrait" : "");
    set.about = about;
    return set;
}
