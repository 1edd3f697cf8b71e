#include "stitching/cameras/wrapplacement.h"

#include <QtTest>

#include <opencv2/calib3d.hpp>

#include <cmath>

namespace {

// Level cameras of 600 x 400 photos with the given horizontal field of view, looking
// at the given longitudes (degrees).
std::vector<cv::detail::CameraParams> ring(const std::vector<double> &longitudes, double fov)
{
    std::vector<cv::detail::CameraParams> cameras;
    for (double longitude : longitudes) {
        cv::detail::CameraParams camera;
        camera.ppx = 300;
        camera.ppy = 200;
        camera.focal = 300 / std::tan(fov * CV_PI / 360);
        cv::Mat R;
        cv::Rodrigues(cv::Vec3d(0, longitude * CV_PI / 180, 0), R);
        R.convertTo(camera.R, CV_32F);
        cameras.push_back(camera);
    }
    return cameras;
}

std::vector<double> evenly(int count, double from)
{
    std::vector<double> longitudes;
    for (int i = 0; i < count; ++i)
        longitudes.push_back(from + 360.0 * i / count);
    return longitudes;
}

double largestAngle(const cv::Mat &a, const cv::Mat &b)
{
    cv::Mat difference = a.t() * b, axis;
    difference.convertTo(difference, CV_64F);
    cv::Rodrigues(difference, axis);
    return cv::norm(axis);
}

} // namespace

class TestWrapPlacement : public QObject
{
    Q_OBJECT

private slots:
    void clearsTheBack_data();
    void clearsTheBack();
};

void TestWrapPlacement::clearsTheBack_data()
{
    QTest::addColumn<std::vector<double>>("longitudes");
    QTest::addColumn<double>("fov");
    QTest::addColumn<double>("k1");
    QTest::addColumn<int>("acrossAfter");

    // All around, two photos meeting at the back: one photo, through its middle.
    QTest::newRow("ring, overlap at the back") << evenly(12, 15) << 45.0 << 0.0 << 1;
    QTest::newRow("ring through a lens") << evenly(12, 15) << 40.0 << -0.1 << 1;
    // Part of the circle, turned so that a photo covers the back: into the gap.
    QTest::newRow("arc across the back")
        << std::vector<double>{120, 150, 180, 210} << 45.0 << 0.0 << 0;
    // Nothing across the back: left as it is.
    QTest::newRow("arc in front") << std::vector<double>{-45, -15, 15, 45} << 45.0 << 0.0 << 0;
    QTest::newRow("ring, a photo centred at the back") << evenly(12, 0) << 45.0 << 0.0 << 1;
}

// The back ends up where the fewest photos are, the cameras only turn about the
// vertical and keep their places relative to each other, and cameras already
// clear of the back are not touched.
void TestWrapPlacement::clearsTheBack()
{
    QFETCH(std::vector<double>, longitudes);
    QFETCH(double, fov);
    QFETCH(double, k1);
    QFETCH(int, acrossAfter);

    std::vector<cv::detail::CameraParams> cameras = ring(longitudes, fov);
    const std::vector<LensModel> lenses(cameras.size(), LensModel(k1, 0));
    const int before = WrapPlacement::photosAcross(cameras, lenses, CV_PI);
    const std::vector<cv::detail::CameraParams> original = cameras;
    const double turn = WrapPlacement::bestTurn(cameras, lenses);
    WrapPlacement::turn(cameras, turn);

    QCOMPARE(WrapPlacement::photosAcross(cameras, lenses, CV_PI), acrossAfter);
    QVERIFY(acrossAfter <= before);
    if (before == acrossAfter)
        QCOMPARE(turn, 0.0);
    for (size_t i = 0; i < cameras.size(); ++i) {
        // Level stays level: the up direction of every photo is unchanged.
        cv::Mat up = cameras[i].R.row(1), upBefore = original[i].R.row(1);
        QVERIFY(cv::norm(up, upBefore) < 1e-5);
        for (size_t j = 0; j < i; ++j) {
            const double relative = largestAngle(cameras[i].R, cameras[j].R);
            QVERIFY(std::abs(relative - largestAngle(original[i].R, original[j].R)) < 1e-5);
        }
    }
}

QTEST_GUILESS_MAIN(TestWrapPlacement)
#include "tst_wrapplacement.moc"
