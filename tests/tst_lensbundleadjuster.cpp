#include "stitching/cameras/cameraestimator.h"
#include "stitching/cameras/lensbundleadjuster.h"
#include "stitching/model/lenswarp.h"
#include "truth/equirectrenderer.h"
#include "truth/panoramascorer.h"
#include "truth/renderedset.h"

#include <QtTest>

#include <opencv2/calib3d.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/stitching/detail/motion_estimators.hpp>
#include <opencv2/stitching/warpers.hpp>

#include <cmath>
#include <vector>

namespace {

// The library's estimate of a rendered set: SIFT features, best-of-two matching,
// rotations from the homographies, then its own ray bundle adjustment.
struct LibraryEstimate
{
    std::vector<cv::detail::ImageFeatures> features;
    std::vector<cv::detail::MatchesInfo> matches;
    std::vector<cv::detail::CameraParams> cameras;
};

LibraryEstimate estimateWithLibrary(const std::vector<cv::Mat> &images)
{
    LibraryEstimate e;
    cv::detail::computeImageFeatures(cv::SIFT::create(), images, e.features);
    cv::detail::BestOf2NearestMatcher matcher(false, 0.3f);
    matcher(e.features, e.matches);
    matcher.collectGarbage();
    // The matcher zeroes the confidence of pairs it finds too alike (many inliers
    // for their matches); renders with a good overlap often are. Their inliers are
    // sound, so they get back the confidence the matcher computed.
    for (cv::detail::MatchesInfo &info : e.matches)
        if (info.confidence == 0 && info.num_inliers >= 30 && !info.H.empty())
            info.confidence = info.num_inliers / (8 + 0.3 * double(info.matches.size()));
    cv::detail::HomographyBasedEstimator estimator;
    if (!estimator(e.features, e.matches, e.cameras))
        return {};
    for (auto &camera : e.cameras)
        camera.R.convertTo(camera.R, CV_32F);
    cv::detail::BundleAdjusterRay adjuster;
    adjuster.setConfThresh(1.0);
    if (!adjuster(e.features, e.matches, e.cameras))
        return {};
    return e;
}

cv::Matx33d rotationOf(const cv::detail::CameraParams &camera)
{
    cv::Matx33d R;
    camera.R.convertTo(R, CV_64F);
    return R;
}

double angleDegrees(const cv::Matx33d &R)
{
    cv::Vec3d axis;
    cv::Rodrigues(R, axis);
    return cv::norm(axis) * 180.0 / CV_PI;
}

// The worst difference, in pixels, between where two cameras (focal length and
// lens) put a ray anywhere from the centre to the corners of a photo.
double worstProjectionPixels(double fa, const LensModel &a, double fb, const LensModel &b,
                             cv::Size size)
{
    const double corner = 0.5 * std::hypot(size.width, size.height) / fb;
    double worst = 0;
    for (double r = 0; r <= corner; r += corner / 50)
        worst = std::max(worst,
                         std::abs(fa * r * a.radialFactor(r * r) - fb * r * b.radialFactor(r * r)));
    return worst;
}

// The photos drawn onto a sphere with their cameras and lens, each pixel from the
// first photo that reaches it: no seams chosen and no blending, so every error of
// the cameras shows.
cv::Mat compose(const std::vector<cv::Mat> &images,
                const std::vector<cv::detail::CameraParams> &cameras, const LensModel &lens)
{
    cv::Ptr<cv::detail::RotationWarper> warper =
        cv::SphericalWarper().create(static_cast<float>(cameras[0].focal));
    std::vector<cv::Mat> warped(images.size()), masks(images.size());
    std::vector<cv::Point> corners(images.size());
    std::vector<cv::Size> sizes(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        cv::Mat K;
        cameras[i].K().convertTo(K, CV_32F);
        corners[i] = LensWarp::warp(*warper, images[i], K, cameras[i].R, lens, cv::INTER_LINEAR,
                                    cv::BORDER_CONSTANT, warped[i]);
        const cv::Mat whole(images[i].size(), CV_8U, cv::Scalar(255));
        LensWarp::warp(*warper, whole, K, cameras[i].R, lens, cv::INTER_NEAREST,
                       cv::BORDER_CONSTANT, masks[i]);
        cv::erode(masks[i], masks[i], cv::Mat());
        sizes[i] = warped[i].size();
    }
    const cv::Rect all = cv::detail::resultRoi(corners, sizes);
    cv::Mat pano(all.size(), CV_8UC3, cv::Scalar::all(0));
    cv::Mat filled(all.size(), CV_8U, cv::Scalar(0));
    for (size_t i = 0; i < images.size(); ++i) {
        const cv::Rect at(corners[i] - all.tl(), sizes[i]);
        cv::Mat fresh = masks[i] & ~filled(at);
        warped[i].copyTo(pano(at), fresh);
        filled(at) |= masks[i];
    }
    return pano;
}

} // namespace

class TestLensBundleAdjuster : public QObject
{
    Q_OBJECT

private slots:
    void recoversTheTruth_data();
    void recoversTheTruth();
    void refusesTooLittle();
    void givesUpOnALensTheMatchesCannotFix();
    void startsFromExifFocal_data();
    void startsFromExifFocal();
};

void TestLensBundleAdjuster::recoversTheTruth_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<double>("maxRms");
    QTest::newRow("tunnel_ring") << "tunnel_ring" << 0.5;
    QTest::newRow("building_trio") << "building_trio" << 0.5;
}

// Tolerances: the focal length within 1 %, k1 within 0.006, focal length and lens
// together within 1.5 px of the truth anywhere in the frame, the turn between any
// two overlapping photos within 0.1 degrees (0.5-0.65 px at these focal lengths),
// and the panorama drawn with the result within the stated RMS of the truth.
void TestLensBundleAdjuster::recoversTheTruth()
{
    QFETCH(QString, set);
    QFETCH(double, maxRms);
    const RenderedSet truth = RenderedSet::named(set.toStdString());
    const std::vector<cv::Mat> images = truth.render(std::string(LUMIVANE_DATA_DIR "/equirect"));
    QCOMPARE(images.size(), truth.views.size());
    LibraryEstimate e = estimateWithLibrary(images);
    QCOMPARE(e.cameras.size(), truth.views.size());
    const std::vector<cv::detail::CameraParams> library = e.cameras;

    std::vector<LensModel> lenses;
    const LensBundleAdjuster::Report report =
        LensBundleAdjuster().adjust(e.features, e.matches, e.cameras, lenses);
    QVERIFY(report.ok);
    QCOMPARE(lenses.size(), size_t(1));
    const double f = truth.camera.focal();
    qInfo("%s: rms %.3f -> %.3f px over %d observations; focal %.2f (true %.2f), k1 %.4f k2 %.4f",
          qPrintable(set), report.rmsBefore, report.rmsAfter, report.observations,
          e.cameras[0].focal, f, lenses[0].k1, lenses[0].k2);
    QVERIFY(report.rmsAfter < report.rmsBefore);
    QVERIFY2(report.rmsAfter < 0.6, qPrintable(QString::number(report.rmsAfter)));
    QVERIFY(std::abs(e.cameras[0].focal / f - 1.0) < 0.01);
    QVERIFY(std::abs(lenses[0].k1 - truth.camera.lens.k1) < 0.006);
    const double lensError = worstProjectionPixels(e.cameras[0].focal, lenses[0], f,
                                                   truth.camera.lens, truth.camera.size);
    qInfo("projection off by %.2f px at most", lensError);
    QVERIFY2(lensError < 1.5, qPrintable(QString::number(lensError)));

    // Between every two photos that overlap, which is what the panorama shows.
    double worst = 0;
    const size_t n = truth.views.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            if (e.matches[i * n + j].num_inliers < 50)
                continue;
            const cv::Matx33d trueTurn = EquirectRenderer::rotation(truth.views[i]).t() *
                                         EquirectRenderer::rotation(truth.views[j]);
            const cv::Matx33d turn = rotationOf(e.cameras[i]).t() * rotationOf(e.cameras[j]);
            worst = std::max(worst, angleDegrees(trueTurn.t() * turn));
        }
    qInfo("worst turn between two photos off by %.4f degrees", worst);
    QVERIFY2(worst < 0.1, qPrintable(QString::number(worst)));

    // The panorama, against the truth and against what the library's cameras make.
    PanoramaScorer scorer(cv::imread(LUMIVANE_DATA_DIR "/equirect/" + truth.equirect));
    scorer.setPhotoFocal(f);
    const PanoramaScore ours = scorer.score(compose(images, e.cameras, lenses[0]));
    const PanoramaScore theirs = scorer.score(compose(images, library, LensModel()));
    QVERIFY(ours.ok && theirs.ok);
    qInfo("panorama rms %.2f px (p90 %.2f, %d of %d patches); library's cameras %.2f px", ours.rms,
          ours.p90, ours.measured, ours.textured, theirs.rms);
    QVERIFY(ours.measured > ours.textured * 3 / 4);
    QVERIFY2(ours.rms < maxRms, qPrintable(QString::number(ours.rms)));
    QVERIFY(ours.rms < theirs.rms);
}

void TestLensBundleAdjuster::refusesTooLittle()
{
    std::vector<cv::detail::ImageFeatures> features(2);
    std::vector<cv::detail::MatchesInfo> matches(4);
    std::vector<cv::detail::CameraParams> cameras(2);
    std::vector<LensModel> lenses;
    const LensBundleAdjuster::Report report =
        LensBundleAdjuster().adjust(features, matches, cameras, lenses);
    QVERIFY(!report.ok);
    QVERIFY(lenses.empty());
    QVERIFY(!LensBundleAdjuster().adjust(features, matches, cameras, lenses).ok);
}

// Each of the pier's photos spans about 23 degrees: across so narrow a view even
// k2 = 3 moves the corners by a few pixels, and the matches fit a lens far beyond
// any camera's about as well as a plain one. Unchecked the
// solver slides there for dozens of iterations; with a limit it stops long before
// and leaves the cameras as they were.
void TestLensBundleAdjuster::givesUpOnALensTheMatchesCannotFix()
{
    std::vector<cv::Mat> images;
    for (const char *name : {"1.jpg", "2.jpg", "3.jpg"}) {
        images.push_back(cv::imread(LUMIVANE_DATA_DIR "/real/pier/" + std::string(name)));
        QVERIFY(!images.back().empty());
    }
    const LibraryEstimate e = estimateWithLibrary(images);
    QCOMPARE(e.cameras.size(), images.size());

    std::vector<cv::detail::CameraParams> unchecked = e.cameras;
    std::vector<LensModel> lenses;
    const LensBundleAdjuster::Report free =
        LensBundleAdjuster().adjust(e.features, e.matches, unchecked, lenses);
    QVERIFY(free.ok && !free.wandered);
    QCOMPARE(lenses.size(), size_t(1));
    qInfo("unchecked: k1 %.3f k2 %.3f after %d iterations", lenses[0].k1, lenses[0].k2,
          free.iterations);
    QVERIFY(std::max(std::abs(lenses[0].k1), std::abs(lenses[0].k2)) > 3.0);

    LensBundleAdjuster limited;
    limited.setCoefficientLimit(3.0);
    std::vector<cv::detail::CameraParams> cameras = e.cameras;
    lenses.clear();
    const LensBundleAdjuster::Report report =
        limited.adjust(e.features, e.matches, cameras, lenses);
    qInfo("limited: gave up after %d iterations", report.iterations);
    QVERIFY(report.wandered);
    QVERIFY(!report.ok);
    QVERIFY(report.iterations < free.iterations / 2);
    QVERIFY(lenses.empty());
    for (size_t i = 0; i < cameras.size(); ++i) {
        QCOMPARE(cameras[i].focal, e.cameras[i].focal);
        QCOMPARE(cv::norm(cameras[i].R, e.cameras[i].R), 0.0);
    }
}

void TestLensBundleAdjuster::startsFromExifFocal_data()
{
    QTest::addColumn<double>("hint"); // times the homographies' focal length; 0: none
    QTest::addColumn<bool>("taken");
    QTest::newRow("close") << 1.1 << true;
    QTest::newRow("half") << 0.5 << true;
    QTest::newRow("twice") << 2.0 << true;
    QTest::newRow("far shorter") << 0.4 << false;
    QTest::newRow("far longer (a scaled photo)") << 4.0 << false;
    QTest::newRow("none") << 0.0 << false;
}

// EXIF's focal length replaces the one read from the homographies unless the two
// disagree by more than a factor of two; only the photo it belongs to changes.
void TestLensBundleAdjuster::startsFromExifFocal()
{
    QFETCH(double, hint);
    QFETCH(bool, taken);
    std::vector<cv::detail::CameraParams> cameras(3);
    for (size_t i = 0; i < cameras.size(); ++i)
        cameras[i].focal = 500 + 100 * double(i);
    const std::vector<cv::detail::CameraParams> before = cameras;
    CameraEstimator::startFromHints(cameras, {0.0, hint * before[1].focal, 0.0});
    QCOMPARE(cameras[0].focal, before[0].focal);
    QCOMPARE(cameras[2].focal, before[2].focal);
    QCOMPARE(cameras[1].focal, taken ? hint * before[1].focal : before[1].focal);
    // Hints for another number of photos are not matched up with guesses.
    CameraEstimator::startFromHints(cameras, {1000.0});
    QCOMPARE(cameras[0].focal, before[0].focal);
}

QTEST_GUILESS_MAIN(TestLensBundleAdjuster)
#include "tst_lensbundleadjuster.moc"
