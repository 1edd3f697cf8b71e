// Composition: photos across the back of a 360-degree panorama drawn as their two
// ends, and composition a tile at a time, which gives the panorama composition of
// the whole gives, to the pixel.

#include "filesystemfaults.h"
#include "photos/imageconversion.h"
#include "realsets.h"
#include "stitching/composition/matsink.h"
#include "stitching/model/lenswarp.h"
#include "stitching/model/surfacewarp.h"
#include "stitching/panoramarenderer.h"
#include "stitching/photostitcher.h"
#include "tiles/tiledimagereader.h"

#include <QTemporaryDir>
#include <QtTest>

#include <opencv2/imgproc.hpp>

#include <climits>
#include <map>

namespace {

// Each set is stitched once, for every row that draws it.
const PanoramaDocument &documentOf(const QString &set)
{
    static std::map<QString, PanoramaDocument> documents;
    auto found = documents.find(set);
    if (found == documents.end()) {
        const RealSet photos = RealSet::load(set);
        const PhotoStitcher::Result stitched = PhotoStitcher("spherical").stitch(photos.pointers);
        found = documents.emplace(set, stitched.document).first;
    }
    return found->second;
}

std::vector<cv::Mat> photosOf(const PanoramaDocument &document)
{
    std::vector<cv::Mat> mats(size_t(document.photos.size()));
    for (int index : document.alignment.indices)
        qImageToMat(document.photos[index], mats[size_t(index)]);
    return mats;
}

bool same(const cv::Mat &a, const cv::Mat &b)
{
    return a.size() == b.size() && a.type() == b.type() &&
           cv::norm(a.reshape(1), b.reshape(1), cv::NORM_INF) == 0;
}

// The renderer's panorama and mask, with the photos across the back drawn as two
// ends or whole.
void drawn(const PanoramaDocument &document, bool split, cv::Mat &pano, cv::Mat &mask)
{
    std::vector<cv::Mat> photos = photosOf(document);
    PanoramaRenderer renderer(document.alignment, document.projection);
    renderer.setSplitAtTheBack(split);
    StitchProgress progress;
    renderer.render(photos, renderer.plan(), pano, mask, progress);
}

} // namespace

class TestComposition : public QObject
{
    Q_OBJECT

private slots:
    void photosAcrossTheBackAreDrawnAsTwoEnds();
    void tilesGiveTheWholePanorama_data();
    void tilesGiveTheWholePanorama();
    void stitchBeyondTheMemoryBudgetGoesToDisk();
    void cacheFolderWithoutRoomWritesNothing();
};

// A 360-degree set has photos across the back. Drawn as their two ends they leave
// the panorama's size and mask as they were (no gap where the ends meet), and the
// panorama is the one drawn with those photos whole: the same pixels away from
// the ends but for the odd exposure gain rounded the other way, and within the
// rounding of the bands near them (no seam).
void TestComposition::photosAcrossTheBackAreDrawnAsTwoEnds()
{
    const PanoramaDocument &document = documentOf("grail");
    QVERIFY(!document.isNull());
    QCOMPARE(document.projection.quarterTurns, 0);

    // Where the ends of the photos across the back lie, from the panorama's left.
    const PanoramaRenderer renderer(document.alignment, document.projection);
    const Alignment &a = renderer.drawn();
    const SurfaceWarp warp(document.projection.surface, float(a.panoramaFocal / a.workScale));
    int left = INT_MAX, leftEnd = INT_MIN, rightStart = INT_MAX;
    for (size_t k = 0; k < a.cameras.size(); ++k) {
        const SurfaceWarp::Camera camera{a.sizes[k],
                                         LensWarp::scaledK(a.cameras[k], 1 / a.workScale),
                                         a.cameras[k].R, a.lens(k)};
        left = std::min(left, warp.roi(camera).x);
        const std::vector<cv::Rect> pieces = warp.pieces(camera);
        if (pieces.size() == 2) {
            leftEnd = std::max(leftEnd, pieces[0].br().x);
            rightStart = std::min(rightStart, pieces[1].x);
        }
    }
    QVERIFY2(leftEnd > INT_MIN, "no photo across the back");

    cv::Mat pano, mask, whole, wholeMask;
    drawn(document, true, pano, mask);
    drawn(document, false, whole, wholeMask);
    QCOMPARE(pano.size(), whole.size());
    QVERIFY(same(mask, wholeMask));

    // The bands reach a few hundred pixels beyond a photo's edge.
    const int reach = 256;
    const cv::Range ends[] = {{0, leftEnd - left + reach}, {rightStart - left - reach, pano.cols}};
    const cv::Range middle(ends[0].end, ends[1].start);
    QVERIFY(middle.size() > pano.cols / 2);
    cv::Mat difference;
    cv::absdiff(pano, whole, difference);
    const cv::Mat far = difference.colRange(middle).reshape(1);
    QVERIFY(cv::countNonZero(far) < int(far.total() / 10000));
    for (const cv::Range &end : ends) {
        const double mean = cv::mean(difference.colRange(end))[0];
        QVERIFY2(mean < 1.0, qPrintable(QString::number(mean)));
    }
}

void TestComposition::tilesGiveTheWholePanorama_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<QSize>("tile");
    QTest::addColumn<int>("quarterTurns");

    QTest::newRow("hill, small tiles") << "hill" << QSize(64, 64) << 0;
    QTest::newRow("hill, one tile, upside down") << "hill" << QSize(4096, 4096) << 2;
    QTest::newRow("ledge, uneven tiles") << "ledge" << QSize(200, 72) << 0;
    QTest::newRow("pier, turned") << "pier" << QSize(128, 96) << 1;
    QTest::newRow("pier, turned back") << "pier" << QSize(96, 160) << 3;
    // The first and last columns of tiles hold the ends of a photo across the back.
    QTest::newRow("grail, 360 degrees") << "grail" << QSize(160, 128) << 0;
}

void TestComposition::tilesGiveTheWholePanorama()
{
    QFETCH(QString, set);
    QFETCH(QSize, tile);
    QFETCH(int, quarterTurns);
    PanoramaDocument document = documentOf(set);
    QVERIFY(!document.isNull());
    document.projection.quarterTurns = quarterTurns;

    const PanoramaRenderer whole(document.alignment, document.projection);
    std::vector<cv::Mat> photos = photosOf(document);
    cv::Mat expected, expectedMask;
    StitchProgress progress;
    whole.render(photos, whole.plan(), expected, expectedMask, progress);
    QVERIFY(!expected.empty());

    PanoramaRenderer tiled(document.alignment, document.projection);
    tiled.setTileSize({tile.width(), tile.height()});
    const PanoramaRenderer::Plan plan = tiled.plan();
    QCOMPARE(plan.tile, cv::Size(tile.width(), tile.height()));
    photos = photosOf(document);
    MatSink sink;
    QVERIFY(tiled.render(photos, plan, sink, progress));
    QCOMPARE(sink.pano.size(), expected.size());
    QVERIFY(same(sink.mask, expectedMask));
    QVERIFY(same(sink.pano, expected));
}

// A budget far below what composing the panorama at once takes (though enough for
// registering hill's three photos, about 4 MB): the stitch draws it by tiles into a
// tiled file in the cache folder, and it is the same panorama, with the same mask
// and crop, as the stitch without a budget.
void TestComposition::stitchBeyondTheMemoryBudgetGoesToDisk()
{
    const RealSet photos = RealSet::load("hill");
    const PhotoStitcher::Result expected = PhotoStitcher("spherical").stitch(photos.pointers);
    QVERIFY(expected.outcome == StitchJob::Outcome::Ok);
    QTemporaryDir cache;
    PhotoStitcher stitcher("spherical");
    stitcher.setMemoryBudget(qint64(6) << 20);
    stitcher.setCacheFolder(cache.path());
    const PhotoStitcher::Result result = stitcher.stitch(photos.pointers);

    QVERIFY(result.outcome == StitchJob::Outcome::Ok);
    QVERIFY(result.panorama.isNull());
    QVERIFY(result.tiledPanorama);
    QVERIFY(result.tiledPanorama->fileName().startsWith(cache.path()));
    QCOMPARE(result.tiledPanorama->size(), expected.panorama.size());
    TiledImageReader reader(result.tiledPanorama);
    QImage mask;
    const QImage pixels = reader.read(0, expected.panorama.rect(), &mask);
    QCOMPARE(pixels.convertToFormat(QImage::Format_RGB32),
             expected.panorama.convertToFormat(QImage::Format_RGB32));
    QCOMPARE(mask.convertToFormat(QImage::Format_Grayscale8), expected.mask);
    QCOMPARE(result.crop.rect, expected.crop.rect);
    QCOMPARE(result.crop.filled, expected.crop.filled);
}

// Where the cache folder has no room for the tiled file, the stitch says how much
// it needs and where, before anything is written.
void TestComposition::cacheFolderWithoutRoomWritesNothing()
{
    QTemporaryDir base;
    const QString folder = base.filePath("cache");
    TinyDisk disk(folder, "96k");
    if (!disk.ok())
        QSKIP("mounting a small file system needs root");
    const RealSet photos = RealSet::load("hill");
    PhotoStitcher stitcher("spherical");
    stitcher.setMemoryBudget(qint64(6) << 20);
    stitcher.setCacheFolder(folder);
    const PhotoStitcher::Result result = stitcher.stitch(photos.pointers);

    QVERIFY(result.outcome == StitchJob::Outcome::NotEnoughDisk);
    QVERIFY(!result.tiledPanorama);
    QVERIFY(result.panorama.isNull());
    QVERIFY(result.diskBytesNeeded > 96 * 1024);
    QCOMPARE(result.cacheFolder, folder);
    QVERIFY(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

QTEST_GUILESS_MAIN(TestComposition)
#include "tst_composition.moc"
