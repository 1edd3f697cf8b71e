// Align once, render many: the alignment a stitch keeps draws the same panorama
// again without registering, and draws it with another projection or scale.

#include "realsets.h"
#include "stitching/photostitcher.h"

#include <QtTest>

#include <vector>

namespace {

using Photos = RealSet;

Photos loadSet(const QString &set)
{
    return RealSet::load(set);
}

// Counts the stages a run reported.
struct StageLog
{
    QVector<StitchProgress::Stage> stages;

    StitchProgress::Handler handler()
    {
        return [this](const StitchProgress::Report &report) {
            if (stages.isEmpty() || stages.last() != report.stage)
                stages << report.stage;
        };
    }
};

} // namespace

class TestPanoramaRender : public QObject
{
    Q_OBJECT

private slots:
    void renderRepeatsTheStitch_data();
    void renderRepeatsTheStitch();
    void renderWithAnotherProjection();
    void renderAtAScale();
    void renderRefusesPhotosOfAnotherSize();
};

void TestPanoramaRender::renderRepeatsTheStitch_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("surface");

    for (const char *set : {"hill", "pier", "ledge", "cathedral_a", "weir"})
        for (const char *surface : {"spherical", "cylindrical"})
            QTest::newRow(qPrintable(QString("%1 %2").arg(set, surface))) << set << surface;
}

// The kept document drawn with the stitch's own surface and orientation is the
// stitch's panorama, pixel for pixel, mask and crop included; and drawing it runs
// no registration stage.
void TestPanoramaRender::renderRepeatsTheStitch()
{
    QFETCH(QString, set);
    QFETCH(QString, surface);

    const Photos photos = loadSet(set);
    PhotoStitcher stitcher(surface);
    const PhotoStitcher::Result stitched = stitcher.stitch(photos.pointers);
    QVERIFY2(stitched.outcome == StitchJob::Outcome::Ok, qPrintable(stitched.errorText));
    const PanoramaDocument &document = stitched.document;
    QVERIFY(!document.isNull());
    QCOMPARE(document.projection.surface, surface);
    QCOMPARE(document.alignment.cameras.size(), size_t(stitched.joined()));
    QCOMPARE(document.alignment.sizes.size(), document.alignment.cameras.size());
    QCOMPARE(document.alignment.gains.size(), document.alignment.cameras.size());
    for (int index : document.alignment.indices)
        QCOMPARE(document.photos[index].size(), photos.pointers[index]->size());

    StageLog log;
    PhotoStitcher renderer("plane"); // the document's surface wins
    renderer.setStageHandler(log.handler());
    const PhotoStitcher::Result rendered = renderer.render(document);
    QVERIFY2(rendered.outcome == StitchJob::Outcome::Ok, qPrintable(rendered.errorText));
    QCOMPARE(rendered.panorama.size(), stitched.panorama.size());
    QVERIFY(rendered.panorama == stitched.panorama);
    QVERIFY(rendered.mask == stitched.mask);
    QCOMPARE(rendered.crop.rect, stitched.crop.rect);
    // The same photos in it; why the others are not, only the stitch knows.
    QCOMPARE(rendered.fates.size(), stitched.fates.size());
    for (int i = 0; i < stitched.fates.size(); ++i)
        QCOMPARE(rendered.fates[i], stitched.fates[i] == PhotoStitcher::Fate::Joined
                                        ? PhotoStitcher::Fate::Joined
                                        : PhotoStitcher::Fate::Unexplained);
    QVERIFY(!log.stages.contains(StitchProgress::Stage::Features));
    QVERIFY(!log.stages.contains(StitchProgress::Stage::Matching));
    QVERIFY(!log.stages.contains(StitchProgress::Stage::Estimating));
    QVERIFY(log.stages.contains(StitchProgress::Stage::Blending));
}

// Another surface and a quarter turn: the canvas changes shape, the turn swaps
// its sides, and every joined photo still reaches it.
void TestPanoramaRender::renderWithAnotherProjection()
{
    const Photos photos = loadSet("pier");
    PhotoStitcher stitcher("spherical");
    const PhotoStitcher::Result stitched = stitcher.stitch(photos.pointers);
    QVERIFY(stitched.outcome == StitchJob::Outcome::Ok);

    PanoramaDocument panini = stitched.document;
    panini.projection.surface = "panini";
    const PhotoStitcher::Result drawn = stitcher.render(panini);
    QVERIFY2(drawn.outcome == StitchJob::Outcome::Ok, qPrintable(drawn.errorText));
    QVERIFY(drawn.panorama.size() != stitched.panorama.size());

    PanoramaDocument turned = panini;
    turned.projection.turn(1);
    const PhotoStitcher::Result turnedDrawn = stitcher.render(turned);
    QVERIFY(turnedDrawn.outcome == StitchJob::Outcome::Ok);
    QCOMPARE(turnedDrawn.panorama.size(), drawn.panorama.size().transposed());
    // A clockwise turn: the left column becomes the top row, read from the bottom.
    const QImage &a = drawn.panorama, &b = turnedDrawn.panorama;
    for (int y = 0; y < a.height(); y += 37)
        QCOMPARE(b.pixel(a.height() - 1 - y, 0), a.pixel(0, y));
}

// Half the scale draws about half the size, from the same alignment.
void TestPanoramaRender::renderAtAScale()
{
    const Photos photos = loadSet("hill");
    PhotoStitcher stitcher("spherical");
    const PhotoStitcher::Result stitched = stitcher.stitch(photos.pointers);
    QVERIFY(stitched.outcome == StitchJob::Outcome::Ok);
    const PhotoStitcher::Result half = stitcher.render(stitched.document, 0.5);
    QVERIFY2(half.outcome == StitchJob::Outcome::Ok, qPrintable(half.errorText));
    QVERIFY(std::abs(half.panorama.width() - stitched.panorama.width() / 2) <= 3);
    QVERIFY(std::abs(half.panorama.height() - stitched.panorama.height() / 2) <= 3);
}

// A photo that changed size since the alignment cannot be drawn by it.
void TestPanoramaRender::renderRefusesPhotosOfAnotherSize()
{
    const Photos photos = loadSet("hill");
    PhotoStitcher stitcher("spherical");
    const PhotoStitcher::Result stitched = stitcher.stitch(photos.pointers);
    QVERIFY(stitched.outcome == StitchJob::Outcome::Ok);
    PanoramaDocument changed = stitched.document;
    const int first = changed.alignment.indices.front();
    changed.photos[first] = changed.photos[first].scaled(changed.photos[first].size() / 2);
    const PhotoStitcher::Result refused = stitcher.render(changed);
    QVERIFY(refused.outcome == StitchJob::Outcome::LibraryError);
    QVERIFY(refused.panorama.isNull());
}

QTEST_GUILESS_MAIN(TestPanoramaRender)
#include "tst_panoramarender.moc"
