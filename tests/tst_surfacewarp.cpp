#include "stitching/model/lenswarp.h"
#include "stitching/model/panoramasurface.h"
#include "stitching/model/surfacewarp.h"

#include <QtTest>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

namespace {

constexpr double kFocal = 420;

// A 600 x 400 photo looking at the longitude and latitude (degrees), rolled a little.
SurfaceWarp::Camera cameraAt(double longitude, double latitude, const LensModel &lens)
{
    SurfaceWarp::Camera camera;
    camera.size = cv::Size(600, 400);
    camera.K = (cv::Mat_<float>(3, 3) << float(kFocal), 0, 300, 0, float(kFocal), 200, 0, 0, 1);
    cv::Mat yaw, pitch, roll;
    cv::Rodrigues(cv::Vec3d(0, longitude * CV_PI / 180, 0), yaw);
    cv::Rodrigues(cv::Vec3d(latitude * CV_PI / 180, 0, 0), pitch);
    cv::Rodrigues(cv::Vec3d(0, 0, 0.03), roll);
    cv::Mat(yaw * pitch * roll).convertTo(camera.R, CV_32F);
    camera.lens = lens;
    return camera;
}

// A photo of smooth noise, so that a remap shows every map value.
cv::Mat photoOf(cv::Size size)
{
    cv::Mat photo(size, CV_8UC3);
    cv::RNG rng(11);
    rng.fill(photo, cv::RNG::UNIFORM, 0, 256);
    cv::GaussianBlur(photo, photo, cv::Size(0, 0), 2);
    return photo;
}

// The library's way: its warper's maps of the whole photo, the lens folded in.
cv::Point libraryWarp(const QString &surface, const SurfaceWarp::Camera &camera,
                      const cv::Mat &photo, cv::Mat &warped, cv::Mat &mask)
{
    const cv::Ptr<cv::detail::RotationWarper> warper =
        PanoramaSurface::creator(surface)->create(float(kFocal));
    return LensWarp::warpWithMask(*warper, photo, camera.K, camera.R, camera.lens, cv::INTER_LINEAR,
                                  cv::BORDER_REFLECT, warped, mask);
}

bool same(const cv::Mat &a, const cv::Mat &b)
{
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

} // namespace

class TestSurfaceWarp : public QObject
{
    Q_OBJECT

private slots:
    void partsEqualTheLibrarysWarp_data();
    void partsEqualTheLibrarysWarp();
    void photoAcrossTheBackLandsAtBothEnds_data();
    void photoAcrossTheBackLandsAtBothEnds();
};

void TestSurfaceWarp::partsEqualTheLibrarysWarp_data()
{
    QTest::addColumn<QString>("surface");
    QTest::addColumn<double>("k1");
    for (const QString &surface : PanoramaSurface::keys()) {
        QTest::newRow(qPrintable(surface)) << surface << 0.0;
        QTest::newRow(qPrintable(surface + " through a lens")) << surface << -0.08;
    }
}

// Any rectangle of the surface warps to exactly the pixels the library's warp of
// the whole photo has there: a photo can be drawn a part at a time.
void TestSurfaceWarp::partsEqualTheLibrarysWarp()
{
    QFETCH(QString, surface);
    QFETCH(double, k1);
    const SurfaceWarp::Camera camera = cameraAt(25, 10, LensModel(k1, 0));
    const cv::Mat photo = photoOf(camera.size);
    cv::Mat expected, expectedMask;
    const cv::Point corner = libraryWarp(surface, camera, photo, expected, expectedMask);

    const SurfaceWarp warp(surface, kFocal);
    const cv::Rect roi = warp.roi(camera);
    QCOMPARE(roi, cv::Rect(corner, expected.size()));
    QVERIFY(cv::countNonZero(expectedMask) > 0);
    const cv::Rect part(roi.x + roi.width / 3, roi.y + roi.height / 4, roi.width / 2,
                        roi.height / 2);
    for (const cv::Rect &rect : {roi, part}) {
        cv::Mat warped, mask;
        warp.warp(camera, photo, rect, cv::INTER_LINEAR, cv::BORDER_REFLECT, warped, mask);
        QVERIFY(same(warped, expected(rect - corner)));
        QVERIFY(same(mask, expectedMask(rect - corner)));
    }
}

void TestSurfaceWarp::photoAcrossTheBackLandsAtBothEnds_data()
{
    QTest::addColumn<QString>("surface");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<int>("pieces");

    for (const QString surface : {"spherical", "cylindrical", "mercator"}) {
        QTest::newRow(qPrintable(surface + " across the back")) << surface << 175.0 << 0.0 << 2;
        QTest::newRow(qPrintable(surface + " in front")) << surface << 40.0 << 0.0 << 1;
    }
    QTest::newRow("spherical, across the back and up")
        << QString("spherical") << -178.0 << 30.0 << 2;
    // A photo of the pole covers every longitude: one piece, all around.
    QTest::newRow("spherical, the pole") << QString("spherical") << 180.0 << 85.0 << 1;
    // The other surfaces do not wrap; the photo is left whole.
    QTest::newRow("fisheye, at the side") << QString("fisheye") << 100.0 << 0.0 << 1;
}

// Across the back, the two pieces lie at the two ends of the photo's whole rectangle,
// hold every pixel the library's warp puts there, and are far smaller.
void TestSurfaceWarp::photoAcrossTheBackLandsAtBothEnds()
{
    QFETCH(QString, surface);
    QFETCH(double, longitude);
    QFETCH(double, latitude);
    QFETCH(int, pieces);
    const SurfaceWarp::Camera camera = cameraAt(longitude, latitude, LensModel(-0.05, 0));
    const cv::Mat photo = photoOf(camera.size);
    cv::Mat expected, expectedMask;
    const cv::Point corner = libraryWarp(surface, camera, photo, expected, expectedMask);
    const cv::Rect roi(corner, expected.size());

    const SurfaceWarp warp(surface, kFocal);
    const std::vector<cv::Rect> parts = warp.pieces(camera);
    QCOMPARE(int(parts.size()), pieces);
    if (pieces == 1) {
        QCOMPARE(parts.front(), roi);
        return;
    }
    QCOMPARE(parts[0].x, roi.x);
    QCOMPARE(parts[1].br().x, roi.br().x);
    QVERIFY(parts[0].br().x < parts[1].x);
    QVERIFY(parts[0].area() + parts[1].area() < roi.area() / 2);
    int covered = 0;
    for (const cv::Rect &part : parts) {
        QVERIFY((part & roi) == part);
        cv::Mat warped, mask;
        warp.warp(camera, photo, part, cv::INTER_LINEAR, cv::BORDER_REFLECT, warped, mask);
        QVERIFY(same(warped, expected(part - corner)));
        covered += cv::countNonZero(mask);
    }
    QCOMPARE(covered, cv::countNonZero(expectedMask));
}

QTEST_GUILESS_MAIN(TestSurfaceWarp)
#include "tst_surfacewarp.moc"
