// Registration alone, stage by stage, without cv::Stitcher: features (with a
// budget per photo), the pairs to match, the pairwise matches, then the largest
// group, rotation estimation and bundle adjustment as the library's estimators do
// them, to count the photos joined. Prints the time of each stage, how many pairs
// were matched and how well the joined photos agree after adjustment. Used for the
// sweeps in docs/benchmarks.md (bench/regsweep.sh runs it over the shared sets).

#include "photos/imageconversion.h"
#include "stitching/cameras/cameraestimator.h"
#include "stitching/model/lenswarp.h"
#include "stitching/registration/featurefinder.h"
#include "stitching/registration/finderpolicy.h"
#include "stitching/registration/neighbourmatcher.h"
#include "stitching/registration/pairmatcher.h"
#include "stitching/registration/photoregistration.h"
#include "stitching/registration/secondlook.h"
#include "stitching/stitchprogress.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImageReader>
#include <QTextStream>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/stitching.hpp>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <numeric>
#include <random>
#include <sstream>
#include <sys/resource.h>

namespace {

using cv::detail::CameraParams;
using cv::detail::ImageFeatures;
using cv::detail::MatchesInfo;

// Target size of a work image. loadPhotos turns it into a linear factor by a square root: a first
// photo of 12 megapixels gives sqrt(1.3 / 12), about 0.33 per side.
constexpr double kRegistrationMegapixels = 1.3;
constexpr double kPreviewMegapixels = 0.05;

double secondsSince(const QElapsedTimer &clock)
{
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

// Processor time of the whole process, summed over its threads, so a parallel stage can show more
// CPU seconds than wall seconds. The value means something only as a difference between two calls.
double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// ru_maxrss counts KiB on Linux, hence the division by 1024. It is the high-water mark of the
// process so far and does not fall, so it covers loading and all attempts up to the call.
double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Filled once by parseOptions and read-only afterwards; all attempts of a run share it.
struct Options
{
    QString folder;
    FinderPolicy::Finder finder;
    bool libraryFinder = false; // the finder's own defaults, no budget
    // Takes the place of NeighbourMatcher altogether, so the statistics, the pair list and the
    // second look stay empty with it.
    bool libraryMatcher = false;
    bool allPairs = false;
    bool parallel = true;
    // Joined: the largest group of accepted pairs, without cameras (the library's
    // bundle adjustment holds a dense Jacobian: out of reach for hundreds of photos).
    bool noEstimate = false;
    // When empty, the plan is the one finder above.
    QString plan; // finders to try in order, "policy" for the finder policy's plan
    bool pairLog = false;
    // Seed of the photo order; 0 keeps the order by name.
    unsigned shuffle = 0;
    GeometricMatcher::Settings checks;
    PairSelector::Settings selection;
    QString preview;
    // The finder of the second look at photos left out, as kind:budget; empty: none.
    QString secondLook;
    int partners = FinderPolicy::kSecondLookPartners;
};

// Copies are cheap: a cv::Mat shares its pixels between copies. A photo's place in the vector is
// the number that matches and Registration::joined refer to.
struct Photo
{
    QString name;
    cv::Mat work;
};

// Upright as the image list holds them, scaled by one factor taken from the
// first photo, as the library's stitcher scales for registration.
std::vector<Photo> loadPhotos(const QString &folder, unsigned shuffle)
{
    const QDir dir(folder);
    QStringList names = dir.entryList({"*.jpg", "*.JPG", "*.png"}, QDir::Files, QDir::Name);
    // A fixed generator makes a seed repeatable, so a run that depends on photo order can be
    // repeated with the same seed.
    if (shuffle != 0) {
        std::mt19937 generator(shuffle);
        std::shuffle(names.begin(), names.end(), generator);
    }
    // Each photo reduced as soon as it is read, so that the peak memory is
    // registration's, not that of hundreds of photos held at full size.
    std::vector<Photo> photos;
    // Zero means not chosen yet; the first photo that can be read sets it.
    double scale = 0;
    for (const QString &name : names) {
        QImageReader reader(dir.filePath(name));
        // Has to be set before read(), which then applies the orientation stored in the file.
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        // An unreadable file takes no number and is not counted among the photos of the result.
        if (image.isNull())
            continue;
        Photo photo;
        photo.name = name;
        qImageToMat(image, photo.work);
        // total() is the pixel count, so the root gives the factor per side. The cap at 1 keeps
        // small photos from being enlarged. Later photos reuse the factor whatever their own size,
        // which keeps their relative scale.
        if (scale == 0)
            scale = std::min(1.0,
                             std::sqrt(kRegistrationMegapixels * 1e6 / double(photo.work.total())));
        if (scale < 1.0)
            cv::resize(photo.work, photo.work, cv::Size(), scale, scale, cv::INTER_LINEAR_EXACT);
        photos.push_back(photo);
    }
    return photos;
}

// Searches all photos with one finder of the plan. With libraryFinder only the kind is kept from
// that finder; budget, cells and threshold fall back to a fresh Finder's values.
std::vector<ImageFeatures> findFeatures(const std::vector<Photo> &photos, const Options &options,
                                        const FinderPolicy::Finder &finder)
{
    FinderPolicy::Finder own = finder;
    if (options.libraryFinder) {
        own = FinderPolicy::Finder(); // the finder's own defaults: no budget
        own.kind = finder.kind;
    }
    FeatureFinder search(FinderPolicy::create(own));
    // Taken from the finder actually used, so that the library's case does not inherit the budget
    // from the command line.
    search.setBudget(FinderPolicy::budget(own));
    search.setParallel(options.parallel);
    std::vector<cv::Mat> images;
    for (const Photo &photo : photos)
        images.push_back(photo.work);
    // find() needs a progress object; nothing here reads it.
    StitchProgress progress;
    return search.find(images, progress);
}

std::vector<MatchesInfo> libraryMatches(const std::vector<ImageFeatures> &features)
{
    // Its search trees draw on the thread's generator; start it as the job did.
    cv::theRNG() = cv::RNG();
    StitchProgress progress;
    // No GPU, a match confidence of 0.3, and at least 6 matches both for the first homography and
    // for its refinement. In this matcher 0.3 means that the best distance must be below 0.7 of
    // the second best.
    const PairMatcher matcher(cv::makePtr<cv::detail::BestOf2NearestMatcher>(false, 0.3f, 6, 6));
    return matcher.match(features, PairMatcher::allPairs(features), progress);
}

// One attempt with one finder. Before estimate() the features and pairwise matches are indexed by
// photo number; when cameras are estimated they are cut down to the joined photos and from then on
// indexed by position in joined.
struct Registration
{
    std::vector<ImageFeatures> features;
    // An n by n table stored row by row: the pair (i, j) is at i * n + j.
    std::vector<MatchesInfo> pairwise;
    // Photo numbers of the group kept. Empty when cameras were asked for and could not be
    // estimated.
    std::vector<int> joined;
    // cameras[i] belongs to photo joined[i], not to photo i.
    std::vector<CameraParams> cameras;
    // May be shorter than cameras; residual() uses a default LensModel for a camera without an
    // entry.
    std::vector<LensModel> lenses;
    bool estimated = false;
    QString failure;
    double featuresSeconds = 0;
    double matchSeconds = 0;
    double estimateSeconds = 0;
    double featuresCpu = 0;
    double matchCpu = 0;
    double estimateCpu = 0;
    NeighbourMatcher::Statistics stats;
    SecondLook::Statistics second;
    // The first stats.pairsSelected entries are the selected pairs, the rest are bridges;
    // printPairs labels them by that position.
    std::vector<PairSelector::Pair> pairs;
};

// Cameras and lenses are stored even when the estimate fails, so callers must look at the returned
// flag before using them. The failure text ends up in main's \"failed\" lines.
bool estimateCameras(Registration &r)
{
    StitchProgress progress;
    const CameraEstimator::Result result = CameraEstimator(GeometricMatcher::kJoinThreshold)
                                               .estimate(r.features, r.pairwise, progress);
    r.cameras = result.cameras;
    r.lenses = result.lenses;
    if (!result.ok)
        r.failure = "estimation";
    return result.ok;
}

// What the geometric check saw in every pair matched, accepted or not.
void printPairs(const std::vector<Photo> &photos, const std::vector<ImageFeatures> &features,
                const std::vector<PairSelector::Pair> &pairs, const Options &options, int selected)
{
    QTextStream out(stdout);
    const GeometricMatcher matcher(options.checks);
    for (size_t k = 0; k < pairs.size(); ++k) {
        GeometricMatcher::Report s;
        // The check is run again with the same settings, because its report also gives the numbers
        // of pairs that were refused.
        matcher.check(features[size_t(pairs[k].first)], features[size_t(pairs[k].second)], &s);
        out << QString("pair %1 %2 matches=%3 inliers=%4 spread=%5 plausible=%6 accepted=%7 %8\n")
                   .arg(photos[static_cast<size_t>(pairs[k].first)].name)
                   .arg(photos[static_cast<size_t>(pairs[k].second)].name)
                   .arg(s.matches)
                   .arg(s.inliers)
                   .arg(s.spread, 0, 'f', 3)
                   .arg(int(s.plausible))
                   .arg(int(s.accepted))
                   .arg(k < static_cast<size_t>(selected) ? "selected" : "bridge");
    }
}

// Fills joined in one of two ways: from the accepted pairs alone, or from the library's largest
// component followed by camera estimation. Only the second way changes the features and matches
// and can set estimated.
void estimate(Registration &r, bool cameras)
{
    QElapsedTimer clock;
    clock.start();
    const double cpu = cpuSeconds();
    if (!cameras) {
        const int n = static_cast<int>(r.features.size());
        // The search below needs this list in ascending order. Joined is its complement: with 5
        // photos and {1, 3} left out, it becomes {0, 2, 4}.
        const std::vector<int> out = SecondLook::leftOut(r.pairwise, n);
        for (int i = 0; i < n; ++i)
            if (!std::binary_search(out.begin(), out.end(), i))
                r.joined.push_back(i);
        r.estimateSeconds = secondsSince(clock);
        r.estimateCpu = cpuSeconds() - cpu;
        // estimated stays false here, so this attempt gets neither a residual nor a preview.
        return;
    }
    // Besides returning the photo numbers, this shrinks r.features and r.pairwise in place to the
    // group. Anything that needs the original numbering has to run before it.
    r.joined = cv::detail::leaveBiggestComponent(r.features, r.pairwise,
                                                 float(GeometricMatcher::kJoinThreshold));
    // A group of one photo has nothing to estimate and falls through to the clearing below.
    if (r.joined.size() >= 2)
        r.estimated = estimateCameras(r);
    r.estimateSeconds = secondsSince(clock);
    r.estimateCpu = cpuSeconds() - cpu;
    // A failed attempt thus counts as zero photos joined and cannot replace an earlier one as the
    // best.
    if (!r.estimated)
        r.joined.clear();
}

// The second look as the job runs it, with the finder the options name.
void lookAgain(const std::vector<Photo> &photos, const Options &options,
               const NeighbourMatcher &matcher, Registration &r)
{
    // For example \"orb:4000\" gives the kind \"orb\" and the budget 4000; \"sift\" alone keeps
    // the budget of the settings chosen below.
    const QStringList parts = options.secondLook.split(':');
    // The policy's second-look settings are the base and the name replaces their kind. ORB is the
    // exception: it swaps them for its own standard settings.
    FinderPolicy::Finder finder = FinderPolicy::secondLook();
    FinderPolicy::fromName(parts[0].toLatin1().constData(), &finder.kind);
    if (finder.kind == FinderPolicy::Kind::Orb)
        finder = FinderPolicy::standard(FinderPolicy::Kind::Orb);
    // Must come after the ORB swap, which replaces the whole finder and would drop a budget set
    // earlier.
    if (parts.size() > 1)
        finder.budget = parts[1].toInt();
    std::vector<cv::Mat> images;
    for (const Photo &photo : photos)
        images.push_back(photo.work);
    SecondLook second({finder, options.partners});
    second.setParallel(options.parallel);
    StitchProgress progress;
    // The matcher's evidence from the first pass is handed over as a callback, so the matcher must
    // outlive this call; registerPhotos keeps it in scope.
    second.run(
        images, r.features, r.pairwise, [&matcher](int a, int b) { return matcher.evidence(a, b); },
        progress);
    r.second = second.statistics();
}

// Runs one attempt: features, matches, an optional second look, the optional pair log, then the
// estimate. Each stage reads what the one before left in r, so the order is fixed.
Registration registerPhotos(const std::vector<Photo> &photos, const Options &options,
                            const FinderPolicy::Finder &finder)
{
    Registration r;
    QElapsedTimer clock;
    clock.start();
    double cpu = cpuSeconds();
    r.features = findFeatures(photos, options, finder);
    r.featuresSeconds = secondsSince(clock);
    r.featuresCpu = cpuSeconds() - cpu;

    clock.restart();
    cpu = cpuSeconds();
    // This branch leaves stats, second and pairs at their defaults, so the report shows zeros for
    // them and the pair log prints nothing.
    if (options.libraryMatcher) {
        r.pairwise = libraryMatches(r.features);
    } else {
        NeighbourMatcher matcher(options.checks, options.selection);
        // The settings have to be in place before match(), and the statistics and pairs are read
        // after it.
        matcher.setParallel(options.parallel);
        matcher.setAllPairs(options.allPairs);
        StitchProgress progress;
        r.pairwise = matcher.match(r.features, progress);
        r.stats = matcher.statistics();
        r.pairs = matcher.matchedPairs();
        // Possible only in this branch, since it needs the matcher's evidence. It runs before the
        // match clock is read, so its time counts as matching.
        if (!options.secondLook.isEmpty() &&
            PhotoRegistration::worthASecondLook(finder, r.pairwise))
            lookAgain(photos, options, matcher, r);
    }
    r.matchSeconds = secondsSince(clock);
    r.matchCpu = cpuSeconds() - cpu;
    // Placed between the two clocks, so its repeated checks add to no stage's time, and before
    // estimate(), which may renumber the features that the pairs point into.
    if (options.pairLog)
        printPairs(photos, r.features, r.pairs, options, r.stats.pairsSelected);
    estimate(r, !options.noEstimate);
    return r;
}

// Disagreement of the adjusted cameras with the inlier matches: each inlier of
// an accepted pair carried from the first photo into the second, in pixels.
struct Residual
{
    // Over all inliers together, so a pair with many inliers weighs more; the worst pair below is
    // judged by its own inliers. Both are in pixels of the work images.
    double rms = 0;
    double worstPairRms = 0;
};

// Needs a successful estimate: features, pairwise matches and cameras then share the numbering of
// the joined group, and n is the size of that group.
Residual residual(const Registration &r)
{
    Residual result;
    const int n = static_cast<int>(r.features.size());
    double sum = 0;
    long count = 0;
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            // With n = 4 the pair (1, 3) is entry 7. Starting j at i + 1 reads one of the two
            // directions, so no pair is counted twice.
            const MatchesInfo &m = r.pairwise[static_cast<size_t>(i * n + j)];
            if (m.confidence <= GeometricMatcher::kJoinThreshold)
                continue;
            const auto a = static_cast<size_t>(i), b = static_cast<size_t>(j);
            const LensModel lensA = a < r.lenses.size() ? r.lenses[a] : LensModel();
            const LensModel lensB = b < r.lenses.size() ? r.lenses[b] : LensModel();
            double pairSum = 0;
            long pairCount = 0;
            for (size_t k = 0; k < m.matches.size(); ++k) {
                // The mask runs parallel to the matches; outliers say nothing about the cameras.
                if (!m.inliers_mask[k])
                    continue;
                // queryIdx points into the first photo's keypoints and trainIdx into the second's.
                // Swapping them would compare unrelated points.
                const cv::Point2d x = LensWarp::carry(
                    r.features[a].keypoints[static_cast<size_t>(m.matches[k].queryIdx)].pt,
                    r.cameras[a], lensA, r.cameras[b], lensB);
                const cv::Point2f q =
                    r.features[b].keypoints[static_cast<size_t>(m.matches[k].trainIdx)].pt;
                // A squared distance: a point that lands 3 pixels off in x and 4 in y adds 25.
                pairSum += (x.x - q.x) * (x.x - q.x) + (x.y - q.y) * (x.y - q.y);
                ++pairCount;
            }
            // Keeps the division below from dividing by zero.
            if (pairCount == 0)
                continue;
            // Sums are pooled, not averaged per pair. With 90 inliers at 1 pixel and 10 at 4
            // pixels, the sum is 90 + 160 = 250, so rms is sqrt(2.5), about 1.58, while
            // worstPairRms is 4.
            sum += pairSum;
            count += pairCount;
            result.worstPairRms = std::max(result.worstPairRms, std::sqrt(pairSum / pairCount));
        }
    }
    // Zero also stands for no pair to measure.
    result.rms = count ? std::sqrt(sum / double(count)) : 0;
    return result;
}

// A small spherical panorama of the joined photos, feathered, to look at.
void savePreview(const std::vector<Photo> &photos, const Registration &r, const QString &file)
{
    // Must be called only for an estimated attempt: the median focal and joined[0] below need at
    // least one camera. Index i walks joined and cameras together, while photos is reached through
    // joined[i].
    std::vector<double> focals;
    for (const CameraParams &camera : r.cameras)
        focals.push_back(camera.focal);
    std::sort(focals.begin(), focals.end());
    const double area = double(photos[static_cast<size_t>(r.joined[0])].work.total());
    // One factor for all photos, taken from the first joined one, so that the sizes stay
    // consistent with the cameras.
    const double s = std::min(1.0, std::sqrt(kPreviewMegapixels * 1e6 / area));
    // The warper's scale is the sphere's radius in pixels. The median focal keeps one odd camera
    // from setting the size; with 4 cameras it is the third smallest.
    cv::Ptr<cv::detail::RotationWarper> warper =
        cv::makePtr<cv::SphericalWarper>()->create(float(focals[focals.size() / 2] * s));
    std::vector<cv::Mat> warped, masks;
    std::vector<cv::Point> corners;
    std::vector<cv::Size> sizes;
    for (size_t i = 0; i < r.joined.size(); ++i) {
        cv::Mat small, K, image, mask;
        cv::resize(photos[static_cast<size_t>(r.joined[i])].work, small, cv::Size(), s, s,
                   cv::INTER_AREA);
        // A copy, so the attempt's cameras stay as estimated. Focal length and principal point are
        // in pixels and shrink with the image; the rotation does not depend on scale.
        CameraParams camera = r.cameras[i];
        camera.focal *= s;
        camera.ppx *= s;
        camera.ppy *= s;
        // K() is in double precision, but the warper takes single precision.
        camera.K().convertTo(K, CV_32F);
        // Returns the top-left corner on the panorama, which can be negative. Reflecting at the
        // border keeps black from bleeding into the edge pixels; the mask cuts off what lies
        // outside the photo.
        corners.push_back(
            warper->warp(small, K, camera.R, cv::INTER_LINEAR, cv::BORDER_REFLECT, image));
        // The same K and rotation make the mask line up with the image. Nearest-neighbour sampling
        // keeps it at 0 or 255, and the constant border marks the outside as 0.
        warper->warp(cv::Mat(small.size(), CV_8U, cv::Scalar(255)), K, camera.R, cv::INTER_NEAREST,
                     cv::BORDER_CONSTANT, mask);
        // The blender takes 16-bit signed images, with 8-bit masks.
        image.convertTo(image, CV_16SC3);
        sizes.push_back(image.size());
        warped.push_back(image);
        masks.push_back(mask);
    }
    cv::detail::FeatherBlender blender;
    // Has to come before feed(), with the rectangle that encloses all warped photos; blend() comes
    // last.
    blender.prepare(cv::detail::resultRoi(corners, sizes));
    for (size_t i = 0; i < warped.size(); ++i)
        blender.feed(warped[i], masks[i], corners[i]);
    cv::Mat pano, panoMask;
    blender.blend(pano, panoMask);
    // Back from the blender's 16-bit result to 8 bits for the image file.
    pano.convertTo(pano, CV_8U);
    cv::imwrite(file.toStdString(), pano);
}

// For an attempt with estimated cameras this averages over the joined photos alone, because
// estimate() dropped the others' features. An empty set gives 0.
double meanFeatures(const std::vector<ImageFeatures> &features)
{
    double sum = 0;
    for (const ImageFeatures &f : features)
        sum += double(f.keypoints.size());
    return features.empty() ? 0 : sum / double(features.size());
}

// Writes one line of key=value fields. Times and first-pass pair counts are summed over all
// attempts, since each one costs time; joined, mean_features, the residuals and the second-look
// counts come from the best attempt alone.
void report(QTextStream &out, const Options &options, const std::vector<Photo> &photos,
            const std::vector<Registration> &attempts, const Registration &best)
{
    // cpu holds features, matching and estimation, in that order.
    double features = 0, match = 0, estimate = 0, preview = 0, cpu[3] = {0, 0, 0};
    int previewed = 0, selected = 0, bridged = 0, accepted = 0;
    for (const Registration &r : attempts) {
        features += r.featuresSeconds;
        match += r.matchSeconds;
        estimate += r.estimateSeconds;
        cpu[0] += r.featuresCpu;
        cpu[1] += r.matchCpu;
        cpu[2] += r.estimateCpu;
        preview += r.stats.previewSeconds;
        previewed += r.stats.pairsPreviewed;
        selected += r.stats.pairsSelected;
        bridged += r.stats.pairsBridged;
        accepted += r.stats.pairsAccepted;
    }
    // Names of the photos missing from the best group; if nothing was joined, that is all of them.
    QStringList left;
    for (size_t i = 0; i < photos.size(); ++i)
        if (std::find(best.joined.begin(), best.joined.end(), int(i)) == best.joined.end())
            left << photos[i].name;
    // Without an estimate there are no cameras to carry points through, so both errors print as
    // 0.00.
    const Residual error = best.estimated ? residual(best) : Residual();
    // Each arg() fills the lowest-numbered marker still open, so the calls below must stay in the
    // order of the markers; a new field needs its marker and its call at the same place.
    out << QString("RESULT set=%1 images=%2 joined=%3 attempts=%4 features=%5 preview=%6 "
                   "match=%7 estimate=%8 previewed=%9 selected=%10 bridged=%11 accepted=%12 "
                   "mean_features=%13 rms=%14 worst_pair_rms=%15 peak_mb=%16 features_cpu=%17 "
                   "match_cpu=%18 estimate_cpu=%19 second_left=%20 second_searched=%21 "
                   "second_pairs=%22 second_accepted=%23 left=%24\n")
               .arg(QDir(options.folder).dirName())
               .arg(photos.size())
               .arg(best.joined.size())
               .arg(attempts.size())
               .arg(features, 0, 'f', 3)
               .arg(preview, 0, 'f', 3)
               .arg(match, 0, 'f', 3)
               .arg(estimate, 0, 'f', 3)
               .arg(previewed)
               .arg(selected)
               .arg(bridged)
               .arg(accepted)
               .arg(meanFeatures(best.features), 0, 'f', 0)
               .arg(error.rms, 0, 'f', 2)
               .arg(error.worstPairRms, 0, 'f', 2)
               .arg(peakMegabytes(), 0, 'f', 0)
               .arg(cpu[0], 0, 'f', 3)
               .arg(cpu[1], 0, 'f', 3)
               .arg(cpu[2], 0, 'f', 3)
               .arg(best.second.photosLeftOut)
               .arg(best.second.photosSearched)
               .arg(best.second.pairsMatched)
               .arg(best.second.pairsAccepted)
               .arg(left.isEmpty() ? "-" : left.join(','));
}

// Returns false for a missing or extra folder argument or an unknown finder name; main then prints
// the usage and exits with 2.
bool parseOptions(const QCoreApplication &app, Options &options)
{
    QCommandLineParser parser;
    parser.setApplicationDescription("Registers a folder of photos stage by stage.");
    parser.addHelpOption();
    parser.addPositionalArgument("folder", "Folder of overlapping photos.");
    parser.addOption({"finder", "orb, sift or akaze.", "name", "orb"});
    parser.addOption({"plan",
                      "Finders to try in order while photos are left out, e.g. orb,sift; "
                      "\"policy\" for the finder policy's own plan (its budgets too).",
                      "list"});
    // The default texts given here replace those of the settings structs, as the values are copied
    // without asking whether an option was set. index-from and partners read theirs from the
    // program's own settings and follow a change there.
    parser.addOption({"budget", "Features kept per photo (0: all).", "n", "2000"});
    parser.addOption({"cells", "Grid cells of the budget (1: strongest alone).", "n", "48"});
    parser.addOption({"fast", "ORB's corner threshold.", "t", "5"});
    parser.addOption({"library-finder", "The finder's own defaults, no budget."});
    parser.addOption({"library-matcher", "The library's matcher on every pair."});
    parser.addOption({"all-pairs", "Match every pair (no first pass)."});
    parser.addOption({"neighbours", "Best partners each photo keeps.", "n", "4"});
    parser.addOption({"index-from",
                      "Sets of this many photos or more score only the candidates of the "
                      "index over their first features (a large number: every pair).",
                      "n", QString::number(PairSelector::Settings().indexFrom)});
    parser.addOption({"no-estimate", "No cameras: joined is the largest group of accepted pairs."});
    parser.addOption({"preview", "Features per photo in the first pass.", "n", "300"});
    parser.addOption({"ratio", "Ratio test.", "r", "0.7"});
    parser.addOption({"min-inliers", "Inliers a pair needs.", "n", "12"});
    parser.addOption({"min-spread", "Inlier hull over overlap a pair needs.", "f", "0.01"});
    parser.addOption({"max-inliers", "Inliers handed on per pair (0: all).", "n", "200"});
    parser.addOption({"shuffle", "Shuffle the photos with this seed.", "seed", "0"});
    parser.addOption({"serial", "One photo and one pair at a time."});
    parser.addOption({"pairs", "Print every matched pair."});
    parser.addOption({"save-preview", "Write a small panorama of the joined photos.", "file"});
    parser.addOption({"second-look",
                      "Look again at photos left out with this finder (sift, orb, akaze; "
                      "optionally :budget, e.g. orb:4000).",
                      "finder"});
    parser.addOption({"partners", "Candidate partners per photo in the second look.", "n",
                      QString::number(FinderPolicy::kSecondLookPartners)});
    // Handles --help and unknown options itself by ending the program, so the code after it sees a
    // well-formed command line.
    parser.process(app);
    // fromName also stores the kind in options.finder, so this test both checks and sets it.
    if (parser.positionalArguments().size() != 1 ||
        !FinderPolicy::fromName(parser.value("finder").toLatin1().constData(),
                                &options.finder.kind))
        return false;
    options.folder = parser.positionalArguments().constFirst();
    options.plan = parser.value("plan");
    options.finder.budget = parser.value("budget").toInt();
    options.finder.fastThreshold = parser.value("fast").toInt();
    options.finder.cells = parser.value("cells").toInt();
    options.libraryFinder = parser.isSet("library-finder");
    options.libraryMatcher = parser.isSet("library-matcher");
    options.allPairs = parser.isSet("all-pairs");
    options.selection.neighbours = parser.value("neighbours").toInt();
    options.selection.indexFrom = parser.value("index-from").toInt();
    options.noEstimate = parser.isSet("no-estimate");
    options.selection.previewFeatures = parser.value("preview").toInt();
    options.checks.ratio = parser.value("ratio").toFloat();
    options.checks.minInliers = parser.value("min-inliers").toInt();
    options.checks.minSpread = parser.value("min-spread").toDouble();
    options.checks.maxInliers = parser.value("max-inliers").toInt();
    options.shuffle = parser.value("shuffle").toUInt();
    options.parallel = !parser.isSet("serial");
    options.pairLog = parser.isSet("pairs");
    options.preview = parser.value("save-preview");
    // Empty when the option is absent, which registerPhotos takes as no second look.
    options.secondLook = parser.value("second-look");
    options.partners = parser.value("partners").toInt();
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Options options;
    if (!parseOptions(app, options)) {
        QTextStream(stderr) << "usage: regbench [options] folder (see --help)\n";
        return 2;
    }
    // Loaded once for all attempts and outside their clocks.
    const std::vector<Photo> photos = loadPhotos(options.folder, options.shuffle);
    std::vector<FinderPolicy::Finder> plan;
    // The policy's finders come with their own settings, so --budget, --cells and --fast do not
    // reach them.
    if (options.plan == "policy") {
        plan = FinderPolicy::plan();
    } else if (options.plan.isEmpty()) {
        plan.push_back(options.finder);
    } else {
        for (const QString &name : options.plan.split(',')) {
            // Starts from the command line's finder, so that all kinds in the list share its
            // budget, cells and threshold.
            FinderPolicy::Finder finder = options.finder;
            if (!FinderPolicy::fromName(name.toLatin1().constData(), &finder.kind))
                return 2;
            plan.push_back(finder);
        }
    }

    std::vector<Registration> attempts;
    // An index rather than a reference, because push_back may move the attempts.
    size_t best = 0;
    // The policy's own rule for its plan; any other list goes on while photos are
    // left out, as the program's finders did before the policy.
    const int count = static_cast<int>(photos.size());
    for (size_t k = 0; k < plan.size(); ++k) {
        attempts.push_back(registerPhotos(photos, options, plan[k]));
        // Strictly more photos are needed, so on a tie the earlier attempt stays the best.
        if (attempts.back().joined.size() > attempts[best].joined.size())
            best = attempts.size() - 1;
        // Judged by the best attempt so far, not the latest. With 10 photos, a plain list goes on
        // at 8 joined and stops at 10; under \"policy\" tryNext decides.
        const int joined = static_cast<int>(attempts[best].joined.size());
        if (options.plan == "policy" ? !FinderPolicy::tryNext(joined, count) : joined == count)
            break;
    }
    // Keeps attempts[best] valid when the plan was empty; the report then shows zeros and lists
    // all photos as left out.
    if (attempts.empty())
        attempts.emplace_back();
    QTextStream out(stdout);
    report(out, options, photos, attempts, attempts[best]);
    for (const Registration &r : attempts)
        if (!r.failure.isEmpty())
            out << "failed " << r.failure << "\n";
    // estimated implies at least two joined photos with cameras, which savePreview relies on.
    // Coming after the report, the preview's memory is not in peak_mb.
    if (!options.preview.isEmpty() && attempts[best].estimated)
        savePreview(photos, attempts[best], options.preview);
    return 0;
}
