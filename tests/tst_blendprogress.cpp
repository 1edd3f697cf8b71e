// Blending's progress: the meter that counts and estimates its steps by their
// work, and real stitches of photos of very different sizes whose bar keeps
// moving, by the job's own clock.

#include "bench/progresshold.h"
#include "photos/imageconversion.h"
#include "stitching/photostitcher.h"
#include "stitching/stitchprogress.h"
#include "stitching/workmeter.h"
#include "truth/renderedset.h"

#include <QImageReader>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using Photos = std::vector<QImage>;

QImage boatPhoto(int number)
{
    QImageReader reader(QStringLiteral(LUMIVANE_DATA_DIR "/real/boat/boat%1.jpg").arg(number));
    reader.setScaledSize(reader.size() / 2);
    return reader.read();
}

// The middle photo cut to a band a third as tall, as a camera's panorama mode
// takes it: its own centre stays the lens's centre.
Photos boatWithAStrip()
{
    const QImage middle = boatPhoto(2);
    const int height = middle.height() / 3;
    return {boatPhoto(1), middle.copy(0, (middle.height() - height) / 2, middle.width(), height),
            boatPhoto(3)};
}

// Eight photos all around: the two across the place where the panorama's ends meet
// are warped as wide as the whole panorama.
Photos renderedRing()
{
    Photos photos;
    const RenderedSet set = RenderedSet::named("puydesancy_360", 1.0);
    for (const cv::Mat &view : set.render(LUMIVANE_DATA_DIR "/equirect")) {
        QImage image(view.cols, view.rows, QImage::Format_RGB32);
        matToQImage(view, image);
        photos.push_back(image);
    }
    return photos;
}

} // namespace

class TestBlendProgress : public QObject
{
    Q_OBJECT

private slots:
    void meterCountsFinishedWorkOnly();
    void meterEstimatesAStepUnderWay();
    void barMovesThroughPhotosOfVeryDifferentSizes_data();
    void barMovesThroughPhotosOfVeryDifferentSizes();
};

void TestBlendProgress::meterCountsFinishedWorkOnly()
{
    StitchProgress progress;
    std::vector<StitchProgress::Report> reports;
    progress.setHandler([&](const StitchProgress::Report &r) { reports.push_back(r); });
    progress.setBand(StitchProgress::Stage::Blending, 0, 100);
    progress.begin(StitchProgress::Stage::Blending, 2);
    WorkMeter meter(progress);
    meter.setTotal(10);
    const WorkMeter::Step a = meter.start(6);
    const WorkMeter::Step b = meter.start(4);
    // Without a pace yet, a tick has nothing to estimate by.
    const size_t count = reports.size();
    meter.tick();
    QCOMPARE(reports.size(), count);
    meter.advance(a, 0.5);
    QCOMPARE(reports.back().percent, 30);
    meter.advance(a, 0.25); // a report that goes back changes nothing
    QCOMPARE(reports.back().percent, 30);
    meter.finish(b);
    QCOMPARE(reports.back().percent, 70);
    meter.finish(a);
    QCOMPARE(reports.back().percent, 100);
    QCOMPARE(reports.back().stageFraction, 1.0);
}

// A step that has run twice as long as it should moves the bar most of the way to
// its end, but not to it: only finishing it does.
void TestBlendProgress::meterEstimatesAStepUnderWay()
{
    StitchProgress progress;
    progress.setBand(StitchProgress::Stage::Blending, 0, 100);
    progress.begin(StitchProgress::Stage::Blending, 1);
    WorkMeter meter(progress);
    meter.setTotal(2);
    meter.setPriorRate(7, 0.05); // seconds per unit: this step should take 0.1 s
    const WorkMeter::Step step = meter.start(2, 7);
    QThread::msleep(200);
    meter.tick();
    const int estimated = progress.last().percent;
    QVERIFY2(estimated >= 60 && estimated < 100, qPrintable(QString::number(estimated)));
    meter.finish(step);
    QCOMPARE(progress.last().percent, 100);
}

void TestBlendProgress::barMovesThroughPhotosOfVeryDifferentSizes_data()
{
    QTest::addColumn<int>("set");

    QTest::newRow("boat, its middle photo a strip") << 0;
    QTest::newRow("a ring of eight, two across the wrap") << 1;
}

// The bar fills its blending band in steps of one percent; none of them may be
// held for more than a tenth of the stage, by the job's own clock in its reports.
// Counting photos, the bar stood still while the large ones were blended.
void TestBlendProgress::barMovesThroughPhotosOfVeryDifferentSizes()
{
    QFETCH(int, set);

    const Photos images = set == 0 ? boatWithAStrip() : renderedRing();
    QVERIFY(!images.empty());
    QVector<const QImage *> photos;
    for (const QImage &image : images)
        photos << &image;
    // The stage clock is the machine's: on a loaded machine another process can
    // take the core for a moment and stretch any one step. Counting photos, the
    // large ones hold the bar in every run; a hiccup does not recur in the same
    // place, so the best of three runs is the blender's own pace.
    double bestShare = 1.0;
    for (int run = 0; run < 3 && bestShare > 0.1; ++run) {
        PhotoStitcher stitcher("spherical");
        ProgressHold hold(StitchProgress::Stage::Blending);
        stitcher.setStageHandler([&](const StitchProgress::Report &r) { hold.report(r); });

        const PhotoStitcher::Result result = stitcher.stitch(photos);

        QCOMPARE(int(result.outcome), int(StitchJob::Outcome::Ok));
        QCOMPARE(result.joined(), photos.size());
        QVERIFY(hold.complete());
        qInfo("%d%% held for %.2f s of a %.2f s stage", hold.longestHeldPercent(),
              hold.longestSeconds(), hold.stageSeconds());
        bestShare = std::min(bestShare, hold.longestShare());
    }
    QVERIFY2(
        bestShare <= 0.1,
        qPrintable(
            QString("one percentage held for %1 % of the stage").arg(100 * bestShare, 0, 'f', 0)));
}

QTEST_MAIN(TestBlendProgress)
#include "tst_blendprogress.moc"
