// A panorama too large for memory, shown, cropped, saved and copied from its tiles:
// the viewer paints the panorama's own pixels, the window's commands do what they
// do on a panorama in memory, and its files in the cache go with it. Small tiled
// images with small tiles stand in for gigapixel ones.

#include "mainwindow/mainwindow.h"
#include "mainwindowtester.h"
#include "modaldriver.h"
#include "shell/startup.h"
#include "tiles/cachefolder.h"
#include "tiles/tiledimagebuilder.h"
#include "tiles/tiledimagereader.h"
#include "view/tilecache.h"
#include "view/tilepainter.h"
#include "viewhelpers.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QImageReader>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Small tiles give even a 1000 x 700 image many tiles and several levels.
constexpr int tile = 64;

// Writes the whole image as a single block without a mask, and returns null when any step fails.
// The default folder is the one cacheFiles() lists; tests that need no window pass their temporary
// folder instead.
std::shared_ptr<TiledImage> tiledOf(const QImage &image,
                                    const QString &folder = CacheFolder::path())
{
    TiledImageBuilder builder(image.size(), folder, tile);
    if (!builder.setColorSpace(image.colorSpace()) || !builder.write(QPoint(0, 0), image))
        return nullptr;
    return builder.finish();
}

// Until every tile the view asked for is in, and painted.
bool waitForTiles(ImageViewer *viewer)
{
    // Events and a repaint come before the first look at tilesPending(): a zero from before the
    // view has asked for its tiles would end the wait too early. After 20 seconds it gives up and
    // returns false.
    QElapsedTimer clock;
    clock.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        viewer->repaint();
        QApplication::processEvents();
    } while (viewer->tilesPending() > 0 && clock.elapsed() < 20000);
    // Tiles that came in with the last round of events still have to be painted.
    viewer->repaint();
    return viewer->tilesPending() == 0;
}

QStringList cacheFiles()
{
    return QDir(CacheFolder::path()).entryList(QDir::Files | QDir::Hidden);
}

QImage rgb(const QImage &image)
{
    // Files and the clipboard may return another pixel format, and images of different formats are
    // never equal.
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Each test gets two fresh windows. Tests that compare show the same picture in both, tiled in one
// and in memory in the other, run the same commands and expect the same result.
class TestTiledView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showsThePanoramasPixels_data();
    void showsThePanoramasPixels();
    void aCoarserLevelStandsInUntilTheTilesAreIn();
    void keepsTheTilesItReadsWithinItsBudget();
    void commandsDoWhatTheyDoInMemory();
    void savedCropEqualsTheInMemoryOne_data();
    void savedCropEqualsTheInMemoryOne();
    void metadataTravels_data();
    void metadataTravels();
    void jpegAboveItsLimitIsRefused_data();
    void jpegAboveItsLimitIsRefused();
    void copiesWhatTheClipboardCanTake();
    void cacheFilesGoWithThePanorama();

private:
    void show(MainWindow *window, const QImage &image, bool tiled);
    bool saveAs(MainWindow *window);

    // Both windows are made in init() and destroyed in cleanup(). A test that destroys one earlier
    // must set its pointer to null.
    MainWindow *tiledWindow = nullptr;
    MainWindow *memoryWindow = nullptr;
    // A driver without queued answers, alive from init() to cleanup(). Tests that expect a dialog
    // put a scripted one of their own beside it.
    std::unique_ptr<ModalDriver> unscripted;
    // What the replaced file dialog returns. It is read when the dialog is asked for, so a test
    // sets it just before saving.
    QString fileAnswer;
    // The filter the replaced dialog reports as selected; when empty, the caller's choice is left
    // as it is.
    QString filterAnswer;
    std::unique_ptr<QTemporaryDir> dir;
};

void TestTiledView::initTestCase()
{
    // Runs once, before the first window is made, so that all windows find the same resources,
    // names and style.
    Startup::registerResources();
    QCoreApplication::setApplicationName("Lumivane");
    QCoreApplication::setOrganizationName("Quendrik");
    qApp->setStyleSheet(Startup::styleSheet());
}

void TestTiledView::init()
{
    dir = std::make_unique<QTemporaryDir>();
    unscripted = std::make_unique<ModalDriver>();
    // The loop goes over the addresses of the two members, so that the new windows are stored in
    // them.
    for (MainWindow **window : {&tiledWindow, &memoryWindow}) {
        *window = new MainWindow;
        (*window)->resize(900, 700);
        (*window)->show();
        // Painting and the visible region mean something only once the window is on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(*window));
        // Saving asks this function for a name, so no file dialog opens. It captures this and
        // reads the two answers at each call.
        MainWindowTester(*window).saveFileNameProvider() = [this](QWidget *, const QString &,
                                                                  const QString &, const QString &,
                                                                  QString *selected) {
            if (!filterAnswer.isEmpty())
                *selected = filterAnswer;
            return fileAnswer;
        };
    }
}

void TestTiledView::cleanup()
{
    for (MainWindow **window : {&tiledWindow, &memoryWindow}) {
        // An unsaved panorama would bring up a question on closing, and no answer is queued for
        // it.
        if (*window)
            (*window)->setWindowModified(false);
        MainWindowTester::destroy(*window);
        *window = nullptr;
    }
    // The driver goes after the windows, so it is still there while they close.
    unscripted.reset();
    fileAnswer.clear();
    filterAnswer.clear();
    // Checked after every test, once the windows are gone: a panorama that outlives its window
    // fails the test that made it.
    QCOMPARE(cacheFiles(), QStringList());
}

// What a stitch does with its result: in memory, or tiled in the cache folder.
void TestTiledView::show(MainWindow *window, const QImage &image, bool tiled)
{
    MainWindowTester t(window);
    if (tiled) {
        // This reference ends with the block. From then on only the window's side keeps the image,
        // which is what lets the tests see the files go when the window lets go.
        const auto tiledImage = tiledOf(image);
        QVERIFY(tiledImage);
        t.imageViewer()->setTiledPanorama(TiledPanorama(tiledImage));
    } else {
        t.imageViewer()->setImage(new QImage(image));
    }
    // The whole image is the crop at first, so a test that wants another sets it after show().
    t.cropRect() = image.rect();
    // Qt shows the modified mark in the place of [*], and setWindowModified() needs it in the
    // title.
    window->setWindowTitle(QStringLiteral("panorama[*]"));
    window->setWindowModified(true);
    t.updateActions();
    // Called by name through the meta object, as a menu command would be. A slot that no longer
    // exists makes the call return false and the test fail. Fitting the zoom gives both windows
    // the same start.
    QVERIFY(QMetaObject::invokeMethod(window, "zoomToFit"));
}

bool TestTiledView::saveAs(MainWindow *window)
{
    // Stays false if the slot can't be called, so that counts as not saved.
    bool saved = false;
    QMetaObject::invokeMethod(window, "saveAs", Q_RETURN_ARG(bool, saved));
    return saved;
}

void TestTiledView::showsThePanoramasPixels_data()
{
    QTest::addColumn<float>("zoom");
    QTest::addColumn<int>("level");
    QTest::addColumn<QPoint>("scroll");

    // Neither offset is a multiple of 64, so the view starts inside a tile: 333 is 5 tiles and 13
    // pixels, 211 is 3 tiles and 19 pixels.
    QTest::newRow("100 %, scrolled") << 1.0f << 0 << QPoint(333, 211);
    QTest::newRow("50 %, from the first reduced level") << 0.5f << 1 << QPoint(40, 17);
    QTest::newRow("25 %, centred in the window") << 0.25f << 2 << QPoint(0, 0);
}

// The view at each zoom that a level fits exactly shows that level's pixels, which
// at 100 % are the panorama's.
void TestTiledView::showsThePanoramasPixels()
{
    QFETCH(float, zoom);
    QFETCH(int, level);
    QFETCH(QPoint, scroll);

    const QImage image = patternImage(1000, 700);
    show(tiledWindow, image, true);
    MainWindowTester t(tiledWindow);
    ImageViewer *viewer = t.imageViewer();
    // Zoom first, then scroll: the zoom changes the range of the scroll bars, and a value outside
    // the range is cut to it.
    viewer->setZoomFactor(zoom);
    t.scrollArea()->horizontalScrollBar()->setValue(scroll.x());
    t.scrollArea()->verticalScrollBar()->setValue(scroll.y());
    QVERIFY(waitForTiles(viewer));
    // The tracker lies on top of the image and would be in the grabbed picture.
    t.rectTracker()->hide();

    TiledImageReader reader(viewer->tiledPanorama().image());
    const QImage expected =
        reader.read(level, QRect(QPoint(0, 0), reader.image().levelSize(level)));
    // Only the part of the viewer not cut off by the scroll area, in the viewer's own coordinates.
    const QRect visible = viewer->visibleRegion().boundingRect();
    const QImage shown = rgb(viewer->grab(visible).toImage());
    // Where the viewer paints the image (the centring offsets truncated): the
    // level's pixels from its corner on.
    const auto offset = [zoom](int widget, int image) {
        // At 25 % the image is 250 wide; in a viewer of 881 the rest halves to 315.5, which is cut
        // to 315. An image wider than the viewer would give a negative offset, and qMax makes that
        // 0.
        return int(qMax(0.0f, (float(widget) - float(image) * zoom) * 0.5f));
    };
    const QPoint corner(offset(viewer->width(), image.width()),
                        offset(viewer->height(), image.height()));
    const QRect imageArea = QRect(corner, expected.size()) & visible;
    // An empty area would let the comparison below pass without comparing a pixel.
    QVERIFY(!imageArea.isEmpty());
    // The same area in two coordinate systems: the grab starts at the visible corner, the level at
    // the image's corner. Scrolled to (333, 211) with the image at (0, 0), the first pixel of the
    // grab is pixel (333, 211) of the level.
    QCOMPARE(shown.copy(imageArea.translated(-visible.topLeft())),
             expected.copy(imageArea.translated(-corner)));
}

// Before any tile of the level in view is read, the coarsest level, read whole at
// once, is drawn scaled up in its place.
void TestTiledView::aCoarserLevelStandsInUntilTheTilesAreIn()
{
    const QImage image = patternImage(1000, 700);
    const auto tiled = tiledOf(image, dir->path());
    QVERIFY(tiled);
    TileCache cache(tiled, 1 << 20);
    // The widths go 1000, 500, 250, 125, 63, so this is level 4 and each of its pixels stands for
    // 16 x 16 of the panorama.
    const int top = tiled->levelCount() - 1;
    TiledImageReader reader(tiled);
    const QImage coarse = reader.read(top, QRect(QPoint(0, 0), tiled->levelSize(top)));

    QImage painted(300, 200, QImage::Format_RGB32);
    // A colour to make places the painter leaves out stand out.
    painted.fill(Qt::magenta);
    {
        QPainter painter(&painted);
        // The block ends the painter before the pixels are read.
        TilePainter(cache, TiledPanorama(tiled), 1.0f, QPoint(0, 0)).paint(painter, painted.rect());
    }
    const int scale = 1 << top;
    // Every seventh pixel is enough, and as 7 and 16 share no factor, the samples fall on all
    // positions within a coarse pixel.
    for (int y = 0; y < painted.height(); y += 7)
        for (int x = 0; x < painted.width(); x += 7) {
            // Each pixel is one of the coarse pixels around the one it lies in.
            bool near = false;
            // Scaling may pick the neighbour at an edge, so one pixel to each side is allowed, but
            // the colour must match exactly. Pixel (35, 20) lies in coarse pixel (2, 1), and
            // columns 1 to 3 of rows 0 to 2 will do.
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const QPoint at(x / scale + dx, y / scale + dy);
                    near = coarse.rect().contains(at) && coarse.pixel(at) == painted.pixel(x, y);
                }
            QVERIFY2(near, qPrintable(QStringLiteral("at %1, %2").arg(x).arg(y)));
        }
    // Painting draws what the cache has and leaves no reads waiting; tiles are asked for with
    // request().
    QCOMPARE(cache.pending(), 0);
}

void TestTiledView::keepsTheTilesItReadsWithinItsBudget()
{
    const auto tiled = tiledOf(patternImage(2000, 1500), dir->path());
    QVERIFY(tiled);
    // Room for 40 full tiles of 4 bytes a pixel, 655360 bytes.
    const qint64 budget = 40 * tile * tile * 4;
    TileCache cache(tiled, budget);
    QVector<TileCache::Key> all;
    // 32 columns by 24 rows make 768 tiles, far more than the budget holds. The order matters for
    // the checks at the end: the top left tile is asked for first, the bottom right one last.
    for (int row = 0; row * tile < 1500; ++row)
        for (int column = 0; column * tile < 2000; ++column)
            all.append({0, column, row});
    // The spy must be there before the request, or early arrivals would be missed.
    QSignalSpy arrived(&cache, &TileCache::tileArrived);
    cache.request(all);
    QTRY_COMPARE_WITH_TIMEOUT(cache.pending(), 0, 20000);
    // Every tile is reported once, even those dropped again to make room for later ones.
    QCOMPARE(arrived.count(), all.size());
    QVERIFY(cache.cachedBytes() <= budget);
    // The newest stay.
    QVERIFY(cache.tile(all.last()));
    // The oldest tile has made way.
    QVERIFY(!cache.tile(all.first()));
}

// Zoom, the crop rectangle, Crop and drag-to-pan land where they land in memory.
void TestTiledView::commandsDoWhatTheyDoInMemory()
{
    const QImage image = patternImage(1200, 500);
    show(tiledWindow, image, true);
    show(memoryWindow, image, false);
    // Everything the commands can change, in one list, so that a single comparison covers it.
    const auto state = [](MainWindow *window) {
        MainWindowTester t(window);
        return QVariantList{t.imageViewer()->zoomFactor(),
                            t.cropRect(),
                            t.rectTracker()->geometry(),
                            t.imageViewer()->imageSize(),
                            t.scrollArea()->horizontalScrollBar()->value(),
                            t.scrollArea()->verticalScrollBar()->value(),
                            t.zoomInAct()->isEnabled(),
                            t.zoomOutAct()->isEnabled()};
    };
    // Compared before any command, so a difference that show() brings is not blamed on the first
    // zoom.
    QCOMPARE(state(tiledWindow), state(memoryWindow));
    for (const char *command :
         {"zoomIn", "zoomIn", "zoomIn", "zoomIn", "zoomIn", "zoomOut", "normalSize"}) {
        // Both windows take each step before they are compared, so a failure shows up at the
        // command that caused it.
        QVERIFY(QMetaObject::invokeMethod(tiledWindow, command));
        QVERIFY(QMetaObject::invokeMethod(memoryWindow, command));
        QCOMPARE(state(tiledWindow), state(memoryWindow));
    }
    for (MainWindow *window : {tiledWindow, memoryWindow}) {
        MainWindowTester t(window);
        QWidget *viewport = t.scrollArea()->viewport();
        // A drag of 150 pixels to the left and 80 up, sent to the viewport of both windows.
        sendMouse(viewport, QEvent::MouseButtonPress, QPoint(400, 300), Qt::LeftButton,
                  Qt::LeftButton);
        // A move has no button of its own; the held one is in the second argument.
        sendMouse(viewport, QEvent::MouseMove, QPoint(250, 220), Qt::NoButton, Qt::LeftButton);
        sendMouse(viewport, QEvent::MouseButtonRelease, QPoint(250, 220), Qt::LeftButton,
                  Qt::NoButton);
        // A handle dragged, as the tracker reports it.
        t.rectTracker()->setGeometry(t.imageViewer()->mapFromImage(QRect(101, 53, 700, 300)));
        // The new rectangle must have reached the window before crop() uses it.
        QVERIFY(QMetaObject::invokeMethod(window, "rectChanged", Q_ARG(QRect, QRect())));
        QVERIFY(QMetaObject::invokeMethod(window, "crop"));
    }
    QCOMPARE(state(tiledWindow), state(memoryWindow));
    MainWindowTester t(tiledWindow);
    QVERIFY(waitForTiles(t.imageViewer()));
    // A crop of a tiled panorama is a frame on the same tiles, while the one in memory becomes a
    // smaller image. So the size to compare comes from the frame.
    const QRect frame = t.imageViewer()->tiledPanorama().frame();
    QCOMPARE(frame.size(), MainWindowTester(memoryWindow).imageViewer()->image()->size());
    // The region counts from the corner of the frame, not from that of the whole panorama, so it
    // starts at (0, 0).
    QCOMPARE(
        RegionSource::of(t.imageViewer()->tiledPanorama()).read(QRect(QPoint(0, 0), frame.size())),
        *MainWindowTester(memoryWindow).imageViewer()->image());
}

void TestTiledView::savedCropEqualsTheInMemoryOne_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("tolerance"); // largest difference from the in-memory save

    QTest::newRow("TIFF") << "crop.tif"
                          << "TIFF(*.tif *.tiff)" << 0;
    QTest::newRow("pyramidal TIFF") << "crop.tiff"
                                    << "Pyramidal TIFF (*.tif *.tiff)" << 0;
    QTest::newRow("PNG") << "crop.png"
                         << "PNG (*.png)" << 0;
    // JPEG loses detail, so this is the one row that allows a difference.
    QTest::newRow("JPEG") << "crop.jpg"
                          << "PNG (*.png)" << 40;
}

// A crop saved from the tiled panorama holds the pixels the same crop of the panorama
// in memory saves, with its colour profile.
void TestTiledView::savedCropEqualsTheInMemoryOne()
{
    QFETCH(QString, name);
    QFETCH(QString, filter);
    QFETCH(int, tolerance);

    QImage image = patternImage(900, 600);
    // This only labels the pixels with the profile; their values stay as they are.
    image.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
    // The crop starts and ends inside tiles: it takes in columns 1 to 9 and rows 0 to 5 of the
    // tiles of 64.
    const QRect crop(123, 45, 517, 333);
    QString saved[2];
    int i = 0;
    // The tiled window goes first, so saved[0] is its file and saved[1] the one from memory.
    for (MainWindow *window : {tiledWindow, memoryWindow}) {
        show(window, image, window == tiledWindow);
        // After show(), which sets the crop to the whole image.
        MainWindowTester(window).cropRect() = crop;
        // The leading 0 or 1 keeps the two files apart.
        saved[i] = dir->filePath(QString::number(i) + name);
        fileAnswer = saved[i++];
        filterAnswer = filter;
        QVERIFY(saveAs(window));
        // A successful save clears the modified mark.
        QVERIFY(!window->isWindowModified());
    }
    QImageReader tiledFile(saved[0]), memoryFile(saved[1]);
    const QImage fromTiled = tiledFile.read(), fromMemory = memoryFile.read();
    QCOMPARE(fromTiled.size(), crop.size());
    QCOMPARE(fromTiled.colorSpace(), image.colorSpace());
    if (tolerance == 0) {
        QCOMPARE(rgb(fromTiled), rgb(fromMemory));
        // Two equal files could still both be wrong, so the result is also compared with the
        // source.
        QCOMPARE(rgb(fromTiled), image.copy(crop));
    } else {
        // The grey values are compared with the source image here, not with the other file, at
        // every fifth pixel in both directions.
        for (int y = 0; y < crop.height(); y += 5)
            for (int x = 0; x < crop.width(); x += 5)
                QVERIFY(qAbs(qGray(fromTiled.pixel(x, y)) -
                             qGray(image.pixel(crop.x() + x, crop.y() + y))) <= tolerance);
    }
    if (filter.startsWith("Pyramidal")) {
        QVERIFY(tiledFile.imageCount() > 1 || QImageReader(saved[0]).jumpToImage(1));
        // Both ways of saving must write the same number of levels.
        QCOMPARE(QImageReader(saved[1]).imageCount(), QImageReader(saved[0]).imageCount());
    }
}

void TestTiledView::metadataTravels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("pyramid");
    QTest::newRow("TIFF") << "meta.tif" << false;
    // The same name as the row above: saveFile() is told about the pyramid by its own argument,
    // not by the name.
    QTest::newRow("pyramidal TIFF") << "meta.tif" << true;
    QTest::newRow("PNG") << "meta.png" << false;
    QTest::newRow("JPEG") << "meta.jpg" << false;
}

// The first photo's camera, lens and dates, and the program, as in any saved panorama.
void TestTiledView::metadataTravels()
{
    QFETCH(QString, name);
    QFETCH(bool, pyramid);
    show(tiledWindow, patternImage(300, 200), true);
    MainWindowTester t(tiledWindow);
    // A reference to the window's own data, so the values set here are the ones it saves.
    PhotoMetadata &metadata = t.resultMetadata();
    metadata.make = QStringLiteral("Quendrik");
    metadata.model = QStringLiteral("QX-1");
    metadata.lens = QStringLiteral("24-70 mm f/2.8");
    metadata.dateTaken = QStringLiteral("2024:05:06 07:08:09");
    // One second later than the date taken, so that a mix-up of the two would show.
    metadata.dateDigitized = QStringLiteral("2024:05:06 07:08:10");
    metadata.offsetTaken = QStringLiteral("+02:00");
    const QString file = dir->filePath(name);
    QVERIFY(t.saveFile(file, 85, pyramid));
    // Read back from the file itself, so the values must have been written into it.
    const PhotoMetadata read = PhotoMetadata::fromFile(file);
    QCOMPARE(read.make, metadata.make);
    QCOMPARE(read.model, metadata.model);
    QCOMPARE(read.lens, metadata.lens);
    QCOMPARE(read.dateTaken, metadata.dateTaken);
    QCOMPARE(read.dateDigitized, metadata.dateDigitized);
    QCOMPARE(read.offsetTaken, metadata.offsetTaken);
}

void TestTiledView::jpegAboveItsLimitIsRefused_data()
{
    QTest::addColumn<bool>("tiled");
    QTest::newRow("tiled") << true;
    QTest::newRow("in memory") << false;
}

// Refused before the quality is asked, naming the format that holds it.
void TestTiledView::jpegAboveItsLimitIsRefused()
{
    QFETCH(bool, tiled);
    MainWindow *window = tiled ? tiledWindow : memoryWindow;
    // One pixel over the limit in width and only 3 rows high, which keeps the image small.
    const QImage wide = patternImage(PanoramaExport::jpegSideLimit + 1, 3);
    show(window, wide, tiled);
    fileAnswer = dir->filePath("wide.jpg");
    filterAnswer = "JPEG (*.jpg *.jpeg)";
    ModalDriver driver;
    // The answer is queued first, as saveAs() returns only after the message is closed.
    driver.then(ModalDriver::click("OK"));
    QVERIFY(!saveAs(window));
    // Exactly one dialog was seen, so no question about the quality came before or after it.
    QCOMPARE(driver.classNames(), QStringList{"QMessageBox"});
    // Only the limit is formatted for the locale, with its group separators; width and height are
    // plain digits.
    QCOMPARE(driver.seen().first().text,
             MainWindow::tr("A JPEG file holds at most %1 pixels on a side, and this panorama is "
                            "%2 × %3 pixels. Save it as TIFF instead.")
                 .arg(QLocale().toString(PanoramaExport::jpegSideLimit))
                 .arg(wide.width())
                 .arg(wide.height()));
    // Nothing was written, not even an empty file. The tiles lie in the cache folder and do not
    // count here.
    QVERIFY(
        QDir(dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    // The panorama is still unsaved, and the window must still say so.
    QVERIFY(window->isWindowModified());
}

// What fits is copied from the tiles; what does not is refused with a word why.
void TestTiledView::copiesWhatTheClipboardCanTake()
{
    const QImage image = patternImage(400, 300);
    show(tiledWindow, image, true);
    MainWindowTester t(tiledWindow);
    t.cropRect() = QRect(10, 20, 200, 100);
    // Emptied first, so that an older picture can't pass for the copy.
    QGuiApplication::clipboard()->clear();
    QVERIFY(QMetaObject::invokeMethod(tiledWindow, "copyToClipboard"));
    QCOMPARE(rgb(QGuiApplication::clipboard()->image()), image.copy(10, 20, 200, 100));

    // The crop has 20000 pixels and the limit is one less. It is the crop that counts, and the
    // message names its size, not the 400 x 300 of the panorama.
    t.inMemoryPixelLimit() = 200 * 100 - 1;
    QGuiApplication::clipboard()->clear();
    ModalDriver driver;
    driver.then(ModalDriver::click("OK"));
    QVERIFY(QMetaObject::invokeMethod(tiledWindow, "copyToClipboard"));
    QCOMPARE(driver.classNames(), QStringList{"QMessageBox"});
    QCOMPARE(driver.seen().first().text,
             MainWindow::tr("This panorama is too large for the clipboard (%1 × %2 pixels). "
                            "Crop it, or save it as a file.")
                 .arg(200)
                 .arg(100));
    // A refused copy leaves the clipboard as it was, empty.
    QVERIFY(QGuiApplication::clipboard()->image().isNull());
}

// Closing the panorama, or the window, removes its files; a crop of it keeps them
// as long as it is shown.
void TestTiledView::cacheFilesGoWithThePanorama()
{
    show(tiledWindow, patternImage(500, 400), true);
    QCOMPARE(cacheFiles().size(), 2); // the file and its lock
    MainWindowTester t(tiledWindow);
    t.cropRect() = QRect(50, 50, 100, 100);
    QVERIFY(QMetaObject::invokeMethod(tiledWindow, "crop"));
    // Still one file and its lock: the crop made no second file and keeps using the first.
    QCOMPARE(cacheFiles().size(), 2);
    {
        ModalDriver driver;
        // The window is marked as modified, so closing asks a question first. No lets the panorama
        // go.
        driver.then(ModalDriver::click(MainWindow::tr("No")));
        QVERIFY(QMetaObject::invokeMethod(tiledWindow, "closeImage"));
    }
    QCOMPARE(cacheFiles(), QStringList());

    show(tiledWindow, patternImage(500, 400), true);
    QCOMPARE(cacheFiles().size(), 2);
    // Without this, closing the window would ask about the unsaved panorama.
    tiledWindow->setWindowModified(false);
    MainWindowTester::destroy(tiledWindow);
    // cleanup() goes over both pointers and must not touch the deleted window.
    tiledWindow = nullptr;
    QCOMPARE(cacheFiles(), QStringList());
}

// Widgets, the clipboard and the style sheet need a full application, unlike the tests of the
// tiled image alone.
QTEST_MAIN(TestTiledView)
#include "tst_tiledview.moc"
