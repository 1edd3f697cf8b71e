// The live preview: small copies within the memory bound, a frame that fits the
// view, the same geometry as the full render, and a drag that keeps what was
// under the pointer under it.

#include "realsets.h"
#include "stitching/model/orientationedits.h"
#include "stitching/photostitcher.h"
#include "stitching/preview/panoramapreview.h"
#include "stitching/preview/previewrenderer.h"

#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

struct Stitched
{
    RealSet photos;
    PhotoStitcher::Result result;
};

Stitched stitchSet(const QString &set)
{
    Stitched stitched;
    stitched.photos = RealSet::load(set);
    stitched.result = PhotoStitcher("spherical").stitch(stitched.photos.pointers);
    return stitched;
}

QImage grey(const QImage &image)
{
    return image.convertToFormat(QImage::Format_Grayscale8);
}

} // namespace

class TestPreview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void copiesStayWithinTheBudget();
    void fitsTheView_data();
    void fitsTheView();
    void agreesWithTheFullRender_data();
    void agreesWithTheFullRender();
    void dragKeepsThePointOnThePointer();
    void rendererDrawsOnlyTheLatestRequest();
    void rendererDropsAPreviewGivenUp();

private:
    Stitched weir;
};

void TestPreview::initTestCase()
{
    weir = stitchSet("weir");
    QVERIFY(weir.result.outcome == StitchJob::Outcome::Ok);
}

void TestPreview::copiesStayWithinTheBudget()
{
    const PanoramaPreview preview(weir.result.document);
    QVERIFY(!preview.isNull());
    QVERIFY(preview.memoryBytes() <= PanoramaPreview::kDefaultBudget);
    const qint64 small = 2 * 1024 * 1024;
    const PanoramaPreview tight(weir.result.document, small);
    QVERIFY(tight.memoryBytes() <= small);
    QVERIFY(tight.memoryBytes() > small / 2);
}

void TestPreview::fitsTheView_data()
{
    QTest::addColumn<QString>("surface");
    QTest::addColumn<int>("turns");
    QTest::addColumn<QSize>("view");

    QTest::newRow("spherical, wide view") << "spherical" << 0 << QSize(1600, 1000);
    QTest::newRow("spherical, turned, narrow view") << "spherical" << 1 << QSize(300, 900);
    QTest::newRow("panini") << "panini" << 0 << QSize(800, 800);
    QTest::newRow("stereographic") << "stereographic" << 2 << QSize(640, 480);
}

// The whole panorama, as large as the view allows: within it, touching two sides.
void TestPreview::fitsTheView()
{
    QFETCH(QString, surface);
    QFETCH(int, turns);
    QFETCH(QSize, view);

    const PanoramaPreview preview(weir.result.document);
    PanoramaProjection projection = weir.result.document.projection;
    projection.surface = surface;
    projection.quarterTurns = turns;
    const PanoramaPreview::Frame frame = preview.render(projection, view);
    const QSize size = frame.image.size();
    QCOMPARE(size, QSize(frame.geometry.size().width, frame.geometry.size().height));
    QVERIFY2(size.width() <= view.width() + 1 && size.height() <= view.height() + 1,
             qPrintable(QString("%1 x %2").arg(size.width()).arg(size.height())));
    QVERIFY(size.width() >= view.width() - 4 || size.height() >= view.height() - 4);
    if (turns % 2 == 1)
        QVERIFY(size.height() > size.width());
}

void TestPreview::agreesWithTheFullRender_data()
{
    QTest::addColumn<QString>("surface");
    QTest::addColumn<double>("yaw");

    QTest::newRow("spherical, as stitched") << "spherical" << 0.0;
    QTest::newRow("cylindrical, yawed") << "cylindrical" << 10.0;
    QTest::newRow("panini") << "panini" << 0.0;
}

// At the preview's scale the full renderer draws the same picture: the same
// canvas to a pixel or two, the same coverage, and pixels that differ only where
// the seams and bands of the full render blend otherwise than the feathering.
void TestPreview::agreesWithTheFullRender()
{
    QFETCH(QString, surface);
    QFETCH(double, yaw);

    PanoramaDocument document = weir.result.document;
    document.projection.surface = surface;
    document.projection.yaw = yaw;
    const PanoramaPreview preview(document);
    const PanoramaPreview::Frame frame = preview.render(document.projection, QSize(800, 600));
    const double scale = frame.geometry.surfaceScale() /
                         (document.alignment.panoramaFocal / document.alignment.workScale);
    const PhotoStitcher::Result full = PhotoStitcher("spherical").render(document, scale);
    QVERIFY(full.outcome == StitchJob::Outcome::Ok);
    // The preview's canvas is found on small copies of the photos: a pixel or two
    // off the full render's, which its geometry knows.
    const cv::Point offset =
        PanoramaGeometry(document.alignment, document.projection, scale).canvas().tl() -
        frame.geometry.canvas().tl();
    QVERIFY(std::abs(offset.x) <= 3 && std::abs(offset.y) <= 3);
    QVERIFY(std::abs(full.panorama.width() - frame.image.width()) <= 6);
    QVERIFY(std::abs(full.panorama.height() - frame.image.height()) <= 6);

    const QImage a = grey(frame.image), b = grey(full.panorama);
    const int w = a.width(), h = a.height();
    double difference = 0;
    int compared = 0, coveredByOneOnly = 0;
    for (int y = 4; y < h - 4; ++y) {
        for (int x = 4; x < w - 4; ++x) {
            const QPoint there(x - offset.x, y - offset.y);
            if (!b.rect().contains(there))
                continue;
            const bool inFull = full.mask.constScanLine(there.y())[there.x()] != 0;
            const bool inPreview = a.constScanLine(y)[x] != 0;
            if (inFull != inPreview)
                ++coveredByOneOnly;
            if (inFull && inPreview) {
                difference += std::abs(int(a.constScanLine(y)[x]) -
                                       int(b.constScanLine(there.y())[there.x()]));
                ++compared;
            }
        }
    }
    QVERIFY(compared > w * h / 3);
    QVERIFY2(coveredByOneOnly < w * h / 50, qPrintable(QString::number(coveredByOneOnly)));
    QVERIFY2(difference / compared < 8, qPrintable(QString::number(difference / compared)));
}

// A drag step drawn in the frame it started in: what was under the pointer is
// under it afterwards.
void TestPreview::dragKeepsThePointOnThePointer()
{
    const PanoramaPreview preview(weir.result.document);
    const PanoramaPreview::Frame before =
        preview.render(weir.result.document.projection, QSize(1000, 600));
    const QPoint from(before.image.width() / 2, before.image.height() / 2);
    const QPoint to = from + QPoint(-70, 25);
    const PanoramaProjection moved = OrientationEdits::dragged(
        before.geometry, cv::Point2d(from.x(), from.y()), cv::Point2d(to.x(), to.y()));
    QVERIFY(moved != weir.result.document.projection);
    const PanoramaPreview::Frame after = preview.render(before.geometry.reprojected(moved));
    QCOMPARE(after.image.size(), before.image.size());
    const QImage a = grey(before.image), b = grey(after.image);
    double difference = 0;
    for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -6; dx <= 6; ++dx)
            difference += std::abs(int(a.pixelColor(from.x() + dx, from.y() + dy).red()) -
                                   int(b.pixelColor(to.x() + dx, to.y() + dy).red()));
    QVERIFY2(difference / 169 < 6, qPrintable(QString::number(difference / 169)));
}

// Requests made faster than frames are drawn: the ones still waiting when a
// newer comes are never drawn, the frames arrive in order, and the last is the
// last request's, the same as a drawing on the spot.
void TestPreview::rendererDrawsOnlyTheLatestRequest()
{
    auto preview = std::make_shared<const PanoramaPreview>(weir.result.document);
    PreviewRenderer renderer;
    renderer.setPreview(preview);
    QVector<double> yaws;
    PanoramaPreview::Frame last;
    connect(&renderer, &PreviewRenderer::frameReady, this,
            [&](const PanoramaPreview::Frame &frame) {
                yaws << frame.geometry.projection().yaw;
                last = frame;
            });
    PanoramaProjection projection = weir.result.document.projection;
    const QSize view(1600, 1000);
    const int requests = 30;
    for (int i = 1; i <= requests; ++i) {
        projection.yaw = i;
        renderer.requestFit(projection, view);
    }
    QVERIFY(!renderer.idle());
    QTRY_VERIFY_WITH_TIMEOUT(renderer.idle(), 60000);
    QVERIFY2(yaws.size() < requests, qPrintable(QString::number(yaws.size())));
    QCOMPARE(renderer.skippedCount(), requests - yaws.size());
    QVERIFY(std::is_sorted(yaws.begin(), yaws.end()));
    QCOMPARE(yaws.last(), double(requests));
    QVERIFY(last.image == preview->render(projection, view).image);
}

// A frame asked of a preview given up is not handed over, even when it is being
// drawn at the time; the new preview's frames are.
void TestPreview::rendererDropsAPreviewGivenUp()
{
    PreviewRenderer renderer;
    QVector<double> yaws;
    connect(&renderer, &PreviewRenderer::frameReady, this,
            [&](const PanoramaPreview::Frame &frame) { yaws << frame.geometry.projection().yaw; });
    PanoramaProjection projection = weir.result.document.projection;
    renderer.setPreview(std::make_shared<const PanoramaPreview>(weir.result.document));
    projection.yaw = 11;
    renderer.requestFit(projection, QSize(1600, 1000));
    renderer.setPreview(std::make_shared<const PanoramaPreview>(weir.result.document));
    projection.yaw = 22;
    renderer.requestFit(projection, QSize(1600, 1000));
    QTRY_VERIFY_WITH_TIMEOUT(renderer.idle(), 60000);
    // Whatever was still on its way is delivered by now.
    QTest::qWait(50);
    QCOMPARE(yaws, QVector<double>{22});

    renderer.setPreview(nullptr);
    renderer.requestFit(projection, QSize(1600, 1000));
    QVERIFY(renderer.idle());
}

QTEST_GUILESS_MAIN(TestPreview)
#include "tst_preview.moc"
