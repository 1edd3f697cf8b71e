#ifndef LUMIVANE_RENDEREDSET_H
#define LUMIVANE_RENDEREDSET_H

#include "truth/equirectrenderer.h"

#include <opencv2/core.hpp>

#include <string>
#include <vector>

// A set of photos cut from one of the shared equirectangular panoramas, with
// everything that is true about them: the poses, the lens, the exposures. The
// named sets are the ones the benchmark tables and the tests use; each draws its
// small pose and exposure jitter from its own seed, so it renders the same way
// every time.
struct RenderedSet
{
    std::string name;
    std::string equirect; // path below the shared equirect folder
    std::string about;
    RenderCamera camera;
    std::vector<ViewPose> views;
    uint64_t seed = 0;
    // The camera's JPEG quality, 0 for none: the photos are then handed on as
    // rendered (and saved at 95).
    int jpegQuality = 0;

    // The sets the benchmark renders at scale 1 (about 1 MP photos); tests ask
    // for the small ones or for a smaller scale. "random_N" names the set that
    // RandomSet draws from seed N, "sweep_N" ViewSweep's set of N views. Empty
    // name: unknown set.
    static std::vector<std::string> benchmarkNames();
    static std::vector<std::string> testNames();
    static RenderedSet named(const std::string &name, double scale = 1.0);

    // Renders every view as the camera hands it on (through its JPEG when it has
    // one); an empty vector when the equirect cannot be read.
    std::vector<cv::Mat> render(const std::string &equirectFolder) const;
    std::vector<cv::Mat> render(const EquirectRenderer &renderer) const;

    // Writes view_NN.jpg and truth.yml into folder (which must exist), and reads
    // the truth back.
    bool save(const std::string &folder, const std::vector<cv::Mat> &images) const;
    static RenderedSet load(const std::string &folder);
};

#endif // LUMIVANE_RENDEREDSET_H
