// Renders the photo sets of known truth from the shared equirectangular panoramas,
// and measures a panorama against the truth of its set.
//
//   truthtool list
//   truthtool describe SET                     one line: views, size and what it holds
//   truthtool render SET FOLDER [--scale S]   writes view_NN.jpg and truth.yml
// SET is a named set (see list) or random_N, the set drawn from seed N.
//   truthtool score FOLDER PANORAMA [--residuals FILE]
//                                              prints RESULT rms= p90= ... in photo pixels

#include "truth/panoramascorer.h"
#include "truth/renderedset.h"

#include <opencv2/imgcodecs.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string equirectFolder()
{
    // The environment variable overrides the folder fixed at build time. render() and score() both
    // come here, so a set must be scored with the same panoramas it was rendered from.
    const char *env = std::getenv("LUMIVANE_EQUIRECT_DIR");
    return env ? env : LUMIVANE_DATA_DIR "/equirect";
}

int describe(const std::string &name)
{
    const RenderedSet set = RenderedSet::named(name);
    // An empty name is how an unknown set shows itself. The exit code is 2 for a wrong request,
    // here and in main(), and 1 for work that failed.
    if (set.name.empty()) {
        std::fprintf(stderr, "unknown set %s (see truthtool list)\n", name.c_str());
        return 2;
    }
    std::printf("%-16s %zu photos %dx%d  %s\n", name.c_str(), set.views.size(),
                set.camera.size.width, set.camera.size.height, set.about.c_str());
    return 0;
}

int list()
{
    // Walks the benchmark sets first, then the test sets. describe() builds only the description
    // of each set and renders no photos.
    for (const auto &names : {RenderedSet::benchmarkNames(), RenderedSet::testNames()})
        for (const std::string &name : names)
            describe(name);
    return 0;
}

int render(const std::string &name, const std::string &folder, double scale)
{
    const RenderedSet set = RenderedSet::named(name, scale);
    if (set.name.empty()) {
        std::fprintf(stderr, "unknown set %s (see truthtool list)\n", name.c_str());
        return 2;
    }
    // The clock covers the rendering, the creation of the folder and the saving, not the set's
    // description.
    const auto start = std::chrono::steady_clock::now();
    const std::vector<cv::Mat> images = set.render(equirectFolder());
    std::filesystem::create_directories(folder);
    // With no images the test ends before save(), so no photos or truth are written, though the
    // folder already exists by then.
    if (images.empty() || !set.save(folder, images)) {
        std::fprintf(stderr, "cannot render %s into %s\n", name.c_str(), folder.c_str());
        return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("RENDERED set=%s views=%zu size=%dx%d focal=%.2f k1=%g k2=%g seconds=%.2f\n",
                name.c_str(), images.size(), set.camera.size.width, set.camera.size.height,
                set.camera.focal(), set.camera.lens.k1, set.camera.lens.k2, seconds);
    return 0;
}

int score(const std::string &folder, const std::string &panoramaFile, const std::string &dump)
{
    const RenderedSet set = RenderedSet::load(folder);
    // imread returns an empty Mat for a file it can't read and doesn't throw, so all three inputs
    // can be loaded first and checked together below.
    const cv::Mat equirect = cv::imread(equirectFolder() + "/" + set.equirect, cv::IMREAD_COLOR);
    const cv::Mat panorama = cv::imread(panoramaFile, cv::IMREAD_COLOR);
    if (set.name.empty() || equirect.empty() || panorama.empty()) {
        std::fprintf(stderr, "cannot read the truth in %s or the panorama %s\n", folder.c_str(),
                     panoramaFile.c_str());
        return 1;
    }
    PanoramaScorer scorer(equirect);
    // Set before scoring, since the residuals are wanted in pixels of the photos and not of the
    // panorama; the focal length gives that scale.
    scorer.setPhotoFocal(set.camera.focal());
    const PanoramaScore result = scorer.score(panorama);
    if (!dump.empty()) {
        std::ofstream out(dump);
        // One line per measured point: its x and y, then the x and y of its residual. points and
        // residuals are parallel, so points must have an entry for each index of residuals.
        for (size_t i = 0; i < result.residuals.size(); ++i)
            out << result.points[i].x << ' ' << result.points[i].y << ' ' << result.residuals[i].x
                << ' ' << result.residuals[i].y << '\n';
    }
    // The line is printed even when scoring did not succeed. It then says scored=no while the exit
    // code is still 0, so a script has to read that field before using the numbers.
    std::printf("RESULT set=%s scored=%s rms=%.3f p90=%.3f worst=%.3f measured=%d textured=%d "
                "off_by=%d unlike=%d scale=%.2f tilt=%.3f,%.3f\n",
                set.name.c_str(), result.ok ? "yes" : "no", result.rms, result.p90, result.worst,
                result.measured, result.textured, result.offBy, result.unlike, result.frame.scale,
                result.frame.pitch, result.frame.roll);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "list")
        return list();
    if (args.size() == 2 && args[0] == "describe")
        return describe(args[1]);
    // Three arguments mean full size; an option adds exactly two more. "render NAME DIR --scale
    // 0.5" has five and passes 0.5. Four arguments match no command and lead to the usage text.
    if ((args.size() == 3 || args.size() == 5) && args[0] == "render")
        return render(args[1], args[2],
                      args.size() == 5 && args[3] == "--scale" ? std::atof(args[4].c_str()) : 1.0);
    if ((args.size() == 3 || args.size() == 5) && args[0] == "score")
        return score(args[1], args[2], args.size() == 5 && args[3] == "--residuals" ? args[4] : "");
    std::fprintf(stderr, "usage: truthtool list | describe SET | render SET FOLDER [--scale S] | "
                         "score FOLDER PANORAMA [--residuals FILE]\n");
    return 2;
}
