#include "stitching/model/lensmodel.h"
#include "stitching/stitchjob.h"
#include "truth/equirectrenderer.h"
#include "truth/panoramascorer.h"
#include "truth/renderedset.h"

#include <QtTest>

#include <opencv2/calib3d.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

std::string equirectFolder()
{
    return LUMIVANE_DATA_DIR "/equirect";
}

cv::Mat equirect(const std::string &file)
{
    return cv::imread(equirectFolder() + "/" + file, cv::IMREAD_COLOR);
}

PanoramaFrame tiltedFrame()
{
    PanoramaFrame frame;
    frame.pitch = 0.04;
    frame.roll = -0.03;
    frame.scale = 330;
    frame.origin = {700, 260};
    return frame;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 1e9 : values[values.size() / 2];
}

} // namespace

class TestTruth : public QObject
{
    Q_OBJECT

private slots:
    void lensRoundTrip_data();
    void lensRoundTrip();
    void rendersAtTheStatedPoses_data();
    void rendersAtTheStatedPoses();
    void namedSetsRenderAndReload();
    void scorerFindsThePerfectPanoramaPerfect();
    void scorerMeasuresAMisplacedPhoto();
    void jobOnRenderedSets_data();
    void jobOnRenderedSets();
};

void TestTruth::lensRoundTrip_data()
{
    QTest::addColumn<double>("k1");
    QTest::addColumn<double>("k2");
    QTest::newRow("none") << 0.0 << 0.0;
    QTest::newRow("barrel") << -0.05 << 0.004;
    QTest::newRow("strong barrel") << -0.25 << 0.05;
    QTest::newRow("pincushion") << 0.08 << -0.01;
}

void TestTruth::lensRoundTrip()
{
    QFETCH(double, k1);
    QFETCH(double, k2);
    const LensModel lens(k1, k2);
    const double reach = std::min(0.95, 0.9 * lens.maxRadius());
    for (double x = -reach; x <= reach; x += reach / 7) {
        for (double y = -reach; y <= reach; y += reach / 5) {
            const cv::Point2d p(x, y);
            if (std::hypot(x, y) > reach)
                continue;
            const cv::Point2d back = lens.undistort(lens.distort(p));
            QVERIFY2(cv::norm(back - p) < 1e-9, qPrintable(QString("%1 %2").arg(x).arg(y)));
        }
    }
    // Barrel pulls points inwards, pincushion pushes them out.
    const double r = lens.distort({0.6, 0.0}).x;
    QCOMPARE(r < 0.6, lens.radialFactor(0.36) < 1.0);
}

void TestTruth::rendersAtTheStatedPoses_data()
{
    QTest::addColumn<double>("k1");
    QTest::newRow("no distortion") << 0.0;
    QTest::newRow("barrel") << -0.05;
}

// Two photos of one scene at known poses must be related by the rotation between
// them, as the stitching library's camera model states: a point seen at u in the
// first is seen at K R2^T R1 K^-1 u in the second, once the lens is taken out.
// The features are found by the library, independently of how the photos were made.
void TestTruth::rendersAtTheStatedPoses()
{
    QFETCH(double, k1);
    const EquirectRenderer renderer(equirect("panolens_building/building.jpg"));
    QVERIFY(renderer.isValid());
    RenderCamera camera;
    camera.size = cv::Size(480, 360);
    camera.hfovDegrees = 65;
    camera.lens = LensModel(k1, 0.0);
    const ViewPose first{-12, 6, 3, 1.0};
    const ViewPose second{14, -3, -4, 1.2};
    const cv::Mat a = renderer.render(first, camera, 1);
    const cv::Mat b = renderer.render(second, camera, 2);
    QCOMPARE(a.size(), camera.size);
    QCOMPARE(a.type(), CV_8UC3);

    cv::Ptr<cv::SIFT> sift = cv::SIFT::create();
    std::vector<cv::KeyPoint> ka, kb;
    cv::Mat da, db;
    sift->detectAndCompute(a, cv::noArray(), ka, da);
    sift->detectAndCompute(b, cv::noArray(), kb, db);
    std::vector<std::vector<cv::DMatch>> knn;
    cv::BFMatcher(cv::NORM_L2).knnMatch(da, db, knn, 2);

    const double f = camera.focal();
    const cv::Point2d c = camera.principalPoint();
    const cv::Matx33d R =
        EquirectRenderer::rotation(second).t() * EquirectRenderer::rotation(first);
    std::vector<double> errors;
    for (const auto &m : knn) {
        if (m.size() < 2 || m[0].distance > 0.7f * m[1].distance)
            continue;
        const cv::Point2f pa = ka[size_t(m[0].queryIdx)].pt, pb = kb[size_t(m[0].trainIdx)].pt;
        const cv::Point2d ideal = camera.lens.undistort({(pa.x - c.x) / f, (pa.y - c.y) / f});
        const cv::Vec3d ray = R * cv::Vec3d(ideal.x, ideal.y, 1.0);
        const cv::Point2d seen = camera.lens.distort({ray[0] / ray[2], ray[1] / ray[2]});
        errors.push_back(
            cv::norm(cv::Point2d(seen.x * f + c.x, seen.y * f + c.y) - cv::Point2d(pb)));
    }
    QVERIFY2(errors.size() > 50, qPrintable(QString::number(errors.size())));
    // Most matches land within a fraction of a pixel; wrong ones are far off.
    QVERIFY2(median(errors) < 0.35, qPrintable(QString::number(median(errors))));
}

void TestTruth::namedSetsRenderAndReload()
{
    const std::vector<std::string> names = RenderedSet::testNames();
    QVERIFY(names.size() >= 3);
    QVERIFY(RenderedSet::benchmarkNames().size() >= 6);
    QVERIFY(RenderedSet::named("no such set").name.empty());

    const RenderedSet set = RenderedSet::named("tunnel_trio", 0.5);
    QCOMPARE(set.camera.size, cv::Size(240, 180));
    const std::vector<cv::Mat> images = set.render(equirectFolder());
    QCOMPARE(images.size(), set.views.size());
    // The same seed renders the same photos.
    const std::vector<cv::Mat> again = set.render(equirectFolder());
    QCOMPARE(cv::norm(images[1], again[1], cv::NORM_INF), 0.0);

    QTemporaryDir dir;
    QVERIFY(set.save(dir.path().toStdString(), images));
    const RenderedSet back = RenderedSet::load(dir.path().toStdString());
    QCOMPARE(back.name, set.name);
    QCOMPARE(back.views.size(), set.views.size());
    QCOMPARE(back.camera.size, set.camera.size);
    QVERIFY(std::abs(back.camera.focal() - set.camera.focal()) < 1e-9);
    QVERIFY(std::abs(back.views[2].roll - set.views[2].roll) < 1e-9);
    QVERIFY(std::abs(back.camera.lens.k1 - set.camera.lens.k1) < 1e-12);
    QVERIFY(QFileInfo::exists(dir.filePath("view_02.jpg")));
}

void TestTruth::scorerFindsThePerfectPanoramaPerfect()
{
    const cv::Mat truth = equirect("aframe_puydesancy/puydesancy.jpg");
    const PanoramaFrame frame = tiltedFrame();
    const cv::Mat pano = PanoramaScorer::draw(truth, frame, cv::Size(1400, 520));
    const PanoramaScore score = PanoramaScorer(truth).score(pano);
    QVERIFY(score.ok);
    QVERIFY2(score.measured > 200, qPrintable(QString::number(score.measured)));
    QVERIFY2(score.rms < 0.15, qPrintable(QString::number(score.rms)));
    QVERIFY(std::abs(score.frame.scale - frame.scale) < 0.2);
    QVERIFY(std::abs(score.frame.pitch - frame.pitch) < 1e-3);
    QVERIFY(std::abs(score.frame.roll - frame.roll) < 1e-3);
}

// A band in the middle of the panorama drawn 2.5 px too low, as a photo placed
// wrongly would be: the frame cannot take that up, so the band's patches must
// show it and the rest must not.
void TestTruth::scorerMeasuresAMisplacedPhoto()
{
    const cv::Mat truth = equirect("aframe_puydesancy/puydesancy.jpg");
    cv::Mat pano = PanoramaScorer::draw(truth, tiltedFrame(), cv::Size(1400, 520));
    const cv::Rect band(560, 0, 360, pano.rows);
    cv::Mat moved;
    const cv::Matx23d shift(1, 0, 0, 0, 1, 2.5);
    cv::warpAffine(pano(band), moved, shift, band.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    moved.copyTo(pano(band));

    PanoramaScorer scorer(truth);
    scorer.setPhotoFocal(2 * 330.0);
    const PanoramaScore score = scorer.score(pano);
    QVERIFY(score.ok);
    QVERIFY(score.measured > score.textured / 2);
    // In photo pixels, twice the panorama's: 5 px off in the band.
    std::vector<double> inside, outside;
    for (size_t i = 0; i < score.points.size(); ++i) {
        const cv::Point2d p = score.points[i];
        const double length = std::hypot(score.residuals[i].x, score.residuals[i].y);
        if (p.x > band.x + 12 && p.x < band.br().x - 12)
            inside.push_back(length);
        else if (p.x < band.x - 12 || p.x > band.br().x + 12)
            outside.push_back(length);
    }
    QVERIFY(inside.size() > 20 && outside.size() > 40);
    QVERIFY2(median(inside) > 3.5 && median(inside) < 6.0,
             qPrintable(QString::number(median(inside))));
    QVERIFY2(median(outside) < 1.0, qPrintable(QString::number(median(outside))));
    QVERIFY2(score.rms > 1.0, qPrintable(QString::number(score.rms)));
}

void TestTruth::jobOnRenderedSets_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<double>("maxRms");
    QTest::addColumn<double>("exifFocal"); // times the true focal length; 0: none
    // The job estimates the lens with the cameras: 0.16 and 0.09 px when measured
    // (the library's pipeline alone, which models no lens, stayed under 1.5 px).
    QTest::newRow("tunnel_trio") << "tunnel_trio" << 0.5 << 0.0;
    QTest::newRow("building_trio") << "building_trio" << 0.5 << 0.0;
    // EXIF's focal length starts the cameras; one far from what the photos show is
    // not taken.
    QTest::newRow("building_trio, EXIF focal") << "building_trio" << 0.5 << 1.0;
    QTest::newRow("building_trio, wrong EXIF focal") << "building_trio" << 0.5 << 3.0;
    // Mostly sky: the features spread over each photo keep some on its clouds and
    // ridge, so every view is joined.
    QTest::newRow("puydesancy_sky, low texture") << "puydesancy_sky" << 1.0 << 0.0;
    // A ring of eight views all around: every pair is matched, so the ring closes.
    QTest::newRow("puydesancy_360, a ring") << "puydesancy_360" << 0.5 << 0.0;
}

void TestTruth::jobOnRenderedSets()
{
    QFETCH(QString, set);
    QFETCH(double, maxRms);
    QFETCH(double, exifFocal);
    const RenderedSet truth = RenderedSet::named(set.toStdString());
    std::vector<cv::Mat> images = truth.render(equirectFolder());
    QCOMPARE(images.size(), truth.views.size());

    StitchJob job(QStringLiteral("spherical"));
    job.setFocalLengths(std::vector<double>(images.size(), exifFocal * truth.camera.focal()));
    cv::Mat pano;
    QCOMPARE(job.run(images, pano), StitchJob::Outcome::Ok);
    QCOMPARE(job.imagesJoined(), int(truth.views.size()));

    PanoramaScorer scorer(equirect(truth.equirect));
    scorer.setPhotoFocal(truth.camera.focal());
    const PanoramaScore score = scorer.score(pano);
    QVERIFY(score.ok);
    qInfo("%s: rms %.2f px, p90 %.2f px, %d of %d patches", qPrintable(set), score.rms, score.p90,
          score.measured, score.textured);
    QVERIFY2(score.measured > score.textured / 2, "most textured patches found in the truth");
    QVERIFY2(score.rms < maxRms, qPrintable(QString::number(score.rms)));
}

QTEST_GUILESS_MAIN(TestTruth)
#include "tst_truth.moc"
