/*
 * Turns the name of a test set into a camera and a list of poses, renders the photos and stores
 * them with their true geometry. named() hands numbered random and sweep names to their own
 * generators and looks other names up in the table of recipes. The result feeds render(), whose
 * images go to save() in the same order as the views; load() reads the description back, without
 * the photos. The seed fixes the jitter of the poses and gives each rendered view a seed of its
 * own, so the same name and scale describe the same set again.
 */
#include "truth/renderedset.h"

#include "truth/randomset.h"
#include "truth/viewsweep.h"

#include <opencv2/imgcodecs.hpp>

#include <cmath>
#include <cstdio>

namespace {

// One row of the table below: a camera and where it points before the jitter.
struct Recipe
{
    const char *name;
    const char *equirect;
    const char *about;
    // Photo size at scale 1; named() multiplies it.
    cv::Size size;
    // Horizontal field of view in degrees. Scaling the photo leaves it alone, so a smaller copy
    // shows the same part of the scene.
    double hfov;
    double noise;
    // One (yaw, pitch) pair per photo, in degrees.
    std::vector<cv::Vec2d> yawPitch;
    // Seeds the jitter here and, carried on in the set, the rendering of each view.
    uint64_t seed;
    // Decides which of the two name lists shows the set; named() finds it either way.
    bool test;
};

// A barrel lens of a compact zoom at its wide end, as calibration tools report
// such lenses; the same for every set so that tolerances read the same.
constexpr double kK1 = -0.05;
constexpr double kK2 = 0.004;
constexpr double kVignetting = 0.25;

// Evenly spaced yaws around the full circle, brought back to at most 180 degrees. Eight views from
// 10 give 10, 55, 100, 145, then 190 as -170, and on to -35. A yaw of exactly 180 stays as it is.
std::vector<cv::Vec2d> ring(int count, double pitch, double first = 0)
{
    std::vector<cv::Vec2d> views;
    for (int i = 0; i < count; ++i) {
        double yaw = first + 360.0 * i / count;
        if (yaw > 180)
            yaw -= 360;
        views.push_back({yaw, pitch});
    }
    return views;
}

// The table is built anew on each call and returned by value. Entries follow the field order of
// Recipe, so a new field has to be added at the same place in every row. Changing a row's seed or
// the order of its poses changes the photos of that set.
std::vector<Recipe> recipes()
{
    const cv::Size full(1200, 900), small(480, 360);
    return {
        {"building_row",
         "panolens_building/building.jpg",
         "city towers and a glass walkway, five photos in a row",
         full,
         65,
         1.5,
         {{-80, 5}, {-40, 5}, {0, 5}, {40, 5}, {80, 5}},
         1701,
         false},
        {"building_grid",
         "panolens_building/building.jpg",
         "the same scene in two rows, seven photos",
         full,
         65,
         1.5,
         {{-60, -12}, {-20, -12}, {20, -12}, {60, -12}, {-40, 22}, {0, 22}, {40, 22}},
         1702,
         false},
        {"louvre_360",
         "aframe_louvre/louvre.jpg",
         "a lit square at night, dark sky and pavement, eight photos all around",
         {960, 720},
         70,
         3.0,
         ring(8, 0, 10),
         1703,
         false},
        {"puydesancy_sky",
         "aframe_puydesancy/puydesancy.jpg",
         "mostly sky with a few clouds above a ridge, four photos",
         full,
         65,
         1.5,
         {{-30, 26}, {8, 26}, {46, 26}, {84, 26}},
         1704,
         false},
        {"lake_water",
         "pannellum_examplepano/examplepano.jpg",
         "open water below, sky above, a thin shore between, four photos",
         full,
         65,
         1.5,
         {{105, -8}, {140, -8}, {175, -8}, {-150, -8}},
         1705,
         false},
        {"puydesancy_360",
         "aframe_puydesancy/puydesancy.jpg",
         "a mountain ridge all around, eight photos",
         {1024, 768},
         70,
         1.5,
         ring(8, -8),
         1706,
         false},
        {"tunnel_trio",
         "panolens_tunnel/tunnel.jpg",
         "under a bridge, columns and lamps, three small photos",
         small,
         70,
         1.5,
         {{-40, 0}, {0, 0}, {40, 0}},
         1801,
         true},
        {"building_trio",
         "panolens_building/building.jpg",
         "towers and walkway, three small photos",
         small,
         65,
         1.5,
         {{-35, 8}, {0, 8}, {35, 8}},
         1802,
         true},
        {"tunnel_ring",
         "panolens_tunnel/tunnel.jpg",
         "under a bridge, all around in eight small photos",
         {400, 300},
         70,
         1.5,
         ring(8, 0, 5),
         1804,
         true},
        {"lake_trio",
         "pannellum_examplepano/examplepano.jpg",
         "water and sky with a thin shore, three small photos",
         small,
         65,
         1.5,
         {{115, -8}, {150, -8}, {-175, -8}},
         1803,
         true},
    };
}

// Small deviations from the planned poses and exposures, as a hand-held photographer
// makes them.
std::vector<ViewPose> jittered(const std::vector<cv::Vec2d> &planned, uint64_t seed)
{
    // The draws are taken in a fixed order: yaw, pitch, roll and gain, view after view. Adding,
    // removing or moving one changes the poses that follow in every set of the table.
    cv::RNG rng(seed);
    std::vector<ViewPose> views;
    for (const cv::Vec2d &yp : planned) {
        ViewPose pose;
        // The sum is not wrapped, so a planned yaw of 180 can end up slightly above it.
        pose.yaw = yp[0] + rng.uniform(-1.5, 1.5);
        pose.pitch = yp[1] + rng.uniform(-1.5, 1.5);
        pose.roll = rng.uniform(-2.0, 2.0);
        // Drawn in the logarithm, so brighter and darker are equally likely by the same factor:
        // from about 0.82 to 1.22.
        pose.gain = std::exp(rng.uniform(-0.2, 0.2));
        views.push_back(pose);
    }
    return views;
}

// Names come in the order of the table.
std::vector<std::string> namesWhere(bool test)
{
    std::vector<std::string> names;
    for (const Recipe &recipe : recipes())
        if (recipe.test == test)
            names.push_back(recipe.name);
    return names;
}

} // namespace

std::vector<std::string> RenderedSet::benchmarkNames()
{
    return namesWhere(false);
}

std::vector<std::string> RenderedSet::testNames()
{
    return namesWhere(true);
}

RenderedSet RenderedSet::named(const std::string &name, double scale)
{
    const std::string random = "random_";
    // Digits alone must follow the prefix. A bare "random_" or one followed by letters falls
    // through to the table instead of reaching the number conversion.
    if (name.compare(0, random.size(), random) == 0 && name.size() > random.size() &&
        name.find_first_not_of("0123456789", random.size()) == std::string::npos)
        return RandomSet::draw(std::stoull(name.substr(random.size())), scale);
    const std::string sweep = "sweep_";
    // At most five digits, so the number is no more than 99999 and fits an int. A longer one is
    // looked up in the table like any other name.
    if (name.compare(0, sweep.size(), sweep) == 0 && name.size() > sweep.size() &&
        name.size() <= sweep.size() + 5 &&
        name.find_first_not_of("0123456789", sweep.size()) == std::string::npos)
        return ViewSweep::draw(std::stoi(name.substr(sweep.size())), scale);
    for (const Recipe &recipe : recipes()) {
        if (name != recipe.name)
            continue;
        RenderedSet set;
        set.name = recipe.name;
        set.equirect = recipe.equirect;
        set.about = recipe.about;
        set.seed = recipe.seed;
        // Each side is rounded on its own: 480 x 360 at a scale of 0.5 becomes 240 x 180.
        set.camera.size = cv::Size(static_cast<int>(std::lround(recipe.size.width * scale)),
                                   static_cast<int>(std::lround(recipe.size.height * scale)));
        set.camera.hfovDegrees = recipe.hfov;
        set.camera.lens = LensModel(kK1, kK2);
        set.camera.vignetting = kVignetting;
        set.camera.noiseSigma = recipe.noise;
        // The jitter depends on the recipe alone and not on the scale, so scaled copies keep the
        // same poses.
        set.views = jittered(recipe.yawPitch, recipe.seed);
        return set;
    }
    // An unknown name is not an error here; the caller gets a default set.
    return {};
}

// Loads the set's equirect from the folder and renders from it. An empty list means that the
// picture could not be used.
std::vector<cv::Mat> RenderedSet::render(const std::string &equirectFolder) const
{
    const EquirectRenderer renderer = EquirectRenderer::fromFile(equirectFolder + "/" + equirect);
    if (!renderer.isValid())
        return {};
    return render(renderer);
}

std::vector<cv::Mat> RenderedSet::render(const EquirectRenderer &renderer) const
{
    std::vector<cv::Mat> images;
    for (size_t i = 0; i < views.size(); ++i) {
        // Gives every view its own seed, distinct within a set of up to 1000 views: view 2 of set
        // 1701 gets 1701002.
        cv::Mat image = renderer.render(views[i], camera, seed * 1000 + i);
        // Encoding and decoding in memory leaves the losses of a camera's JPEG in the pixels. An
        // empty image skips this, since there is nothing to encode, but is still added below so
        // that images[i] belongs to views[i].
        if (jpegQuality > 0 && !image.empty()) {
            std::vector<uchar> file;
            cv::imencode(".jpg", image, file, {cv::IMWRITE_JPEG_QUALITY, jpegQuality});
            image = cv::imdecode(file, cv::IMREAD_COLOR);
        }
        images.push_back(image);
    }
    return images;
}

bool RenderedSet::save(const std::string &folder, const std::vector<cv::Mat> &images) const
{
    // The folder must exist already, because FileStorage does not create it; otherwise opening
    // fails and nothing is written.
    cv::FileStorage truth(folder + "/truth.yml", cv::FileStorage::WRITE);
    if (!truth.isOpened())
        return false;
    truth << "name" << name << "equirect" << equirect << "about" << about;
    // A double holds whole numbers exactly up to 2 to the power of 53, so seeds up to there
    // survive the round trip through load().
    truth << "seed" << static_cast<double>(seed);
    truth << "width" << camera.size.width << "height" << camera.size.height;
    // The focal length, like the matrix R of each view below, is there for other readers of the
    // file; load() does not read either of them.
    truth << "hfov" << camera.hfovDegrees << "focal" << camera.focal();
    truth << "k1" << camera.lens.k1 << "k2" << camera.lens.k2;
    truth << "vignetting" << camera.vignetting << "noise" << camera.noiseSigma;
    truth << "quality" << jpegQuality;
    // Photos that went through the camera's JPEG already: a second one at 100
    // changes them by about a grey level, where the camera's quality again would
    // lose as much once more.
    const int quality = jpegQuality > 0 ? 100 : 95;
    truth << "views"
          << "[";
    for (size_t i = 0; i < views.size(); ++i) {
        char file[32];
        // Two digits at least, from view_00.jpg on; a view past 99 simply gets a longer name.
        std::snprintf(file, sizeof file, "view_%02zu.jpg", i);
        truth << "{"
              << "file" << file << "yaw" << views[i].yaw << "pitch" << views[i].pitch << "roll"
              << views[i].roll << "gain" << views[i].gain << "balance" << views[i].balance
              << "portrait" << int(views[i].portrait) << "R"
              << cv::Mat(EquirectRenderer::rotation(views[i])) << "}";
        // The list may be shorter than the views: with no images at all, only the description is
        // written. A photo that cannot be written ends the save at once, with the earlier photos
        // left in the folder.
        if (i < images.size() &&
            !cv::imwrite(folder + "/" + file, images[i], {cv::IMWRITE_JPEG_QUALITY, quality}))
            return false;
    }
    truth << "]";
    return true;
}

// Reads what save() wrote, except for the photos and the derived values. Without a readable
// truth.yml the set comes back with its defaults.
RenderedSet RenderedSet::load(const std::string &folder)
{
    RenderedSet set;
    cv::FileStorage truth(folder + "/truth.yml", cv::FileStorage::READ);
    if (!truth.isOpened())
        return set;
    truth["name"] >> set.name;
    truth["equirect"] >> set.equirect;
    truth["about"] >> set.about;
    set.seed = static_cast<uint64_t>(static_cast<double>(truth["seed"]));
    truth["width"] >> set.camera.size.width;
    truth["height"] >> set.camera.size.height;
    truth["hfov"] >> set.camera.hfovDegrees;
    truth["k1"] >> set.camera.lens.k1;
    truth["k2"] >> set.camera.lens.k2;
    truth["vignetting"] >> set.camera.vignetting;
    truth["noise"] >> set.camera.noiseSigma;
    // Reading a missing number with >> would store 0 over the default, so keys that a file may
    // lack are tested first.
    if (!truth["quality"].empty())
        truth["quality"] >> set.jpegQuality;
    for (const cv::FileNode &node : truth["views"]) {
        ViewPose pose;
        node["yaw"] >> pose.yaw;
        node["pitch"] >> pose.pitch;
        node["roll"] >> pose.roll;
        node["gain"] >> pose.gain;
        if (!node["balance"].empty())
            node["balance"] >> pose.balance;
        // The flag was saved as an integer; a view without it counts as landscape.
        pose.portrait = !node["portrait"].empty() && int(node["portrait"]) != 0;
        set.views.push_back(pose);
    }
    return set;
}
