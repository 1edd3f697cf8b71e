#include "photos/imageconversion.h"
#include "stitching/composition/seamsearch.h"
#include "stitching/registration/featurefinder.h"
#include "stitching/stitchjob.h"
#include "stitching/stitchprogress.h"

#include <QDir>
#include <QImageReader>
#include <QtTest>

#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/stitching/detail/seam_finders.hpp>

#include <algorithm>
#include <vector>

Q_DECLARE_METATYPE(std::vector<cv::Mat>)
Q_DECLARE_METATYPE(cv::Ptr<cv::Feature2D>)

namespace {

using Outcome = StitchJob::Outcome;

QStringList setFiles(const QString &set)
{
    const QDir dir(QStringLiteral(LUMIVANE_DATA_DIR "/real/") + set);
    QStringList files;
    for (const QString &name : dir.entryList({"*.jpg", "*.JPG", "*.png"}, QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

// Decoded upright, as the image list holds them, and converted as the window does.
cv::Mat loadPhoto(const QString &file, int maxSide = 0)
{
    QImageReader reader(file);
    reader.setAutoTransform(true);
    cv::Mat mat;
    qImageToMat(reader.read(), mat);
    const int side = std::max(mat.cols, mat.rows);
    if (maxSide > 0 && side > maxSide) {
        const double scale = double(maxSide) / side;
        cv::resize(mat, mat, cv::Size(), scale, scale, cv::INTER_AREA);
    }
    return mat;
}

std::vector<cv::Mat> loadSet(const QString &set, int maxSide = 0)
{
    std::vector<cv::Mat> images;
    for (const QString &file : setFiles(set))
        images.push_back(loadPhoto(file, maxSide));
    return images;
}

// Runs a job and keeps every progress value it reported.
struct Run
{
    Outcome outcome = Outcome::LibraryError;
    cv::Mat pano;
    std::vector<int> progress;

    bool monotonicToHundred() const
    {
        return !progress.empty() && progress.back() == 100 &&
               std::is_sorted(progress.begin(), progress.end()) &&
               std::adjacent_find(progress.begin(), progress.end()) == progress.end();
    }
    int valuesIn(int from, int to) const
    {
        return int(std::count_if(progress.begin(), progress.end(),
                                 [=](int v) { return v > from && v <= to; }));
    }
    int highestBeforeEnd() const
    {
        return progress.size() < 2 ? -1 : progress[progress.size() - 2];
    }
};

Run stitch(StitchJob &job, std::vector<cv::Mat> images)
{
    Run run;
    job.setProgressHandler([&run](int value) { run.progress.push_back(value); });
    run.outcome = job.run(images, run.pano);
    return run;
}

int widestInput(const std::vector<cv::Mat> &images)
{
    int widest = 0;
    for (const cv::Mat &image : images)
        widest = std::max(widest, image.cols);
    return widest;
}

bool sameKeypoints(const std::vector<cv::KeyPoint> &a, const std::vector<cv::KeyPoint> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const cv::KeyPoint &p, const cv::KeyPoint &q) {
                          return p.pt == q.pt && p.size == q.size && p.angle == q.angle &&
                                 p.response == q.response && p.octave == q.octave;
                      });
}

bool sameMatrix(const cv::Mat &a, const cv::Mat &b)
{
    return a.size() == b.size() && a.type() == b.type() && (a.empty() || cv::norm(a, b) == 0);
}

} // namespace

class TestStitchJob : public QObject
{
    Q_OBJECT

private slots:
    void realSets_data();
    void realSets();
    void surfaces_data();
    void surfaces();
    void failures_data();
    void failures();
    void samePhotoTwice();
    void refusesPanoramaBeyondMemory();
    void refusesTooManyPhotosUpFront();
    void refusesPanoramaTooLarge();
    void parallelFinderKeepsFeatures_data();
    void parallelFinderKeepsFeatures();
    void seamsPairByPairAsLibrary();
    void seamScaleFollowsThePanorama_data();
    void seamScaleFollowsThePanorama();
    void seamsAroundTheWrap();
    void seamsFallBackWhereTheGraphWouldExplode();
    void parallelCompositionAsSerial_data();
    void parallelCompositionAsSerial();
};

void TestStitchJob::realSets_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<int>("maxSide"); // 0: as decoded
    QTest::addColumn<int>("joined");

    QTest::newRow("hill") << "hill" << 0 << 3;
    // The library's ORB joined two of these; with the spread budget ORB joins all three.
    QTest::newRow("ledge") << "ledge" << 0 << 3;
    QTest::newRow("pier") << "pier" << 0 << 3;
    QTest::newRow("mountain_b") << "mountain_b" << 0 << 2;
    QTest::newRow("cathedral_a") << "cathedral_a" << 0 << 3;
    QTest::newRow("uttower") << "uttower" << 0 << 2;
    // weir_noise.jpg overlaps nothing and is left out.
    QTest::newRow("weir") << "weir" << 0 << 3;
    // Two sizes in one set; the overlap is so alike that the library's matcher
    // called SIFT's pair "too close". The geometric check joins it.
    QTest::newRow("aqueduct_s1s2") << "aqueduct_s1s2" << 0 << 2;
    // Landscape and portrait photos with an exposure step.
    QTest::newRow("exposure_error") << "exposure_error" << 1024 << 2;
}

// A good set becomes one panorama of the expected images, of exactly the size the
// job worked out before composing, with progress that only moves forward.
void TestStitchJob::realSets()
{
    QFETCH(QString, set);
    QFETCH(int, maxSide);
    QFETCH(int, joined);

    const std::vector<cv::Mat> images = loadSet(set, maxSide);
    QVERIFY(images.size() >= 2);
    StitchJob job("spherical");
    const Run run = stitch(job, images);
    QVERIFY2(run.outcome == Outcome::Ok, qPrintable(job.errorText()));
    QCOMPARE(run.pano.type(), CV_8UC3);
    QCOMPARE(job.imageCount(), int(images.size()));
    QCOMPARE(job.imagesJoined(), joined);
    QCOMPARE(job.attempts().front().finder, StitchJob::Finder::Orb);
    for (const StitchJob::Attempt &attempt : job.attempts())
        QVERIFY(attempt.joined <= joined); // the best estimation is the one composed
    QVERIFY(run.pano.cols > widestInput(images));
    QCOMPARE(job.estimatedSize(), run.pano.size());
    QVERIFY(job.estimatedComposeBytes() > qint64(run.pano.total()) * 3);

    QVERIFY(run.monotonicToHundred());
    QVERIFY(run.valuesIn(0, 10) >= int(images.size())); // features, per image
    QVERIFY(run.valuesIn(32, 98) >= joined);            // composition, per image
}

void TestStitchJob::surfaces_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("used");

    for (const char *key :
         {"plane", "cylindrical", "spherical", "fisheye", "stereographic", "mercator", "panini"})
        QTest::newRow(key) << key << key;
    QTest::newRow("shown text is not a key") << "Plane"
                                             << "spherical";
    QTest::newRow("unknown") << "transverse-mercator"
                             << "spherical";
    QTest::newRow("empty") << ""
                           << "spherical";
}

void TestStitchJob::surfaces()
{
    QFETCH(QString, key);
    QFETCH(QString, used);

    const std::vector<cv::Mat> images = loadSet("hill");
    StitchJob job(key);
    QCOMPARE(job.surfaceKey(), used);
    job.setFinder(StitchJob::Finder::Orb);
    const Run run = stitch(job, images);
    QVERIFY2(run.outcome == Outcome::Ok, qPrintable(job.errorText()));
    QVERIFY(run.pano.cols > widestInput(images));
    QCOMPARE(job.estimatedSize(), run.pano.size());
}

void TestStitchJob::failures_data()
{
    QTest::addColumn<std::vector<cv::Mat>>("images");

    QTest::newRow("no images") << std::vector<cv::Mat>();
    QTest::newRow("one image") << std::vector<cv::Mat>{loadPhoto(setFiles("hill").value(0))};
    QTest::newRow("empty slots only") << std::vector<cv::Mat>(3);
    QTest::newRow("no overlap") << loadSet("no_overlap");

    std::vector<cv::Mat> tiny;
    for (const cv::Mat &photo : loadSet("hill")) {
        cv::Mat small;
        cv::resize(photo, small, cv::Size(8, 8), 0, 0, cv::INTER_AREA);
        tiny.push_back(small);
    }
    QTest::newRow("8x8 photos") << tiny;
    QTest::newRow("8x8 crops") << std::vector<cv::Mat>{tiny[0].clone(),
                                                       tiny[0](cv::Rect(0, 0, 8, 8)).clone()};
}

// What cannot be stitched ends as an outcome, never a crash or a half panorama.
void TestStitchJob::failures()
{
    QFETCH(std::vector<cv::Mat>, images);

    StitchJob job("spherical");
    const Run run = stitch(job, images);
    QVERIFY(run.outcome == Outcome::NeedMoreImages || run.outcome == Outcome::LibraryError);
    if (run.outcome == Outcome::LibraryError)
        QVERIFY(!job.errorText().isEmpty());
    QVERIFY(run.pano.empty());
    QVERIFY(run.monotonicToHundred());
    QVERIFY(run.highestBeforeEnd() <= 32); // nothing was composed
}

// The duplicate photo is joined (the geometric check does not refuse a pair for
// being too alike), and the rest still stitches.
void TestStitchJob::samePhotoTwice()
{
    std::vector<cv::Mat> images = loadSet("hill");
    images.insert(images.begin() + 1, images[1].clone());
    StitchJob job("spherical");
    const Run run = stitch(job, images);
    QVERIFY2(run.outcome == Outcome::Ok, qPrintable(job.errorText()));
    QVERIFY(job.imagesJoined() >= 3);
    QVERIFY(run.pano.cols > widestInput(images));
}

// Within the budget for registering the three photos (about 4 MB), beyond it for
// composing their panorama.
void TestStitchJob::refusesPanoramaBeyondMemory()
{
    StitchJob job("spherical");
    job.setMemoryBudget(6 << 20);
    const Run run = stitch(job, loadSet("hill"));
    QVERIFY(run.outcome == Outcome::NotEnoughMemory);
    QVERIFY(job.estimatedRegistrationBytes() < (6 << 20));
    QVERIFY(job.estimatedComposeBytes() > (6 << 20));
    QVERIFY(run.pano.empty());
    QVERIFY(run.monotonicToHundred());
    QVERIFY(run.highestBeforeEnd() <= 32); // refused before composing
}

// Photos whose registration would need more memory than the budget are refused
// before a single feature is searched, with what they would need.
void TestStitchJob::refusesTooManyPhotosUpFront()
{
    StitchJob job("spherical");
    job.setMemoryBudget(2 << 20);
    QList<StitchProgress::Stage> stages;
    job.setStageHandler(
        [&stages](const StitchProgress::Report &report) { stages << report.stage; });
    const Run run = stitch(job, loadSet("hill"));
    QVERIFY(run.outcome == Outcome::TooManyPhotos);
    QVERIFY(job.estimatedRegistrationBytes() > (2 << 20));
    QCOMPARE(job.memoryLimit(), qint64(2 << 20));
    QVERIFY(run.pano.empty());
    QVERIFY(run.monotonicToHundred());
    QCOMPARE(run.highestBeforeEnd(), 0);
    QVERIFY(!stages.contains(StitchProgress::Stage::Features));
    QVERIFY(job.attempts().empty());
}

// A 360-degree loop drawn on a plane has no finite size; the library's remap
// would assert on it, so the job refuses it after estimating the cameras.
void TestStitchJob::refusesPanoramaTooLarge()
{
    StitchJob job("plane");
    job.setFinder(StitchJob::Finder::Orb);
    const Run run = stitch(job, loadSet("grail"));
    QVERIFY2(run.outcome == Outcome::TooLarge, qPrintable(QString("outcome %1, %2 joined, %3x%4")
                                                              .arg(int(run.outcome))
                                                              .arg(job.imagesJoined())
                                                              .arg(job.estimatedSize().width)
                                                              .arg(job.estimatedSize().height)));
    QVERIFY(run.pano.empty());
    QVERIFY(run.monotonicToHundred());
    QVERIFY(run.highestBeforeEnd() <= 32);
}

void TestStitchJob::parallelFinderKeepsFeatures_data()
{
    QTest::addColumn<cv::Ptr<cv::Feature2D>>("finder");

    QTest::newRow("orb") << cv::Ptr<cv::Feature2D>(cv::ORB::create());
    QTest::newRow("sift") << cv::Ptr<cv::Feature2D>(cv::SIFT::create());
    QTest::newRow("akaze") << cv::Ptr<cv::Feature2D>(cv::AKAZE::create());
}

// Searching several images at once must give exactly what the library's own
// one-after-the-other loop gives, and report each image once.
void TestStitchJob::parallelFinderKeepsFeatures()
{
    QFETCH(cv::Ptr<cv::Feature2D>, finder);

    const std::vector<cv::Mat> images = loadSet("pier");
    std::vector<cv::UMat> umats;
    for (const cv::Mat &image : images)
        umats.push_back(image.getUMat(cv::ACCESS_READ).clone());
    std::vector<std::vector<cv::KeyPoint>> expectedKeypoints;
    std::vector<cv::UMat> expectedDescriptors;
    finder->detect(umats, expectedKeypoints);
    finder->compute(umats, expectedKeypoints, expectedDescriptors);

    StitchProgress progress;
    int steps = 0;
    progress.setHandler([&steps](const StitchProgress::Report &report) {
        if (report.stage == StitchProgress::Stage::Features && report.done > 0)
            ++steps;
    });
    progress.begin(StitchProgress::Stage::Features, int(images.size()));
    FeatureFinder parallel(finder);
    const std::vector<cv::detail::ImageFeatures> features = parallel.find(images, progress);

    QCOMPARE(steps, int(images.size()));
    QCOMPARE(features.size(), expectedKeypoints.size());
    for (size_t i = 0; i < images.size(); ++i) {
        QCOMPARE(features[i].img_idx, int(i));
        QCOMPARE(features[i].img_size, images[i].size());
        QVERIFY(!features[i].keypoints.empty());
        QVERIFY(sameKeypoints(features[i].keypoints, expectedKeypoints[i]));
        QVERIFY(sameMatrix(features[i].descriptors.getMat(cv::ACCESS_READ),
                           expectedDescriptors[i].getMat(cv::ACCESS_READ)));
    }
}

// Cutting seams one pair at a time, so the search can stop between pairs, must cut
// exactly what the library's finder cuts given all photos at once.
void TestStitchJob::seamsPairByPairAsLibrary()
{
    // Three overlapping strips of one photo, shifted as warped photos would be.
    const cv::Mat photo = loadPhoto(setFiles("ledge").value(0));
    std::vector<cv::UMat> images;
    std::vector<cv::Point> corners;
    for (int k = 0; k < 3; ++k) {
        const cv::Rect strip(k * 100, k * 10, 350, photo.rows - 40);
        cv::UMat part;
        photo(strip).convertTo(part, CV_32F);
        images.push_back(part);
        corners.emplace_back(strip.x, strip.y);
    }
    auto freshMasks = [&] {
        std::vector<cv::UMat> masks;
        for (const cv::UMat &image : images)
            masks.emplace_back(image.size(), CV_8U, cv::Scalar::all(255));
        return masks;
    };
    std::vector<cv::UMat> expected = freshMasks();
    cv::detail::GraphCutSeamFinder(cv::detail::GraphCutSeamFinderBase::COST_COLOR, 10000.f, 1000.f)
        .find(images, corners, expected);
    std::vector<cv::UMat> masks = freshMasks();
    StitchProgress progress;
    SeamSearch().find(images, corners, masks, progress);

    QCOMPARE(progress.last().total, 3); // every pair of the three overlaps
    QCOMPARE(progress.last().done, 3);
    for (size_t i = 0; i < masks.size(); ++i) {
        QVERIFY(sameMatrix(masks[i].getMat(cv::ACCESS_READ), expected[i].getMat(cv::ACCESS_READ)));
        QVERIFY(cv::countNonZero(masks[i]) < images[i].rows * images[i].cols); // something was cut
    }
}

namespace {

// Pixels of the two photos' overlap that neither keeps, and that both keep.
std::pair<int, int> unownedAndShared(const std::vector<cv::UMat> &masks,
                                     const std::vector<cv::Point> &corners)
{
    const cv::Rect a(corners[0], masks[0].size()), b(corners[1], masks[1].size());
    const cv::Rect overlap = a & b;
    cv::Mat first = masks[0].getMat(cv::ACCESS_READ)(overlap - a.tl());
    cv::Mat second = masks[1].getMat(cv::ACCESS_READ)(overlap - b.tl());
    cv::Mat either, both;
    cv::bitwise_or(first, second, either);
    cv::bitwise_and(first, second, both);
    return {int(overlap.area()) - cv::countNonZero(either), cv::countNonZero(both)};
}

} // namespace

void TestStitchJob::seamScaleFollowsThePanorama_data()
{
    QTest::addColumn<double>("photoScale");
    QTest::addColumn<QSize>("panorama");
    QTest::addColumn<double>("expected");

    QTest::newRow("small panorama keeps the photos' scale") << 0.7 << QSize(3961, 499) << 0.7;
    QTest::newRow("large photos, large panorama") << 0.089 << QSize(18325, 3603) << 0.089;
    QTest::newRow("cameras gone wrong")
        << 0.39 << QSize(9661, 4731) << std::sqrt(2e6 / (9661.0 * 4731.0));
    QTest::newRow("no panorama") << 0.5 << QSize(0, 0) << 0.5;
}

// The photos' scale, unless the panorama at that scale would pass the bound; then
// the scale that brings it exactly to the bound.
void TestStitchJob::seamScaleFollowsThePanorama()
{
    QFETCH(double, photoScale);
    QFETCH(QSize, panorama);
    QFETCH(double, expected);
    const double scale = SeamSearch::scaleFor(photoScale, {panorama.width(), panorama.height()});
    QVERIFY2(std::abs(scale - expected) < 1e-9, qPrintable(QString::number(scale)));
    QVERIFY(double(panorama.width()) * panorama.height() * scale * scale <=
            SeamSearch::maxPanoramaMegapixels * 1e6 + 1);
}

// Two photos across the wrap-around warp to rectangles as wide as the panorama;
// they meet only at its two ends. Each end gets its own cut, and the empty middle
// is left alone.
void TestStitchJob::seamsAroundTheWrap()
{
    const cv::Mat photo = loadPhoto(setFiles("ledge").value(0));
    const int width = 2400, height = 200;
    std::vector<cv::UMat> images, masks;
    std::vector<cv::Point> corners = {{0, 0}, {0, 0}};
    for (int k = 0; k < 2; ++k) {
        cv::Mat image(height, width, CV_32FC3, cv::Scalar::all(0));
        cv::Mat mask(height, width, CV_8U, cv::Scalar::all(0));
        // Photo 0 holds [0, 300) and [2100, 2400); photo 1 is shifted by 150.
        for (const int from : {k * 150, 2100 + k * 150 - (k ? 300 : 0)}) {
            const int to = std::min(width, from + 300);
            photo(cv::Rect(from % 200, 0, to - from, height))
                .convertTo(image.colRange(from, to), CV_32F);
            mask.colRange(from, to).setTo(255);
        }
        images.push_back(image.getUMat(cv::ACCESS_READ).clone());
        masks.push_back(mask.getUMat(cv::ACCESS_READ).clone());
    }
    // Each end is a graph of about 170 x 220 nodes; one graph over both ends would
    // have 2400 x 220 and go to the cheaper finder.
    StitchProgress progress;
    QCOMPARE(SeamSearch(100000).find(images, corners, masks, progress), 0);
    const auto [unowned, shared] = unownedAndShared(masks, corners);
    QCOMPARE(shared, 0);
    // Only the middle, where neither photo was, stays unowned: [450, 1950).
    QCOMPARE(unowned, height * 1500);
    // Both photos keep part of each end.
    for (const cv::UMat &mask : masks) {
        QVERIFY(cv::countNonZero(mask.colRange(150, 300)) > 0);
        QVERIFY(cv::countNonZero(mask.colRange(2100, 2250)) > 0);
    }
}

// Where a part of an overlap would give the graph cut more nodes than it can take,
// dynamic programming cuts it: each pixel of the overlap still goes to exactly one
// photo, and each photo keeps some of it.
void TestStitchJob::seamsFallBackWhereTheGraphWouldExplode()
{
    const cv::Mat photo = loadPhoto(setFiles("ledge").value(0));
    std::vector<cv::UMat> images, masks;
    std::vector<cv::Point> corners;
    for (int k = 0; k < 2; ++k) {
        const cv::Rect strip(k * 150, 0, 400, photo.rows);
        cv::UMat part;
        photo(strip).convertTo(part, CV_32F);
        images.push_back(part);
        masks.emplace_back(part.size(), CV_8U, cv::Scalar::all(255));
        corners.push_back(strip.tl());
    }
    StitchProgress progress;
    QCOMPARE(SeamSearch(10000).find(images, corners, masks, progress), 1);
    const auto [unowned, shared] = unownedAndShared(masks, corners);
    QCOMPARE(unowned, 0);
    QCOMPARE(shared, 0);
    QVERIFY(cv::countNonZero(masks[0].colRange(150, 400)) > 0);
    QVERIFY(cv::countNonZero(masks[1].colRange(0, 250)) > 0);
}

void TestStitchJob::parallelCompositionAsSerial_data()
{
    QTest::addColumn<QString>("set");
    QTest::newRow("hill") << "hill";
    QTest::newRow("ledge") << "ledge";
    QTest::newRow("cathedral_a") << "cathedral_a";
}

// Photos are built into bands on several threads but summed in a fixed order: the
// panorama may not depend on how many threads there are or which finished first.
void TestStitchJob::parallelCompositionAsSerial()
{
    QFETCH(QString, set);
    const std::vector<cv::Mat> images = loadSet(set);
    StitchJob serial("spherical");
    serial.setComposeWorkers(1);
    const Run one = stitch(serial, images);
    QCOMPARE(one.outcome, Outcome::Ok);
    for (int workers : {2, 3}) {
        StitchJob parallel("spherical");
        parallel.setComposeWorkers(workers);
        const Run many = stitch(parallel, images);
        QCOMPARE(many.outcome, Outcome::Ok);
        QCOMPARE(parallel.imagesJoined(), serial.imagesJoined());
        QVERIFY2(sameMatrix(many.pano, one.pano), qPrintable(QString("%1 workers").arg(workers)));
        QVERIFY(sameMatrix(parallel.panoramaMask(), serial.panoramaMask()));
    }
}

QTEST_GUILESS_MAIN(TestStitchJob)
#include "tst_stitchjob.moc"
