#include "stitching/model/lenswarp.h"
#include "truth/equirectrenderer.h"
#include "truth/panoramascorer.h"

#include <QtTest>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/stitching/warpers.hpp>

#include <cmath>

class TestLensWarp : public QObject
{
    Q_OBJECT

private slots:
    void noLensLeavesTheMaps();
    void idealFrameHoldsTheWholePhoto();
    void warpsOntoTheTruth_data();
    void warpsOntoTheTruth();
    void carriesPointsBetweenPhotos();
};

void TestLensWarp::noLensLeavesTheMaps()
{
    cv::Mat xmap(40, 60, CV_32F), ymap(40, 60, CV_32F);
    cv::randu(xmap, -10, 70);
    cv::randu(ymap, -10, 50);
    const cv::Mat x0 = xmap.clone(), y0 = ymap.clone();
    LensWarp::distortMaps(xmap, ymap, LensModel(), 50, {30, 20});
    QCOMPARE(cv::norm(xmap, x0, cv::NORM_INF), 0.0);
    QCOMPARE(cv::norm(ymap, y0, cv::NORM_INF), 0.0);

    // With a lens every coordinate is bent as the lens bends it, about the
    // principal point, whatever frame the maps were built in.
    const LensModel lens(-0.05, 0.004);
    LensWarp::distortMaps(xmap, ymap, lens, 50, {30, 20}, {5, 7});
    const cv::Point2d seen =
        lens.distort({(x0.at<float>(3, 4) - 35) / 50.0, (y0.at<float>(3, 4) - 27) / 50.0});
    QVERIFY(std::abs(xmap.at<float>(3, 4) - (seen.x * 50 + 30)) < 1e-3);
    QVERIFY(std::abs(ymap.at<float>(3, 4) - (seen.y * 50 + 20)) < 1e-3);
}

void TestLensWarp::idealFrameHoldsTheWholePhoto()
{
    const cv::Size size(480, 360);
    const LensModel barrel(-0.05, 0.004);
    const double f = 376.7;
    const cv::Point2d c(240, 180);
    const LensWarp::IdealFrame frame = LensWarp::idealFrame(size, barrel, f, c);
    QVERIFY(frame.offset.x > 0 && frame.offset.y > 0);
    QVERIFY(frame.size.width > size.width && frame.size.height > size.height);
    // The corners of the photo, taken back through the lens, lie inside.
    for (const cv::Point2d corner : {cv::Point2d(0, 0), cv::Point2d(479, 359)}) {
        const cv::Point2d ideal = barrel.undistort((corner - c) / f) * f + c;
        QVERIFY(ideal.x + frame.offset.x >= 0 && ideal.x + frame.offset.x < frame.size.width);
        QVERIFY(ideal.y + frame.offset.y >= 0 && ideal.y + frame.offset.y < frame.size.height);
    }
    const LensWarp::IdealFrame none = LensWarp::idealFrame(size, LensModel(), f, c);
    QCOMPARE(none.size, size);
    QCOMPARE(none.offset, cv::Point());
}

void TestLensWarp::warpsOntoTheTruth_data()
{
    QTest::addColumn<bool>("withLens");
    QTest::addColumn<double>("minRms");
    QTest::addColumn<double>("maxRms");
    QTest::newRow("lens folded into the maps") << true << 0.0 << 0.15;
    QTest::newRow("lens left out") << false << 0.5 << 1e9;
}

// One photo with a barrel lens, warped onto the sphere with its true camera: with
// the lens in the maps it lies on the truth; without, its edges are off.
void TestLensWarp::warpsOntoTheTruth()
{
    QFETCH(bool, withLens);
    QFETCH(double, minRms);
    QFETCH(double, maxRms);
    const cv::Mat equirect =
        cv::imread(LUMIVANE_DATA_DIR "/equirect/panolens_building/building.jpg");
    QVERIFY(!equirect.empty());
    RenderCamera camera;
    camera.size = cv::Size(480, 360);
    camera.hfovDegrees = 65;
    camera.lens = LensModel(-0.05, 0.004);
    const ViewPose pose{20, 5, 2, 1.0};
    const cv::Mat photo = EquirectRenderer(equirect).render(pose, camera, 7);

    const double f = camera.focal();
    const cv::Mat K = (cv::Mat_<float>(3, 3) << f, 0, camera.principalPoint().x, 0, f,
                       camera.principalPoint().y, 0, 0, 1);
    cv::Mat R;
    cv::Mat(EquirectRenderer::rotation(pose)).convertTo(R, CV_32F);
    cv::Ptr<cv::detail::RotationWarper> warper = cv::SphericalWarper().create(float(f));
    cv::Mat warped;
    LensWarp::warp(*warper, photo, K, R, withLens ? camera.lens : LensModel(), cv::INTER_LINEAR,
                   cv::BORDER_CONSTANT, warped);
    const cv::Rect roi =
        LensWarp::warpRoi(*warper, photo.size(), K, R, withLens ? camera.lens : LensModel());
    QCOMPARE(roi.size(), warped.size());

    PanoramaScorer scorer(equirect);
    scorer.setPhotoFocal(f);
    const PanoramaScore score = scorer.score(warped);
    QVERIFY(score.ok);
    QVERIFY(score.measured > 100);
    qInfo("rms %.2f px over %d patches", score.rms, score.measured);
    QVERIFY2(score.rms >= minRms && score.rms < maxRms, qPrintable(QString::number(score.rms)));
}

// Without a lens a point travels as the pair's homography K2 R2^T R1 K1^-1 takes
// it; with one, carrying it into the other photo and back finds where it started,
// also in the corners where the lens bends most.
void TestLensWarp::carriesPointsBetweenPhotos()
{
    cv::detail::CameraParams a, b;
    a.focal = 800;
    b.focal = 820;
    a.ppx = b.ppx = 600;
    a.ppy = b.ppy = 400;
    a.R = cv::Mat::eye(3, 3, CV_32F);
    cv::Mat turn;
    cv::Rodrigues(cv::Vec3d(0.02, 0.35, 0.01), turn);
    turn.convertTo(b.R, CV_32F);
    cv::Matx33d Ka, Kb, Rb;
    a.K().convertTo(Ka, CV_64F);
    b.K().convertTo(Kb, CV_64F);
    b.R.convertTo(Rb, CV_64F);
    const cv::Matx33d H = Kb * Rb.t() * Ka.inv();
    const LensModel barrel(-0.12, 0.03);
    for (const cv::Point2f p : {cv::Point2f(600, 400), cv::Point2f(1100, 120),
                                cv::Point2f(1199, 799), cv::Point2f(900, 700)}) {
        const cv::Vec3d h = H * cv::Vec3d(p.x, p.y, 1);
        const cv::Point2d plain = LensWarp::carry(p, a, LensModel(), b, LensModel());
        QVERIFY(cv::norm(plain - cv::Point2d(h[0] / h[2], h[1] / h[2])) < 1e-6);

        const cv::Point2d there = LensWarp::carry(p, a, barrel, b, barrel);
        QVERIFY(cv::norm(there - plain) > 1.0); // the lens matters here
        const cv::Point2d back = LensWarp::carry(cv::Point2f(there), b, barrel, a, barrel);
        QVERIFY2(cv::norm(back - cv::Point2d(p)) < 1e-3,
                 qPrintable(QString("%1,%2").arg(back.x).arg(back.y)));
    }
}

QTEST_GUILESS_MAIN(TestLensWarp)
#include "tst_lenswarp.moc"
