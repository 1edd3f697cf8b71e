#include "stitching/composition/memorybudget.h"

#include <QtTest>

#include <opencv2/calib3d.hpp>
#include <opencv2/stitching/warpers.hpp>

#include <algorithm>

Q_DECLARE_METATYPE(MemoryBudget::Verdict)

namespace {

constexpr double kFocal = 900;
const cv::Size kPhoto(1200, 900);

cv::Ptr<cv::WarperCreator> surfaceFor(const QString &key)
{
    if (key == QLatin1String("plane"))
        return cv::makePtr<cv::PlaneWarper>();
    if (key == QLatin1String("cylindrical"))
        return cv::makePtr<cv::CylindricalWarper>();
    return cv::makePtr<cv::SphericalWarper>();
}

// A photo looking straight ahead and one turned by yaw degrees about the vertical.
std::vector<cv::detail::CameraParams> twoCameras(double yaw)
{
    std::vector<cv::detail::CameraParams> cameras(2);
    for (size_t i = 0; i < cameras.size(); ++i) {
        cv::detail::CameraParams &camera = cameras[i];
        camera.focal = kFocal;
        camera.ppx = kPhoto.width / 2.0;
        camera.ppy = kPhoto.height / 2.0;
        cv::Mat R;
        cv::Rodrigues(cv::Vec3d(0, i == 0 ? 0.0 : yaw * CV_PI / 180, 0), R);
        R.convertTo(camera.R, CV_32F);
    }
    return cameras;
}

} // namespace

class TestMemoryBudget : public QObject
{
    Q_OBJECT

private slots:
    void verdicts_data();
    void verdicts();
    void photoAcrossTheBackCountsAsItsEnds();
};

void TestMemoryBudget::verdicts_data()
{
    QTest::addColumn<QString>("surface");
    QTest::addColumn<double>("yaw");
    QTest::addColumn<double>("k1");
    QTest::addColumn<qint64>("budget");
    QTest::addColumn<MemoryBudget::Verdict>("verdict");

    const qint64 plenty = qint64(1) << 40;
    const qint64 tiny = 1024;
    using V = MemoryBudget::Verdict;
    QTest::newRow("plane, neighbours") << "plane" << 30.0 << 0.0 << plenty << V::Fits;
    QTest::newRow("plane, no memory") << "plane" << 30.0 << 0.0 << tiny << V::Tiled;
    // The edge of the turned photo is 84 degrees off the centre: wide but finite.
    QTest::newRow("plane, wide") << "plane" << 50.0 << 0.0 << plenty << V::Fits;
    // The same photos through a strong barrel lens see past 90 degrees.
    QTest::newRow("plane, wide through a lens") << "plane" << 50.0 << -0.2 << plenty << V::TooLarge;
    // Behind the centre: the library's rectangle for it is small and mirrored.
    QTest::newRow("plane, behind") << "plane" << 150.0 << 0.0 << plenty << V::TooLarge;
    QTest::newRow("plane, behind, no memory") << "plane" << 150.0 << 0.0 << tiny << V::TooLarge;
    QTest::newRow("sphere, behind") << "spherical" << 150.0 << 0.0 << plenty << V::Fits;
    QTest::newRow("cylinder, behind") << "cylindrical" << 150.0 << -0.05 << plenty << V::Fits;
    QTest::newRow("sphere, no memory") << "spherical" << 30.0 << 0.0 << tiny << V::Tiled;
}

// The verdict, and for a pinhole camera the rectangle the library's own warper
// gives the photos together.
void TestMemoryBudget::verdicts()
{
    QFETCH(QString, surface);
    QFETCH(double, yaw);
    QFETCH(double, k1);
    QFETCH(qint64, budget);
    QFETCH(MemoryBudget::Verdict, verdict);

    const std::vector<cv::detail::CameraParams> cameras = twoCameras(yaw);
    const std::vector<LensModel> lenses(cameras.size(), LensModel(k1, 0));
    const std::vector<cv::Size> sizes(cameras.size(), kPhoto);
    const MemoryBudget::Estimate estimate =
        MemoryBudget::estimate(surface, cameras, lenses, kFocal, sizes, 1.0, 0.3, budget);
    QCOMPARE(estimate.verdict, verdict);
    if (verdict == MemoryBudget::Verdict::TooLarge) {
        QVERIFY(estimate.panoramaSize.empty());
        return;
    }
    QVERIFY(estimate.composeBytes > qint64(estimate.panoramaSize.area()) * 3);
    if (k1 != 0.0)
        return;
    cv::Ptr<cv::detail::RotationWarper> warper = surfaceFor(surface)->create(float(kFocal));
    cv::Rect whole;
    for (const cv::detail::CameraParams &camera : cameras) {
        cv::Mat K;
        camera.K().convertTo(K, CV_32F);
        const cv::Rect roi = warper->warpRoi(kPhoto, K, camera.R);
        whole = whole.empty() ? roi : (whole | roi);
    }
    QCOMPARE(estimate.panoramaSize, whole.size());
}

QTEST_GUILESS_MAIN(TestMemoryBudget)
#include "tst_memorybudget.moc"

// A photo across the back of a sphere is warped as its two ends, so it costs about
// what it costs anywhere else: six photos 30 degrees apart, turned so that the back
// falls between two of them and then through the middle of one.
void TestMemoryBudget::photoAcrossTheBackCountsAsItsEnds()
{
    const auto arc = [](double first) {
        std::vector<cv::detail::CameraParams> cameras = twoCameras(0);
        cameras.resize(6, cameras.front());
        for (size_t i = 0; i < cameras.size(); ++i) {
            cv::Mat R;
            cv::Rodrigues(cv::Vec3d(0, (first + 30.0 * double(i)) * CV_PI / 180, 0), R);
            R.convertTo(cameras[i].R, CV_32F);
        }
        return cameras;
    };
    const std::vector<cv::Size> sizes(6, kPhoto);
    const qint64 plenty = qint64(1) << 40;
    const MemoryBudget::Estimate clear =
        MemoryBudget::estimate("spherical", arc(-75), {}, kFocal, sizes, 1.0, 0.3, plenty);
    const MemoryBudget::Estimate across =
        MemoryBudget::estimate("spherical", arc(120), {}, kFocal, sizes, 1.0, 0.3, plenty);
    QCOMPARE(clear.verdict, MemoryBudget::Verdict::Fits);
    QCOMPARE(across.verdict, MemoryBudget::Verdict::Fits);
    // Across the back the panorama spans the whole circle, but no photo is warped
    // across it: a photo as wide as the panorama would double the cost.
    QVERIFY(across.panoramaSize.width > 1.5 * clear.panoramaSize.width);
    QVERIFY2(across.composeBytes < 2 * clear.composeBytes,
             qPrintable(QString("%1 %2").arg(across.composeBytes).arg(clear.composeBytes)));
}
