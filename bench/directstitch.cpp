// The baseline for the stitch job: the same stitch done by calling cv::Stitcher
// directly, with the configuration and the finder order of StitchJob but none of
// its own code (no toolkit images, no conversions, no progress wrappers, no
// parallel feature search, no size and memory check). Photos are decoded by the
// library itself. What the job costs on top of this is the program's overhead.

#include <opencv2/features2d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/stitching.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // KiB on Linux
}

bool isPhoto(const std::filesystem::path &path)
{
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".jpg" || ext == ".jpeg" || ext == ".png" || ext == ".bmp" || ext == ".tif" ||
           ext == ".tiff";
}

// Sorted by name, as the job's benchmark lists them.
std::vector<std::string> photoFiles(const std::string &folder)
{
    std::vector<std::string> files;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file() && isPhoto(entry.path()))
            files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

cv::Ptr<cv::WarperCreator> warperFor(const std::string &key)
{
    if (key == "plane")
        return cv::makePtr<cv::PlaneWarper>();
    if (key == "cylindrical")
        return cv::makePtr<cv::CylindricalWarper>();
    if (key == "fisheye")
        return cv::makePtr<cv::FisheyeWarper>();
    if (key == "stereographic")
        return cv::makePtr<cv::StereographicWarper>();
    return cv::makePtr<cv::SphericalWarper>();
}

// Every setting the job makes, in the job's order, with the library's own parts.
cv::Ptr<cv::Stitcher> makeStitcher(const std::string &finder, const std::string &surface)
{
    cv::Ptr<cv::Stitcher> stitcher = cv::Stitcher::create(cv::Stitcher::PANORAMA);
    stitcher->setRegistrationResol(1.3);
    stitcher->setSeamEstimationResol(0.1);
    stitcher->setCompositingResol(cv::Stitcher::ORIG_RESOL);
    stitcher->setPanoConfidenceThresh(1.0);
    stitcher->setWaveCorrection(true);
    stitcher->setWaveCorrectKind(cv::detail::WAVE_CORRECT_HORIZ);
    if (finder == "sift")
        stitcher->setFeaturesFinder(cv::SIFT::create());
    else if (finder == "akaze")
        stitcher->setFeaturesFinder(cv::AKAZE::create());
    else
        stitcher->setFeaturesFinder(cv::ORB::create());
    stitcher->setFeaturesMatcher(cv::makePtr<cv::detail::BestOf2NearestMatcher>(false, 0.3f, 6, 6));
    stitcher->setEstimator(cv::makePtr<cv::detail::HomographyBasedEstimator>());
    stitcher->setBundleAdjuster(cv::makePtr<cv::detail::BundleAdjusterRay>());
    stitcher->setWarper(warperFor(surface));
    stitcher->setSeamFinder(cv::makePtr<cv::detail::GraphCutSeamFinder>(
        cv::detail::GraphCutSeamFinderBase::COST_COLOR, 10000.f, 1000.f));
    stitcher->setExposureCompensator(cv::makePtr<cv::detail::BlocksGainCompensator>(32, 32));
    stitcher->setBlender(cv::makePtr<cv::detail::MultiBandBlender>(false, 5, CV_32F));
    return stitcher;
}

struct Estimation
{
    cv::Ptr<cv::Stitcher> stitcher;
    std::string finder;
    int joined = 0;
};

Estimation estimate(const std::string &finder, const std::string &surface,
                    const std::vector<cv::Mat> &images)
{
    Estimation result;
    result.finder = finder;
    cv::Ptr<cv::Stitcher> stitcher = makeStitcher(finder, surface);
    // The matcher's search trees draw on the calling thread's generator. The job
    // starts every estimation from a fresh one, so a SIFT attempt does not depend
    // on what the ORB attempt before it drew; without the same start this program
    // would compute other cameras (and other seams) on some sets.
    cv::theRNG() = cv::RNG();
    try {
        if (stitcher->estimateTransform(images) == cv::Stitcher::OK) {
            result.joined = static_cast<int>(stitcher->component().size());
            result.stitcher = stitcher;
        }
    } catch (const cv::Exception &e) {
        std::fprintf(stderr, "error %s\n", e.what());
    }
    return result;
}

struct Options
{
    std::string folder;
    std::string finder = "auto";
    std::string surface = "spherical";
    std::string save;
};

bool parseOptions(int argc, char *argv[], Options &options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--finder" || arg == "--surface" || arg == "--save") && i + 1 < argc) {
            const std::string value = argv[++i];
            (arg == "--finder"    ? options.finder
             : arg == "--surface" ? options.surface
                                  : options.save) = value;
        } else if (!arg.empty() && arg[0] != '-' && options.folder.empty()) {
            options.folder = arg;
        } else {
            return false;
        }
    }
    return !options.folder.empty();
}

} // namespace

int main(int argc, char *argv[])
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: directstitch [--finder auto|orb|sift|akaze] "
                             "[--surface KEY] [--save FILE] FOLDER\n");
        return 2;
    }
    const std::string set = std::filesystem::path(options.folder).filename().string();

    auto start = Clock::now();
    std::vector<cv::Mat> images;
    for (const std::string &file : photoFiles(options.folder)) {
        cv::Mat image = cv::imread(file, cv::IMREAD_COLOR); // applies EXIF orientation
        if (!image.empty())
            images.push_back(image);
    }
    const double load = secondsSince(start);
    const int count = static_cast<int>(images.size());

    // ORB first, SIFT only when ORB leaves images out, the better of the two kept.
    start = Clock::now();
    const std::vector<std::string> finders = options.finder == "auto"
                                                 ? std::vector<std::string>{"orb", "sift"}
                                                 : std::vector<std::string>{options.finder};
    Estimation best;
    for (size_t i = 0; i < finders.size() && best.joined < count; ++i) {
        Estimation candidate = estimate(finders[i], options.surface, images);
        std::printf("attempt finder=%s joined=%d/%d\n", finders[i].c_str(), candidate.joined,
                    count);
        if (candidate.joined > best.joined)
            best = candidate;
    }
    const double estimated = secondsSince(start);

    start = Clock::now();
    cv::Mat pano;
    bool ok = false;
    if (best.stitcher) {
        try {
            ok = best.stitcher->composePanorama(pano) == cv::Stitcher::OK;
        } catch (const cv::Exception &e) {
            std::fprintf(stderr, "error %s\n", e.what());
        }
    }
    const double compose = secondsSince(start);
    if (ok && !options.save.empty())
        cv::imwrite(options.save, pano);

    std::printf("RESULT set=%s images=%d joined=%d finder=%s outcome=%s size=%dx%d load=%.3f "
                "estimate=%.2f compose=%.2f peak_mb=%.0f\n",
                set.c_str(), count, ok ? best.joined : 0,
                best.finder.empty() ? "none" : best.finder.c_str(), ok ? "ok" : "failed", pano.cols,
                pano.rows, load, estimated, compose, peakMegabytes());
    return 0;
}
