#include "truth/viewsweep.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The shared equirect with the most detail (22.8 pixels a degree).
constexpr const char *kScene = "panolens_building/building.jpg";
constexpr double kHfov = 50;
const cv::Size kSize(1632, 1224);
// Rows at most this far apart (about 70 % of a view's height), within this
// band around the horizon.
constexpr double kMaxRowStep = 27;
constexpr double kBand = 90;
// About this many views to a row for every row.
constexpr double kViewsPerRowPerRow = 12;

} // namespace

RenderedSet ViewSweep::draw(int count, double scale)
{
    RenderedSet set;
    count = std::max(count, 1);
    set.name = "sweep_" + std::to_string(count);
    set.equirect = kScene;
    set.about = "one scene in rows of views all around, for registration at scale";
    set.seed = 5000 + uint64_t(count);
    set.jpegQuality = 90;
    set.camera.size =
        cv::Size(int(std::lround(kSize.width * scale)), int(std::lround(kSize.height * scale)));
    set.camera.hfovDegrees = kHfov;
    set.camera.lens = LensModel(-0.05, 0.004);
    set.camera.vignetting = 0.2;
    set.camera.noiseSigma = 1.5;
    // The views magnify the equirect (33 pixels a degree against its 22.8), where
    // extra samples per pixel only blur what one sample already interpolates: one
    // sample renders a set of hundreds four times faster.
    set.camera.supersampling = 1;

    const int rows = std::max(1, int(std::lround(std::sqrt(count / kViewsPerRowPerRow))));
    const double rowStep = rows > 1 ? std::min(kMaxRowStep, kBand / (rows - 1)) : 0;
    cv::RNG rng(set.seed);
    for (int r = 0; r < rows; ++r) {
        const int inRow = count / rows + (r < count % rows ? 1 : 0);
        const double pitch = (r - 0.5 * (rows - 1)) * rowStep;
        const double offset = rng.uniform(0.0, 360.0);
        for (int k = 0; k < inRow; ++k) {
            ViewPose pose;
            pose.yaw = std::remainder(offset + 360.0 * k / inRow + rng.uniform(-1.0, 1.0), 360.0);
            pose.pitch = pitch + rng.uniform(-1.0, 1.0);
            pose.roll = rng.uniform(-2.0, 2.0);
            pose.gain = std::exp(rng.uniform(-0.15, 0.15));
            set.views.push_back(pose);
        }
    }
    return set;
}
