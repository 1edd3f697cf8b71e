#include "stitching/stitchjob.h"

#include "stitching/progressblender.h"
#include "stitching/progressfeaturesfinder.h"

#include <QElapsedTimer>
#include <QStringList>

#include <opencv2/features2d.hpp>
#include <opencv2/stitching.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <memory>
#include <mutex>
#include <new>
#include <sstream>
#include <string>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Progress milestones: features of the first estimation, of an optional second
// one, then composition. Jumps are fine; going back is not. The spans are wide
// enough to advance once per photo for sets of up to 30, 25 and 38 photos.
struct Span
{
    int from;
    int to;
};
constexpr Span kFeatureSpans[] = {{0, 30}, {33, 58}};
constexpr int kEstimatedAt[] = {33, 60};
constexpr Span kComposeSpan = {60, 98};
constexpr int kMaxAttempts = 2;

constexpr double kRegistrationMegapixels = 1.3;
constexpr double kSeamMegapixels = 0.1;
constexpr double kConfidenceThreshold = 1.0;

// cv::remap takes 16-bit signed coordinates and asserts once a warped side
// reaches this length. The panorama as a whole is held to the same bound: larger
// ones come from cameras gone wrong, and JPEG cannot store much larger sides.
constexpr qint64 kMaxSide = SHRT_MAX;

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
// pyramids) takes under 24 bytes per pixel of the largest warped image.
// Measured with bench/stitchbench --trace (peak beyond the inputs / estimate):
// csie_exif_orientation with ORB, whose poor cameras warp each 0.4 MP photo to
// up to 45 MP, 3.9 / 4.0 GB in the seam stage; makerspace 2.7 / 3.0 GB and boat
// 0.7 / 0.9 GB in composition.
constexpr qint64 kBytesPerSeamPixel = 16;
constexpr qint64 kBytesPerGraphCutPixel = 340;
constexpr qint64 kBytesPerPanoramaPixel = 24;
constexpr qint64 kBytesPerWarpedPixel = 24;

int spanValue(Span span, int done, int total)
{
    if (total <= 0)
        return span.to;
    return span.from + (span.to - span.from) * std::min(done, total) / total;
}

cv::Ptr<cv::WarperCreator> warperFor(const QString &key)
{
    if (key == QLatin1String("plane"))
        return cv::makePtr<cv::PlaneWarper>();
    if (key == QLatin1String("cylindrical"))
        return cv::makePtr<cv::CylindricalWarper>();
    if (key == QLatin1String("fisheye"))
        return cv::makePtr<cv::FisheyeWarper>();
    if (key == QLatin1String("stereographic"))
        return cv::makePtr<cv::StereographicWarper>();
    return cv::makePtr<cv::SphericalWarper>();
}

cv::Ptr<cv::Feature2D> finderFor(StitchJob::Finder finder)
{
    switch (finder) {
    case StitchJob::Finder::Sift:
        return cv::SIFT::create();
    case StitchJob::Finder::Akaze:
        return cv::AKAZE::create();
    case StitchJob::Finder::Orb:
    case StitchJob::Finder::Auto:
        break;
    }
    return cv::ORB::create();
}

// The stitcher draws the panorama at the median focal length of its cameras.
double medianFocal(const std::vector<cv::detail::CameraParams> &cameras)
{
    std::vector<double> focals;
    for (const auto &camera : cameras)
        focals.push_back(camera.focal);
    std::sort(focals.begin(), focals.end());
    const size_t middle = focals.size() / 2;
    if (focals.size() % 2 == 1)
        return static_cast<float>(focals[middle]);
    return static_cast<float>(focals[middle - 1] + focals[middle]) * 0.5f;
}

bool isMemoryError(const cv::Exception &e)
{
    return e.code == cv::Error::StsNoMem;
}

double seconds(const QElapsedTimer &timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// The library allocates and frees images of a few to a few tens of megabytes over
// and over: the scale spaces of every feature search, the warped copies and
// pyramid levels of composition. By default the C library maps each of them fresh
// and unmaps it on free, so the next one page-faults the same memory in again:
// half of boat's composition time was spent in the kernel that way, and on denny
// the feature search took two extra seconds of system time. Kept in the heap they
// are reused (boat 22.4 s -> 11.1 s, makerspace 79 s -> 60 s). releaseFreeMemory()
// gives the heap's free pages back before composition and once the stitch is over.
void keepLargeBlocks()
{
#ifdef __GLIBC__
    static std::once_flag once;
    std::call_once(once, []() {
        mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    });
#endif
}

// Returns the heap's free pages to the system: composition, the largest stage,
// starts from what the cameras and inputs really hold, and the program does not
// keep the stitch's memory once it is done.
void releaseFreeMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace

qint64 StitchJob::availableMemory()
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

// One estimation: the stitcher that holds its cameras and how many images it joined.
struct StitchJob::Estimation
{
    cv::Ptr<cv::Stitcher> stitcher;
    Finder finder = Finder::Auto;
    int joined = 0;
    QString error;
};

StitchJob::StitchJob(const QString &surfaceKey)
    : surface(isSurfaceKey(surfaceKey) ? surfaceKey : QStringLiteral("spherical"))
{
    keepLargeBlocks();
}

StitchJob::~StitchJob() = default;

void StitchJob::setProgressHandler(std::function<void(int)> handler)
{
    progressHandler = std::move(handler);
}

double StitchJob::featuresSeconds() const
{
    double sum = 0;
    for (const auto &attempt : tried)
        sum += attempt.featuresSeconds;
    return sum;
}

double StitchJob::estimateSeconds() const
{
    double sum = 0;
    for (const auto &attempt : tried)
        sum += attempt.estimateSeconds;
    return sum;
}

QString StitchJob::finderName(Finder finder)
{
    switch (finder) {
    case Finder::Orb:
        return QStringLiteral("orb");
    case Finder::Sift:
        return QStringLiteral("sift");
    case Finder::Akaze:
        return QStringLiteral("akaze");
    case Finder::Auto:
        break;
    }
    return QStringLiteral("auto");
}

bool StitchJob::finderFromName(const QString &name, Finder *finder)
{
    for (Finder candidate : {Finder::Auto, Finder::Orb, Finder::Sift, Finder::Akaze}) {
        if (name == finderName(candidate)) {
            *finder = candidate;
            return true;
        }
    }
    return false;
}

bool StitchJob::isSurfaceKey(const QString &key)
{
    static const QStringList keys = {"plane", "cylindrical", "spherical", "fisheye",
                                     "stereographic"};
    return keys.contains(key);
}

StitchJob::Outcome StitchJob::run(std::vector<cv::Mat> &images, cv::Mat &pano)
{
    reset();
    pano.release();
    Outcome outcome = Outcome::LibraryError;
    try {
        outcome = runStages(images, pano);
    } catch (const std::bad_alloc &) {
        outcome = Outcome::NotEnoughMemory;
    } catch (const cv::Exception &e) {
        outcome = isMemoryError(e) ? Outcome::NotEnoughMemory : Outcome::LibraryError;
        error = QString::fromStdString(e.what()).trimmed();
    } catch (const std::exception &e) {
        error = QString::fromStdString(e.what()).trimmed();
    }
    if (outcome != Outcome::Ok)
        pano.release();
    images.clear();
    releaseFreeMemory();
    reportProgress(100);
    return outcome;
}

void StitchJob::reset()
{
    lastProgress = -1;
    error.clear();
    inputCount = 0;
    joined = 0;
    usedFinder = Finder::Auto;
    tried.clear();
    composeTime = 0;
    panoramaSize = cv::Size();
    composeBytes = 0;
}

StitchJob::Outcome StitchJob::runStages(std::vector<cv::Mat> &images, cv::Mat &pano)
{
    std::vector<cv::Mat> inputs;
    for (cv::Mat &image : images) {
        if (image.empty())
            continue;
        if (image.type() != CV_8UC3) {
            error = QStringLiteral("Images must be 8-bit BGR matrices.");
            return Outcome::LibraryError;
        }
        inputs.push_back(std::move(image));
    }
    images.clear();
    inputCount = static_cast<int>(inputs.size());
    reportProgress(0);
    if (inputCount < 2)
        return Outcome::NeedMoreImages;

    Estimation best;
    bool onlyLibraryErrors = true;
    const std::vector<Finder> finders = plannedFinders();
    for (size_t i = 0; i < finders.size() && best.joined < inputCount; ++i) {
        Estimation candidate = estimate(finders[i], static_cast<int>(i), inputs);
        reportProgress(kEstimatedAt[i]);
        if (candidate.error.isEmpty())
            onlyLibraryErrors = false;
        else
            error = candidate.error;
        if (candidate.joined > best.joined)
            best = std::move(candidate);
    }
    if (!best.stitcher)
        return onlyLibraryErrors ? Outcome::LibraryError : Outcome::NeedMoreImages;
    error.clear();
    joined = best.joined;
    usedFinder = best.finder;

    const Outcome budget = checkBudget(*best.stitcher, inputs);
    if (budget != Outcome::Ok || estimateOnly)
        return budget;
    // The stitcher keeps its own references to the images it joined; the rest
    // can go now.
    inputs.clear();
    releaseFreeMemory();
    return compose(*best.stitcher, pano);
}

// Measured on the shared photo sets (bench/run-sets.sh): ORB alone joins 103 of
// the 132 joinable photos, SIFT 127, AKAZE 124. SIFT drops pairs whose overlap
// is nearly identical (the matcher calls them "too close") and some small
// images, which ORB joins; ORB misses low-texture and low-resolution pairs that
// SIFT joins. ORB first and SIFT only where ORB leaves photos out joins all 132,
// as the reverse order does, at about a sixth of SIFT's cost where ORB suffices.
std::vector<StitchJob::Finder> StitchJob::plannedFinders() const
{
    if (forcedFinder != Finder::Auto)
        return {forcedFinder};
    return {Finder::Orb, Finder::Sift};
}

StitchJob::Estimation StitchJob::estimate(Finder finder, int attemptIndex,
                                          const std::vector<cv::Mat> &inputs)
{
    Attempt attempt;
    attempt.finder = finder;
    const int passes = 2 * static_cast<int>(inputs.size());
    auto passesDone = std::make_shared<int>(0);
    auto featuresNs = std::make_shared<qint64>(-1);
    auto clock = std::make_shared<QElapsedTimer>();
    const Span span = kFeatureSpans[std::min(attemptIndex, kMaxAttempts - 1)];
    auto onPass = [this, passes, passesDone, featuresNs, clock, span]() {
        ++*passesDone;
        if (*passesDone == passes)
            *featuresNs = clock->nsecsElapsed();
        reportProgress(spanValue(span, *passesDone, passes));
    };

    Estimation result;
    result.finder = finder;
    cv::Ptr<cv::Stitcher> stitcher = makeStitcher(finder, onPass);
    // The matcher's search trees are randomised by the calling thread's generator,
    // which the library hands on to its pool threads. Starting it afresh makes every
    // stitch behave like the first one of the program, whatever ran before.
    cv::theRNG() = cv::RNG();
    clock->start();
    cv::Stitcher::Status status = cv::Stitcher::ERR_NEED_MORE_IMGS;
    try {
        status = stitcher->estimateTransform(inputs);
    } catch (const cv::Exception &e) {
        if (isMemoryError(e))
            throw;
        result.error = QString::fromStdString(e.what()).trimmed();
    }
    const double total = seconds(*clock);
    attempt.featuresSeconds = *featuresNs >= 0 ? static_cast<double>(*featuresNs) / 1e9 : total;
    attempt.estimateSeconds = total - attempt.featuresSeconds;
    if (status == cv::Stitcher::OK && result.error.isEmpty()) {
        result.joined = static_cast<int>(stitcher->component().size());
        result.stitcher = stitcher;
    }
    attempt.joined = result.joined;
    tried.push_back(attempt);
    return result;
}

cv::Ptr<cv::Stitcher> StitchJob::makeStitcher(Finder finder, std::function<void()> onPass)
{
    cv::Ptr<cv::Stitcher> stitcher = cv::Stitcher::create(cv::Stitcher::PANORAMA);
    stitcher->setRegistrationResol(kRegistrationMegapixels);
    stitcher->setSeamEstimationResol(kSeamMegapixels);
    stitcher->setCompositingResol(cv::Stitcher::ORIG_RESOL);
    stitcher->setPanoConfidenceThresh(kConfidenceThreshold);
    stitcher->setWaveCorrection(true);
    stitcher->setWaveCorrectKind(cv::detail::WAVE_CORRECT_HORIZ);

    auto features = cv::makePtr<ProgressFeaturesFinder>(finderFor(finder), std::move(onPass));
    features->setParallel(parallelFeatures);
    stitcher->setFeaturesFinder(features);
    stitcher->setFeaturesMatcher(cv::makePtr<cv::detail::BestOf2NearestMatcher>(false, 0.3f, 6, 6));
    stitcher->setEstimator(cv::makePtr<cv::detail::HomographyBasedEstimator>());
    stitcher->setBundleAdjuster(cv::makePtr<cv::detail::BundleAdjusterRay>());
    stitcher->setWarper(warperFor(surface));
    stitcher->setSeamFinder(cv::makePtr<cv::detail::GraphCutSeamFinder>(
        cv::detail::GraphCutSeamFinderBase::COST_COLOR, 10000.f, 1000.f));
    stitcher->setExposureCompensator(cv::makePtr<cv::detail::BlocksGainCompensator>(32, 32));
    auto fed = std::make_shared<int>(0);
    stitcher->setBlender(cv::makePtr<ProgressBlender>(
        cv::makePtr<cv::detail::MultiBandBlender>(false, 5, CV_32F), [this, fed]() {
            ++*fed;
            reportProgress(spanValue(kComposeSpan, *fed, joined));
        }));
    return stitcher;
}

// Works out, from the estimated cameras alone, the rectangle the composition will
// fill (as the stitcher does before its first remap) and refuses a panorama that
// the library could not remap, that one toolkit image could not hold, or that
// would need more memory than the machine can give.
StitchJob::Outcome StitchJob::checkBudget(const cv::Stitcher &stitcher,
                                          const std::vector<cv::Mat> &inputs)
{
    const std::vector<cv::detail::CameraParams> cameras = stitcher.cameras();
    const std::vector<int> indices = stitcher.component();
    if (cameras.empty() || cameras.size() != indices.size())
        return Outcome::NeedMoreImages;

    // Composition runs at the inputs' own resolution, registration at work scale.
    const double aspect = 1.0 / stitcher.workScale();
    const double scale = medianFocal(cameras) * aspect;
    if (!std::isfinite(scale) || scale <= 0)
        return Outcome::TooLarge;
    cv::Ptr<cv::detail::RotationWarper> warper =
        warperFor(surface)->create(static_cast<float>(scale));

    // Seams are found on copies scaled for the first photo, as the stitcher does.
    const double firstArea = double(inputs.front().total());
    const double seamScale = std::min(1.0, std::sqrt(kSeamMegapixels * 1e6 / firstArea));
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
        const cv::Size size = inputs[static_cast<size_t>(indices[i])].size();
        const cv::Rect roi = warper->warpRoi(size, K, camera.R);
        if (roi.width <= 0 || roi.height <= 0 || roi.width >= kMaxSide || roi.height >= kMaxSide)
            return Outcome::TooLarge;
        left = std::min<qint64>(left, roi.x);
        top = std::min<qint64>(top, roi.y);
        right = std::max<qint64>(right, qint64(roi.x) + roi.width);
        bottom = std::max<qint64>(bottom, qint64(roi.y) + roi.height);
        largestWarped = std::max<qint64>(largestWarped, qint64(roi.width) * roi.height);
        seamPixels += double(roi.width) * roi.height * seamScale * seamScale;
    }
    const qint64 width = right - left;
    const qint64 height = bottom - top;
    if (width >= kMaxSide || height >= kMaxSide || 4 * width * height > INT_MAX)
        return Outcome::TooLarge;
    panoramaSize = cv::Size(static_cast<int>(width), static_cast<int>(height));
    const auto largestSeam = qint64(double(largestWarped) * seamScale * seamScale);
    composeBytes =
        std::max(width * height * kBytesPerPanoramaPixel + largestWarped * kBytesPerWarpedPixel,
                 qint64(seamPixels) * kBytesPerSeamPixel + largestSeam * kBytesPerGraphCutPixel);
    const qint64 budget = memoryBudget > 0 ? memoryBudget : StitchJob::availableMemory();
    if (budget > 0 && composeBytes > budget)
        return Outcome::NotEnoughMemory;
    return Outcome::Ok;
}

StitchJob::Outcome StitchJob::compose(cv::Stitcher &stitcher, cv::Mat &pano)
{
    QElapsedTimer clock;
    clock.start();
    const cv::Stitcher::Status status = stitcher.composePanorama(pano);
    composeTime = seconds(clock);
    if (status != cv::Stitcher::OK)
        return Outcome::NeedMoreImages;
    if (pano.empty() || pano.type() != CV_8UC3) {
        error = QStringLiteral("The stitcher returned no panorama.");
        return Outcome::LibraryError;
    }
    return Outcome::Ok;
}

void StitchJob::reportProgress(int value)
{
    value = std::clamp(value, 0, 100);
    if (value <= lastProgress)
        return;
    lastProgress = value;
    if (progressHandler)
        progressHandler(value);
}
