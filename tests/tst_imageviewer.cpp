// The image viewer: zoom limits, centring, coordinate conversions and painting.

#include "shell/startup.h"
#include "view/imageviewer.h"
#include "viewhelpers.h"

#include <QApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

// The image drawn the plain way: the whole image through a translated and scaled painter.
QImage wholeImageDrawing(const QImage &image, const QSize &canvas, const QPoint &origin, float zoom)
{
    // The reference the viewer's painting is compared with. No smoothing hint is set, so scaling
    // picks single source pixels instead of blending them.
    QImage drawing(canvas, QImage::Format_ARGB32_Premultiplied);
    drawing.fill(Qt::transparent);
    QPainter painter(&drawing);
    // Translating before scaling keeps the origin in canvas pixels: image point (x, y) lands at
    // origin + zoom * (x, y). In the other order the origin would be scaled too.
    painter.translate(origin);
    painter.scale(zoom, zoom);
    painter.drawImage(0, 0, image);
    return drawing;
}

// The viewer's pixels as a plain image, painted in one full paint event.
QImage grabbed(QWidget *widget)
{
    // Works on a widget that was never shown. The common format matters because QImage's
    // comparison treats images of different formats as unequal.
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Each test builds its own viewer, so the tests share only the application-wide style sheet and
// resources set up in initTestCase.
class TestImageViewer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void zoomIsClampedAndAnnounced_data();
    void zoomIsClampedAndAnnounced();
    void lowestZoomFollowsTheImage_data();
    void lowestZoomFollowsTheImage();
    void sameZoomIsAnnouncedAgain();
    void zoomWithoutImageIsRefused();
    void minimumSizeFollowsScaledImage();
    void viewerFillsItsParent();
    void imageAndZoomSurviveSetImage();

    void mapFromImage_data();
    void mapFromImage();
    void mapToImage_data();
    void mapToImage();
    void rectanglesMapCornerByCorner();
    void noImageMapsToOrigin();

    void backgroundIsTheStyledTexture();
    void workedExampleIsPaintedUnsmoothedInsideBlackFrame();
    void oddDifferenceIsPaintedAtTruncatedOffset();
    void frameIsDrawnWhenCentredOnOneAxisOnly();
    void noFrameWhenImageFillsTheViewer();
    void wholeImagePaintMatchesPlainScaledDrawing_data();
    void wholeImagePaintMatchesPlainScaledDrawing();
    void partialPaintMatchesFullPaint_data();
    void partialPaintMatchesFullPaint();
    void clearedImageLeavesOnlyTheBackground();
};

void TestImageViewer::initTestCase()
{
    // The resources must be registered for the texture test to open :/img/texture.jpg. The style
    // sheet is set on the application, so it reaches each viewer created later.
    Startup::registerResources();
    qApp->setStyleSheet(Startup::styleSheet());
}

void TestImageViewer::zoomIsClampedAndAnnounced_data()
{
    QTest::addColumn<float>("requested");
    QTest::addColumn<float>("applied");

    // For a 40 x 30 image the range is 1/16 to 16. Rows sit on both limits and beyond them, so
    // both clamping and leaving a value alone are covered.
    QTest::newRow("far below the lowest") << 0.01f << 0.0625f;
    QTest::newRow("just below the lowest") << 0.0624f << 0.0625f;
    QTest::newRow("the lowest") << 0.0625f << 0.0625f;
    QTest::newRow("normal") << 1.0f << 1.0f;
    QTest::newRow("between") << 2.37f << 2.37f;
    QTest::newRow("the highest") << 16.0f << 16.0f;
    QTest::newRow("far above the highest") << 40.0f << 16.0f;
}

void TestImageViewer::lowestZoomFollowsTheImage_data()
{
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<float>("lowest");

    QTest::newRow("small") << QSize(40, 30) << 0.0625f;
    // The boundary case: 3200 * 0.0625 is exactly 200, so the usual limit still holds. Above that
    // it becomes 200 divided by the longer side, as in 200 / 20000 = 0.01 and 200 / 40000 = 0.005.
    QTest::newRow("3200 wide") << QSize(3200, 100) << 0.0625f;
    // Larger ones go down until their longer side is 200 pixels.
    QTest::newRow("360-degree panorama") << QSize(20000, 2000) << 0.01f;
    QTest::newRow("tall strip") << QSize(500, 40000) << 0.005f;
}

// Any image can be shown whole in a window: the lowest zoom leaves its longer side
// 200 pixels long where 1/16 would leave more.
void TestImageViewer::lowestZoomFollowsTheImage()
{
    QFETCH(QSize, imageSize);
    QFETCH(float, lowest);

    ImageViewer viewer(nullptr);
    QCOMPARE(viewer.lowestZoom(), ImageViewer::minZoom);
    // The viewer is handed a heap image that the test does not delete. Its pixels are left unset,
    // as only the size matters here.
    viewer.setImage(new QImage(imageSize, QImage::Format_RGB32));
    QCOMPARE(viewer.lowestZoom(), lowest);
    // Below the lowest zoom of each row, so the result is the limit itself.
    viewer.setZoomFactor(0.0001f);
    QCOMPARE(viewer.zoomFactor(), lowest);
}

// The signal must carry the zoom applied, not the one asked for: a request for 40 is announced as
// 16.
void TestImageViewer::zoomIsClampedAndAnnounced()
{
    QFETCH(float, requested);
    QFETCH(float, applied);

    ImageViewer viewer(nullptr);
    viewer.setImage(new QImage(patternImage(40, 30)));
    // Attached after setImage, so only what setZoomFactor emits is counted.
    QSignalSpy spy(&viewer, &ImageViewer::zoomFactorChanged);
    viewer.setZoomFactor(requested);

    QCOMPARE(viewer.zoomFactor(), applied);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toFloat(), applied);
}

// setZoomFactor announces even an unchanged value, so a listener can count on one signal per call
// while an image is set.
void TestImageViewer::sameZoomIsAnnouncedAgain()
{
    ImageViewer viewer(nullptr);
    viewer.setImage(new QImage(patternImage(40, 30)));
    QSignalSpy spy(&viewer, &ImageViewer::zoomFactorChanged);
    viewer.setZoomFactor(2.0f);
    viewer.setZoomFactor(2.0f);
    QCOMPARE(spy.count(), 2);
}

// Without an image the zoom stays at 1 and nothing is announced, but the call still has an effect:
// the viewer shrinks from 300 x 200 to 0 x 0.
void TestImageViewer::zoomWithoutImageIsRefused()
{
    ImageViewer viewer(nullptr);
    viewer.resize(300, 200);
    QSignalSpy spy(&viewer, &ImageViewer::zoomFactorChanged);
    viewer.setZoomFactor(2.0f);

    QCOMPARE(viewer.zoomFactor(), 1.0f);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(viewer.minimumSize(), QSize(0, 0));
    QCOMPARE(viewer.size(), QSize(0, 0));
}

void TestImageViewer::minimumSizeFollowsScaledImage()
{
    ImageViewer viewer(nullptr);
    viewer.setImage(new QImage(patternImage(1001, 333)));
    viewer.setZoomFactor(0.3f);
    // 300.3 x 99.9, each side truncated.
    QCOMPARE(viewer.minimumSize(), QSize(300, 99));
    viewer.setZoomFactor(3.0f);
    QCOMPARE(viewer.minimumSize(), QSize(3003, 999));
    // With no parent to fill, the viewer is exactly as large as the scaled image.
    QCOMPARE(viewer.size(), QSize(3003, 999));
}

// Each axis takes the larger of the parent and the scaled image. At 0.5 the image is 500 x 50 and
// the parent's 800 x 600 wins on both; at 2 it is 2000 x 200, so the width comes from the image
// and the height from the parent.
void TestImageViewer::viewerFillsItsParent()
{
    QWidget parent;
    parent.resize(800, 600);
    // Deleted by its parent, which lives on the stack.
    auto *viewer = new ImageViewer(&parent);
    viewer->setImage(new QImage(patternImage(1000, 100)));

    viewer->setZoomFactor(0.5f);
    QCOMPARE(viewer->size(), QSize(800, 600));
    viewer->setZoomFactor(2.0f);
    QCOMPARE(viewer->size(), QSize(2000, 600));
}

// Replacing the image changes neither the zoom nor the minimum size. The minimum stays at 400 x
// 200 although the new image at zoom 4 measures 80 x 40; it is setZoomFactor that works out the
// size.
void TestImageViewer::imageAndZoomSurviveSetImage()
{
    ImageViewer viewer(nullptr);
    viewer.setImage(new QImage(patternImage(100, 50)));
    viewer.setZoomFactor(4.0f);
    const QSize minimum = viewer.minimumSize();

    auto *replacement = new QImage(patternImage(20, 10));
    viewer.setImage(replacement);
    // Compares pointers: the viewer keeps the very object it was given, not a copy.
    QCOMPARE(viewer.image(), replacement);
    QCOMPARE(viewer.zoomFactor(), 4.0f);
    QCOMPARE(viewer.minimumSize(), minimum);
}

// The expected point is pixel * zoom plus the centring offset, rounded up. In the worked example
// the image shows as 500 x 250 in 800 x 600, so the offset is (150, 175), and pixel (999, 499)
// gives 649.5 and 424.5, hence (650, 425).
void TestImageViewer::mapFromImage_data()
{
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<QSize>("viewerSize");
    QTest::addColumn<float>("zoom");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QPoint>("expected");

    const QSize worked(1000, 500);
    const QSize viewer(800, 600);
    QTest::newRow("worked example, first pixel")
        << worked << viewer << 0.5f << QPoint(0, 0) << QPoint(150, 175);
    QTest::newRow("worked example, last pixel rounds up")
        << worked << viewer << 0.5f << QPoint(999, 499) << QPoint(650, 425);
    QTest::newRow("worked example, whole product unchanged")
        << worked << viewer << 0.5f << QPoint(100, 50) << QPoint(200, 200);
    // 801 - 500 leaves 301: a half-pixel offset that the conversion keeps.
    QTest::newRow("odd difference")
        << QSize(500, 600) << QSize(801, 600) << 1.0f << QPoint(0, 0) << QPoint(151, 0);
    // The height of 900 exceeds the viewer, so only x gets an offset: (800 - 400) / 2 = 200.
    QTest::newRow("centred horizontally only")
        << QSize(400, 900) << QSize(800, 600) << 1.0f << QPoint(10, 10) << QPoint(210, 10);
    QTest::newRow("larger than the viewer")
        << QSize(1000, 500) << QSize(800, 600) << 2.0f << QPoint(10, 7) << QPoint(20, 14);
    // 7 * 0.3 = 2.1 goes up to 3, while 10 * 0.3 must stay 3: the float error in 0.3 may not push
    // a whole product up to 4.
    QTest::newRow("fraction rounds up")
        << QSize(5000, 5000) << QSize(800, 600) << 0.3f << QPoint(7, 10) << QPoint(3, 3);
}

void TestImageViewer::mapFromImage()
{
    QFETCH(QSize, imageSize);
    QFETCH(QSize, viewerSize);
    QFETCH(float, zoom);
    QFETCH(QPoint, pixel);
    QFETCH(QPoint, expected);

    ImageViewer viewer(nullptr);
    viewer.setImage(new QImage(imageSize, QImage::Format_RGB32));
    viewer.setZoomFactor(zoom);
    // Resized last because setting the zoom changes the viewer's size as well. The minimum size
    // still applies, so where the scaled image is larger than viewerSize the viewer stays larger.
    viewer.resize(viewerSize);
    QCOMPARE(viewer.mapFromImage(pixel), expected);
}

// The reverse conversion takes off the offset, divides by the zoom, truncates and clamps to the
// image. For (201, 200) in the worked example that is 51 / 0.5 = 102 and 25 / 0.5 = 50.
void TestImageViewer::mapToImage_data()
{
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<QSize>("viewerSize");
    QTest::addColumn<float>("zoom");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QPoint>("expected");

    const QSize worked(1000, 500);
    const QSize viewer(800, 600);
    // 500 / 0.5 = 1000 and 250 / 0.5 = 500 are each one past the last pixel. The clamp is what
    // brings the point that mapFromImage gives for (999, 499) back to that pixel.
    QTest::newRow("worked example, past the end is clamped")
        << worked << viewer << 0.5f << QPoint(650, 425) << QPoint(999, 499);
    QTest::newRow("worked example, before the start is clamped")
        << worked << viewer << 0.5f << QPoint(100, 100) << QPoint(0, 0);
    QTest::newRow("worked example, inside")
        << worked << viewer << 0.5f << QPoint(201, 200) << QPoint(102, 50);
    QTest::newRow("worked example, far right and below")
        << worked << viewer << 0.5f << QPoint(790, 590) << QPoint(999, 499);
    // The offset is 150.5, so x = 151 lies half a pixel inside the image and truncates to column
    // 0.
    QTest::newRow("half-pixel offset truncates")
        << QSize(500, 600) << QSize(801, 600) << 1.0f << QPoint(151, 3) << QPoint(0, 3);
    QTest::newRow("magnified, truncated")
        << QSize(1000, 500) << QSize(800, 600) << 2.0f << QPoint(21, 15) << QPoint(10, 7);
    // 301 / 0.3 is 1003.3 and 4 / 0.3 is 13.3; the image is larger than the viewer, so no offset
    // is involved.
    QTest::newRow("reduced") << QSize(5000, 5000) << QSize(800, 600) << 0.3f << QPoint(301, 4)
                             << QPoint(1003, 13);
}

void TestImageViewer::mapToImage()
{
    QFETCH(QSize, imageSize);
    QFETCH(QSize, viewerSize);
    QFETCH(float, zoom);
    QFETCH(QPoint, point);
    QFETCH(QPoint, expected);

    ImageViewer viewer(nullptr);
    viewer.setImage(new QImage(imageSize, QImage::Format_RGB32));
    viewer.setZoomFactor(zoom);
    viewer.resize(viewerSize);
    QCOMPARE(viewer.mapToImage(point), expected);
}

// The top-left and bottom-right corners are converted separately, each with the rounding or
// clamping of a single point. QRect's bottom-right is the last pixel inside, so QRect(0, 0, 1000,
// 500) is mapped through (999, 499), not (1000, 500).
void TestImageViewer::rectanglesMapCornerByCorner()
{
    ImageViewer viewer(nullptr);
    viewer.setImage(new QImage(1000, 500, QImage::Format_RGB32));
    viewer.setZoomFactor(0.5f);
    viewer.resize(800, 600);

    QCOMPARE(viewer.mapFromImage(QRect(0, 0, 1000, 500)),
             QRect(QPoint(150, 175), QPoint(650, 425)));
    QCOMPARE(viewer.mapToImage(QRect(QPoint(201, 200), QPoint(400, 300))),
             QRect(QPoint(102, 50), QPoint(500, 250)));
    // The corners fall outside the image on both sides, at (-100, -50) and (1100, 570) before
    // clamping, so the result is the whole image.
    QCOMPARE(viewer.mapToImage(QRect(QPoint(100, 150), QPoint(700, 460))),
             QRect(QPoint(0, 0), QPoint(999, 499)));
}

// Both conversions return the origin whatever the point, so a caller cannot tell this from a real
// hit on pixel (0, 0) without checking for an image.
void TestImageViewer::noImageMapsToOrigin()
{
    ImageViewer viewer(nullptr);
    viewer.resize(800, 600);
    QCOMPARE(viewer.mapFromImage(QPoint(10, 20)), QPoint(0, 0));
    QCOMPARE(viewer.mapToImage(QPoint(10, 20)), QPoint(0, 0));
}

void TestImageViewer::backgroundIsTheStyledTexture()
{
    ImageViewer viewer(nullptr);
    viewer.resize(300, 200);
    const QImage shown = grabbed(&viewer);
    const QImage texture = QImage(":/img/texture.jpg").convertToFormat(QImage::Format_RGB32);
    QVERIFY(!texture.isNull());

    // The texture is tiled from the top-left corner.
    for (const QPoint &p : {QPoint(0, 0), QPoint(13, 71), QPoint(299, 199), QPoint(150, 3)}) {
        // The remainder gives the place within one tile, which holds for a texture of any size,
        // larger or smaller than the viewer.
        const QPoint inTexture(p.x() % texture.width(), p.y() % texture.height());
        QCOMPARE(shown.pixel(p), texture.pixel(inTexture));
    }
}

void TestImageViewer::workedExampleIsPaintedUnsmoothedInsideBlackFrame()
{
    const QImage source = patternImage(1000, 500);
    ImageViewer viewer(nullptr);
    // The viewer gets its own copy, so source remains available for comparison.
    viewer.setImage(new QImage(source));
    viewer.setZoomFactor(0.5f);
    viewer.resize(800, 600);
    const QImage shown = grabbed(&viewer);

    // An empty viewer of the same size supplies the background expected outside the frame.
    ImageViewer empty(nullptr);
    empty.resize(800, 600);
    const QImage background = grabbed(&empty);

    // Every painted pixel is one source pixel of its 2 x 2 block, never a blend.
    for (int y = 175; y <= 424; y += 7) {
        for (int x = 150; x <= 649; x += 3) {
            // At zoom 0.5 a painted pixel stands for two source pixels each way: (153, 182) covers
            // the block starting at (6, 14). Any of the four is accepted, so the test does not fix
            // which one the painter picks.
            const QPoint block(2 * (x - 150), 2 * (y - 175));
            const QRgb pixel = shown.pixel(x, y);
            const bool fromBlock = pixel == source.pixel(block) ||
                                   pixel == source.pixel(block + QPoint(1, 0)) ||
                                   pixel == source.pixel(block + QPoint(0, 1)) ||
                                   pixel == source.pixel(block + QPoint(1, 1));
            QVERIFY2(fromBlock, qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
        }
    }

    // Frame: top-left (149, 174), 501 x 251, one pixel outside the image on every side.
    const QRgb black = qRgb(0, 0, 0);
    // The loops run to 650 and 425 inclusive because a one-pixel outline of a 501 x 251 rectangle
    // at (149, 174) has its far lines at 149 + 501 and 174 + 251.
    for (int x = 149; x <= 650; ++x) {
        QCOMPARE(shown.pixel(x, 174), black);
        QCOMPARE(shown.pixel(x, 425), black);
    }
    for (int y = 174; y <= 425; ++y) {
        QCOMPARE(shown.pixel(149, y), black);
        QCOMPARE(shown.pixel(650, y), black);
    }
    // Outside the frame only the background shows.
    for (const QPoint &p : {QPoint(148, 300), QPoint(651, 300), QPoint(400, 173), QPoint(400, 426),
                            QPoint(0, 0), QPoint(799, 599)})
        QCOMPARE(shown.pixel(p), background.pixel(p));
}

// Painting truncates the offset of 150.5 while mapFromImage rounds it up, so image column 0 is
// painted at 150 but mapped to 151. Both results are pinned by tests.
void TestImageViewer::oddDifferenceIsPaintedAtTruncatedOffset()
{
    const QImage source = patternImage(500, 600);
    ImageViewer viewer(nullptr);
    viewer.setImage(new QImage(source));
    viewer.setZoomFactor(1.0f);
    viewer.resize(801, 600);
    const QImage shown = grabbed(&viewer);

    // Offset 150.5 paints from x = 150, with the frame at 149.
    QCOMPARE(shown.pixel(150, 10), source.pixel(0, 10));
    // The last column, 150 + 499, must be intact: the truncated offset shifts the image without
    // cutting it.
    QCOMPARE(shown.pixel(649, 10), source.pixel(499, 10));
    QCOMPARE(shown.pixel(149, 10), qRgb(0, 0, 0));
}

void TestImageViewer::frameIsDrawnWhenCentredOnOneAxisOnly()
{
    const QImage source = patternImage(400, 900);
    ImageViewer viewer(nullptr);
    viewer.setImage(new QImage(source));
    viewer.setZoomFactor(1.0f);
    viewer.resize(800, 600);
    // The height stays at 900 despite the resize, because the scaled image sets the minimum size.
    QCOMPARE(viewer.size(), QSize(800, 900));
    const QImage shown = grabbed(&viewer);

    QCOMPARE(shown.pixel(200, 0), source.pixel(0, 0));
    QCOMPARE(shown.pixel(599, 899), source.pixel(399, 899));
    // The vertical offset is 0, so the frame's top and bottom lines lie outside the viewer and
    // only its sides, next to columns 200 and 599, can be seen.
    QCOMPARE(shown.pixel(199, 450), qRgb(0, 0, 0));
    QCOMPARE(shown.pixel(600, 450), qRgb(0, 0, 0));
}

void TestImageViewer::noFrameWhenImageFillsTheViewer()
{
    const QImage source = patternImage(300, 200);
    ImageViewer viewer(nullptr);
    viewer.setImage(new QImage(source));
    viewer.setZoomFactor(1.0f);
    viewer.resize(300, 200);
    const QImage shown = grabbed(&viewer);
    // Equality over the whole picture also shows that no edge pixel was overdrawn by a frame.
    QCOMPARE(shown, source);
}

// The zooms include ones at which source and painted pixels do not line up, where a different
// rounding in the viewer would pick other source pixels. 0.88 and 1.12 lie 0.12 either side of 1,
// and 0.1825 is 0.0625 + 0.12.
void TestImageViewer::wholeImagePaintMatchesPlainScaledDrawing_data()
{
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<QSize>("viewerSize");
    QTest::addColumn<float>("zoom");

    QTest::newRow("half") << QSize(1000, 500) << QSize(800, 600) << 0.5f;
    QTest::newRow("zoomed out step") << QSize(700, 450) << QSize(800, 600) << 0.88f;
    QTest::newRow("zoomed in step") << QSize(500, 400) << QSize(800, 600) << 1.12f;
    QTest::newRow("after the lowest") << QSize(3000, 1900) << QSize(800, 600) << 0.1825f;
    QTest::newRow("uneven reduction") << QSize(1333, 977) << QSize(640, 480) << 0.37f;
    QTest::newRow("uneven magnification") << QSize(97, 61) << QSize(800, 600) << 7.3f;
    QTest::newRow("highest") << QSize(45, 33) << QSize(800, 600) << 16.0f;
    QTest::newRow("lowest") << QSize(5000, 3000) << QSize(400, 300) << 0.0625f;
}

void TestImageViewer::wholeImagePaintMatchesPlainScaledDrawing()
{
    QFETCH(QSize, imageSize);
    QFETCH(QSize, viewerSize);
    QFETCH(float, zoom);

    const QImage source = patternImage(imageSize.width(), imageSize.height());
    ImageViewer viewer(nullptr);
    viewer.setImage(new QImage(source));
    viewer.setZoomFactor(zoom);
    viewer.resize(viewerSize);
    // The scaled image fits the viewer in each row, so both axes are centred. For the uneven
    // reduction it measures 493.21 x 361.49 in 640 x 480, which puts the start at (73, 59).
    const QImage shown = grabbed(&viewer);

    // The plain drawing starts at the truncated centring offset, or at 0 where the
    // scaled image fills the viewer.
    const QPoint start(qMax(0, int((viewer.width() - imageSize.width() * zoom) * 0.5f)),
                       qMax(0, int((viewer.height() - imageSize.height() * zoom) * 0.5f)));
    const QImage plain =
        wholeImageDrawing(source, viewer.size(), start, zoom).convertToFormat(QImage::Format_RGB32);
    // Inside the frame, where the plain drawing is not covered by it.
    const QRect inside =
        QRect(start, QSize(int(imageSize.width() * zoom), int(imageSize.height() * zoom)))
            .intersected(viewer.rect());
    // Guards against a comparison that covers nothing. The compared area has truncated sides, 493
    // x 361 in the uneven reduction, so a partly covered last column or row is left out.
    QVERIFY(!inside.isEmpty());
    QCOMPARE(shown.copy(inside), plain.copy(inside));
}

// Ten zooms with four cases each. The odd positions and sizes make the edges of the exposed area
// fall inside magnified source pixels, where a partial paint could start from the wrong place.
void TestImageViewer::partialPaintMatchesFullPaint_data()
{
    QTest::addColumn<float>("zoom");
    QTest::addColumn<QRegion>("exposed");
    QTest::addColumn<QPoint>("deviceShift");

    const QRegion strip(QRect(211, 0, 97, 600));
    const QRegion odd(QRect(37, 53, 311, 201));
    // Two separate rectangles, whose bounding box also takes in a large area that is not exposed.
    const QRegion twoParts = QRegion(QRect(5, 7, 120, 90)) + QRegion(QRect(401, 333, 177, 250));
    const float zooms[] = {0.0625f, 0.1825f, 0.37f, 0.5f, 0.88f, 1.0f, 1.12f, 2.5f, 7.3f, 16.0f};
    for (float zoom : zooms) {
        const QByteArray z = QByteArray::number(zoom);
        QTest::newRow(z + " strip") << zoom << strip << QPoint(0, 0);
        QTest::newRow(z + " odd rectangle") << zoom << odd << QPoint(0, 0);
        QTest::newRow(z + " two parts") << zoom << twoParts << QPoint(0, 0);
        // The negative shift moves the painting right and down on the canvas, so device and viewer
        // coordinates differ.
        QTest::newRow(z + " scrolled device") << zoom << odd << QPoint(-29, -17);
    }
}

void TestImageViewer::partialPaintMatchesFullPaint()
{
    QFETCH(float, zoom);
    QFETCH(QRegion, exposed);
    QFETCH(QPoint, deviceShift);

    ImageViewer viewer(nullptr);
    viewer.setImage(new QImage(patternImage(2600, 1213)));
    viewer.setZoomFactor(zoom);
    // From zoom 0.5 upwards the scaled 2600 x 1213 image exceeds this size on both axes and the
    // viewer stays larger. At 0.37 it becomes 962 x 600, which cuts the view below to 800 x 523.
    viewer.resize(800, 600);
    // What an 800 x 600 viewport shows of the viewer, scrolled in where it is larger.
    const QRect view = QRect(QPoint(123, 77), QSize(800, 600)).intersected(viewer.rect());
    const QPoint viewAt = view.topLeft();
    const QImage full = viewer.grab(view).toImage().convertToFormat(QImage::Format_RGB32);

    // Paint only the exposed region, onto a canvas that starts elsewhere, as a scrolled
    // window's backing store does.
    QImage canvas(full.size() + QSize(64, 64), QImage::Format_RGB32);
    // A colour to stand out: an exposed pixel that was not painted stays magenta and fails the
    // comparison. The 64 spare pixels each way leave room for the shift of 29 and 17.
    canvas.fill(Qt::magenta);
    // The rows give regions relative to the view, so they are moved into viewer coordinates and
    // cut to what the view shows.
    const QRegion region = exposed.translated(viewAt) & view;
    // The offset is where the region's top-left corner lands on the canvas. For the odd rectangle
    // at (37, 53) with the shift of (-29, -17) that is (66, 70).
    viewer.render(&canvas, region.boundingRect().topLeft() - viewAt - deviceShift, region,
                  QWidget::DrawChildren);

    // Each rectangle is compared by itself, since the canvas between two parts was not exposed and
    // need not match.
    for (const QRect &part : region) {
        const QRect inView = part.translated(-viewAt);
        QCOMPARE(canvas.copy(inView.translated(-deviceShift)), full.copy(inView));
    }
}

void TestImageViewer::clearedImageLeavesOnlyTheBackground()
{
    ImageViewer empty(nullptr);
    empty.resize(400, 300);
    const QImage background = grabbed(&empty);

    ImageViewer viewer(nullptr);
    viewer.setImage(new QImage(patternImage(200, 100)));
    viewer.setZoomFactor(1.0f);
    viewer.resize(400, 300);
    // Shows that the image was visible first; without this, the final comparison would also pass
    // for a viewer that paints no image at all.
    QVERIFY(grabbed(&viewer) != background);
    viewer.setImage(nullptr);
    QVERIFY(!viewer.image());
    // The images can only be equal if the sizes are too, so clearing the image must also leave the
    // viewer at 400 x 300.
    QCOMPARE(grabbed(&viewer), background);
}

// Widgets and qApp->setStyleSheet need the full QApplication that this macro creates.
QTEST_MAIN(TestImageViewer)
#include "tst_imageviewer.moc"
