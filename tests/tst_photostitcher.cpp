// Stitching the list's photos as the window and the batch mode do: which photos
// end up in the panorama, the crop it starts with, and stopping at every stage.

#include "photos/imageconversion.h"
#include "realsets.h"
#include "stitching/duplicatephotos.h"
#include "stitching/photostitcher.h"
#include "truth/renderedset.h"

#include <QtTest>

#include <atomic>
#include <vector>

Q_DECLARE_METATYPE(StitchProgress::Stage)

namespace {

using Fate = PhotoStitcher::Fate;

using Photos = RealSet;

Photos loadSet(const QString &set)
{
    return RealSet::load(set);
}

// Three views along a lake's shore and one straight up into its cloudless sky.
Photos shoreAndSky()
{
    RenderedSet set = RenderedSet::named("lake_trio");
    ViewPose sky;
    sky.pitch = 80;
    set.views.push_back(sky);
    Photos photos;
    for (const cv::Mat &view : set.render(LUMIVANE_DATA_DIR "/equirect")) {
        QImage image(view.cols, view.rows, QImage::Format_RGB32);
        matToQImage(view, image);
        photos.add(image);
    }
    return photos;
}

bool maskFilled(const QImage &mask, const QRect &r)
{
    if (!mask.rect().contains(r))
        return false;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const uchar *line = mask.constScanLine(y);
        for (int x = r.left(); x <= r.right(); ++x)
            if (!line[x])
                return false;
    }
    return true;
}

} // namespace

class TestPhotoStitcher : public QObject
{
    Q_OBJECT

private slots:
    void fatesAndCrop_data();
    void fatesAndCrop();
    void tooSmallPhotoLeftOut();
    void plainSkyHasTooLittleTexture();
    void copiesAreLeftOut();
    void nearCopiesAreNoCopies();
    void cancelAtEveryStage_data();
    void cancelAtEveryStage();
};

void TestPhotoStitcher::fatesAndCrop_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<QVector<int>>("leftOut");

    QTest::newRow("weir: the fourth photo overlaps nothing") << "weir" << QVector<int>{3};
    QTest::newRow("hill: all joined") << "hill" << QVector<int>{};
    QTest::newRow("pier: all joined") << "pier" << QVector<int>{};
    QTest::newRow("cathedral_a: all joined") << "cathedral_a" << QVector<int>{};
}

// The photos left out are exactly those that overlap nothing; the crop starts on a
// rectangle of real pixels that cannot grow by a pixel on any side.
void TestPhotoStitcher::fatesAndCrop()
{
    QFETCH(QString, set);
    QFETCH(QVector<int>, leftOut);

    const Photos photos = loadSet(set);
    PhotoStitcher stitcher("spherical");
    const PhotoStitcher::Result result = stitcher.stitch(photos.pointers);
    QVERIFY2(result.outcome == StitchJob::Outcome::Ok, qPrintable(result.errorText));
    QCOMPARE(result.fates.size(), photos.pointers.size());
    for (int i = 0; i < result.fates.size(); ++i)
        QCOMPARE(result.fates[i], leftOut.contains(i) ? Fate::NoOverlap : Fate::Joined);
    QCOMPARE(result.joined(), photos.pointers.size() - leftOut.size());

    QCOMPARE(result.mask.size(), result.panorama.size());
    const QRect crop = result.crop.rect;
    QVERIFY(result.crop.filled);
    QVERIFY(maskFilled(result.mask, crop));
    QVERIFY(!maskFilled(result.mask, crop.adjusted(-1, 0, 0, 0)));
    QVERIFY(!maskFilled(result.mask, crop.adjusted(0, -1, 0, 0)));
    QVERIFY(!maskFilled(result.mask, crop.adjusted(0, 0, 1, 0)));
    QVERIFY(!maskFilled(result.mask, crop.adjusted(0, 0, 0, 1)));
    // The panorama has black borders, so the filled rectangle is smaller.
    QVERIFY(crop.width() * crop.height() < result.panorama.width() * result.panorama.height());
    // Outside the mask the panorama is black; inside it is the photos.
    const QImage croppedPano = result.panorama.copy(crop);
    QVERIFY(croppedPano.pixel(crop.width() / 2, crop.height() / 2) != qRgb(0, 0, 0));
}

void TestPhotoStitcher::tooSmallPhotoLeftOut()
{
    Photos photos = loadSet("hill");
    photos.add(QImage(20, 400, QImage::Format_RGB32));
    photos.pointers.insert(1, nullptr);
    PhotoStitcher stitcher("cylindrical");
    const PhotoStitcher::Result result = stitcher.stitch(photos.pointers);
    QVERIFY2(result.outcome == StitchJob::Outcome::Ok, qPrintable(result.errorText));
    QCOMPARE(result.fates, (QVector<Fate>{Fate::Joined, Fate::TooSmall, Fate::Joined, Fate::Joined,
                                          Fate::TooSmall}));
}

// The view of the sky overlaps none of the others either, but what a user can do
// about it is another matter: the reason names the missing texture.
void TestPhotoStitcher::plainSkyHasTooLittleTexture()
{
    const Photos photos = shoreAndSky();
    QCOMPARE(photos.pointers.size(), 4);
    PhotoStitcher stitcher("spherical");
    const PhotoStitcher::Result result = stitcher.stitch(photos.pointers);
    QVERIFY2(result.outcome == StitchJob::Outcome::Ok, qPrintable(result.errorText));
    QCOMPARE(result.fates,
             (QVector<Fate>{Fate::Joined, Fate::Joined, Fate::Joined, Fate::LittleTexture}));
}

// A photo given twice, as the same image or as another with the same pixels, is
// registered once and the other stands aside as its copy; a list of nothing but
// copies of one photo is no panorama, and is known for one before any work.
void TestPhotoStitcher::copiesAreLeftOut()
{
    Photos photos = loadSet("hill");
    photos.add(photos.pointers[1]->copy());
    photos.pointers << photos.pointers[0];
    PhotoStitcher stitcher("spherical");
    const PhotoStitcher::Result result = stitcher.stitch(photos.pointers);
    QVERIFY2(result.outcome == StitchJob::Outcome::Ok, qPrintable(result.errorText));
    QCOMPARE(result.fates,
             (QVector<Fate>{Fate::Joined, Fate::Joined, Fate::Joined, Fate::Copy, Fate::Copy}));
    QCOMPARE(result.copyOf, (QVector<int>{-1, -1, -1, 1, 0}));
    QVERIFY(!result.onlyCopies());

    const QVector<const QImage *> same(6, photos.pointers[2]);
    const PhotoStitcher::Result none = stitcher.stitch(same);
    QCOMPARE(none.outcome, StitchJob::Outcome::NeedMoreImages);
    QVERIFY(none.onlyCopies());
    QCOMPARE(none.fates.count(Fate::Copy), 5);
}

// Only the same pixels make a copy: one pixel changed where no fingerprint looks, or
// the same pixels in another colour space, is another photo.
void TestPhotoStitcher::nearCopiesAreNoCopies()
{
    const Photos photos = loadSet("hill");
    const QImage &photo = *photos.pointers[0];
    QImage touched = photo.copy();
    touched.setPixel(5, 1, touched.pixel(5, 1) ^ 0x010101);
    QImage otherSpace = photo.copy();
    otherSpace.setColorSpace(QColorSpace::DisplayP3);
    const QImage same = photo.copy();
    QCOMPARE(DuplicatePhotos::originals({&photo, &touched, &otherSpace, nullptr, &same}),
             (QVector<int>{-1, -1, -1, -1, 0}));
}

void TestPhotoStitcher::cancelAtEveryStage_data()
{
    QTest::addColumn<StitchProgress::Stage>("stage");

    QTest::newRow("features") << StitchProgress::Stage::Features;
    QTest::newRow("matching") << StitchProgress::Stage::Matching;
    QTest::newRow("estimating") << StitchProgress::Stage::Estimating;
    QTest::newRow("seams") << StitchProgress::Stage::Seams;
    QTest::newRow("blending") << StitchProgress::Stage::Blending;
}

// The flag set while a stage runs stops the stitch before the next stage begins,
// and the same stitcher then stitches normally.
void TestPhotoStitcher::cancelAtEveryStage()
{
    QFETCH(StitchProgress::Stage, stage);

    const Photos photos = loadSet("pier");
    std::atomic_bool cancel{false};
    std::vector<StitchProgress::Stage> seen;
    PhotoStitcher stitcher("spherical");
    stitcher.setCancelFlag(&cancel);
    stitcher.setStageHandler([&](const StitchProgress::Report &report) {
        if (seen.empty() || seen.back() != report.stage)
            seen.push_back(report.stage);
        if (report.stage == stage)
            cancel = true;
    });
    const PhotoStitcher::Result cancelled = stitcher.stitch(photos.pointers);
    QVERIFY(cancelled.outcome == StitchJob::Outcome::Cancelled);
    QVERIFY(cancelled.panorama.isNull());
    QVERIFY(std::find(seen.begin(), seen.end(), stage) != seen.end());
    // Nothing after the cancelled stage started (Finishing is the job's last word).
    const auto at = std::find(seen.begin(), seen.end(), stage);
    for (auto it = at + 1; it != seen.end(); ++it)
        QVERIFY(*it == StitchProgress::Stage::Finishing);

    cancel = false;
    stitcher.setStageHandler(nullptr);
    const PhotoStitcher::Result again = stitcher.stitch(photos.pointers);
    QVERIFY(again.outcome == StitchJob::Outcome::Ok);
    QCOMPARE(again.joined(), 3);
}

QTEST_GUILESS_MAIN(TestPhotoStitcher)
#include "tst_photostitcher.moc"
