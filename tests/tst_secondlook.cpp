// The second look at photos the first pass leaves out, on a set drawn at random
// that the first pass does not join in full.

#include "stitching/stitchjob.h"
#include "truth/panoramascorer.h"
#include "truth/renderedset.h"

#include <QtTest>

#include <opencv2/imgcodecs.hpp>

#include <vector>

class TestSecondLook : public QObject
{
    Q_OBJECT

private slots:
    void joinsAViewTheFirstPassLeftOut();
};

// Development seed 16: four portrait views of a ridge with barrel distortion and
// JPEG 78. ORB's 2000 features per photo join three of them; the second look at
// the fourth (SIFT on it and its candidate partners) joins it, in the right place,
// without a second finder over the whole set.
void TestSecondLook::joinsAViewTheFirstPassLeftOut()
{
    const std::string equirects = LUMIVANE_DATA_DIR "/equirect";
    const RenderedSet truth = RenderedSet::named("random_16");
    const std::vector<cv::Mat> images = truth.render(equirects);
    QCOMPARE(images.size(), size_t(4));

    StitchJob firstPassOnly(QStringLiteral("spherical"));
    firstPassOnly.setSecondLook(false);
    firstPassOnly.setEstimateOnly(true);
    std::vector<cv::Mat> given = images;
    cv::Mat pano;
    QCOMPARE(firstPassOnly.run(given, pano), StitchJob::Outcome::Ok);
    QCOMPARE(firstPassOnly.imagesJoined(), 3);

    StitchJob job(QStringLiteral("spherical"));
    given = images;
    QCOMPARE(job.run(given, pano), StitchJob::Outcome::Ok);
    QCOMPARE(job.imagesJoined(), 4);
    QCOMPARE(job.attempts().size(), size_t(1));

    PanoramaScorer scorer(cv::imread(equirects + "/" + truth.equirect, cv::IMREAD_COLOR));
    scorer.setPhotoFocal(truth.camera.focal());
    const PanoramaScore score = scorer.score(pano);
    QVERIFY(score.ok);
    qInfo("random_16: rms %.2f px, %d of %d patches", score.rms, score.measured, score.textured);
    QVERIFY2(score.measured > score.textured / 2, "most textured patches found in the truth");
    QVERIFY2(score.rms < 0.5, qPrintable(QString::number(score.rms)));
}

QTEST_GUILESS_MAIN(TestSecondLook)
#include "tst_secondlook.moc"
