// Evening out a photo's exposure strip by strip must give the library's pixels:
// the compositor's result is compared with the library's blender elsewhere, and a
// rounding that moved with the strips would show as faint bands.

#include "stitching/composition/exposuregains.h"

#include <QtTest>

#include <opencv2/stitching/detail/exposure_compensate.hpp>

class TestExposureGains : public QObject
{
    Q_OBJECT

private slots:
    void sameAsTheLibrary_data();
    void sameAsTheLibrary();
};

void TestExposureGains::sameAsTheLibrary_data()
{
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<QSize>("blocks");

    const int strip = ExposureGains::kStripRows;
    QTest::newRow("one strip, one block") << QSize(37, 5) << QSize(1, 1);
    QTest::newRow("strips end on the last row") << QSize(300, 2 * strip) << QSize(10, 4);
    QTest::newRow("a one-row last strip") << QSize(301, 2 * strip + 1) << QSize(9, 5);
    QTest::newRow("tall and narrow") << QSize(3, 5 * strip - 7) << QSize(1, 20);
    QTest::newRow("map already at full size") << QSize(50, strip + 3) << QSize(50, strip + 3);
}

void TestExposureGains::sameAsTheLibrary()
{
    QFETCH(QSize, photo);
    QFETCH(QSize, blocks);

    cv::RNG rng(photo.width() * 7919 + photo.height());
    cv::Mat pixels(photo.height(), photo.width(), CV_8UC3);
    rng.fill(pixels, cv::RNG::UNIFORM, 0, 256);
    // Gains both ways, strong enough to saturate, and exact halves that round.
    cv::Mat gains(blocks.height(), blocks.width(), CV_32F);
    rng.fill(gains, cv::RNG::UNIFORM, 0.4, 2.5);
    gains.at<float>(0, 0) = 0.5f;

    cv::detail::BlocksGainCompensator library;
    std::vector<cv::Mat> maps{gains.clone()};
    library.setMatGains(maps);
    cv::UMat expected = pixels.getUMat(cv::ACCESS_READ).clone();
    library.apply(0, cv::Point(), expected, cv::noArray());

    cv::UMat ours = pixels.getUMat(cv::ACCESS_READ).clone();
    ExposureGains::apply(gains, ours);

    QCOMPARE(cv::norm(ours, expected, cv::NORM_INF), 0.0);
    QVERIFY(cv::norm(ours, pixels, cv::NORM_INF) > 0); // the gains did something
}

QTEST_APPLESS_MAIN(TestExposureGains)
#include "tst_exposuregains.moc"
