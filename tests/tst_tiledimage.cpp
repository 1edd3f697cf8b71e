// The tiled panorama on disk: built from blocks as composition delivers them, read
// back pixel for pixel at any level, and its files gone with it, or at the next
// start after a crash.

#include "filesystemfaults.h"
#include "tiles/cachefile.h"
#include "tiles/cachefolder.h"
#include "tiles/tiledimage.h"
#include "tiles/tiledimagebuilder.h"
#include "tiles/tiledimagereader.h"
#include "viewhelpers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace {

// A mask with holes and ragged edges, as photos leave on a panorama.
QImage raggedMask(int width, int height)
{
    // The stripes of zeros are 11 pixels wide, repeat every 97 pixels and move 3 pixels left with
    // each row. The left edge also loses one more pixel every 5 rows. Row 0 is 0 for x from 0 to
    // 10; row 10 is 0 for x of 0 and 1 and from 67 to 77.
    QImage mask(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y) {
        uchar *line = mask.scanLine(y);
        for (int x = 0; x < width; ++x)
            line[x] = (x + 3 * y) % 97 < 11 || x < y / 5 ? 0 : 255;
    }
    return mask;
}

// The blocks a compositor might deliver: bands of full rows, or tiles row by row.
QVector<QRect> blocksOf(QSize size, int bandRows, int blockColumns)
{
    // Blocks come top to bottom and, within a band, left to right. Those at the right and bottom
    // are clipped to the image: 517 x 300 in blocks of 90 x 100 gives 6 columns, the last 67 wide,
    // and 3 bands. Both steps must be above zero, or the loops would not end.
    QVector<QRect> blocks;
    for (int y = 0; y < size.height(); y += bandRows)
        for (int x = 0; x < size.width(); x += blockColumns)
            blocks.append(QRect(x, y, blockColumns, bandRows) & QRect(QPoint(0, 0), size));
    return blocks;
}

// Null when the builder can't open its file, when it refuses a block, or when finish() fails, so
// callers check the result before using it. A null mask stays null through copy().
std::shared_ptr<TiledImage> build(const QImage &image, const QImage &mask, const QString &folder,
                                  int tile, const QVector<QRect> &blocks)
{
    TiledImageBuilder builder(image.size(), folder, tile);
    if (!builder.isOpen())
        return nullptr;
    for (const QRect &block : blocks)
        if (!builder.write(block.topLeft(), image.copy(block), mask.copy(block)))
            return nullptr;
    return builder.finish();
}

QStringList filesIn(const QString &folder)
{
    // Hidden files are listed too, so a leftover whose name starts with a dot would be noticed.
    // The names come back sorted, so lists can be compared directly.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

// What a reduced level holds: each 2 x 2 block averaged.
QImage halved(const QImage &image)
{
    // Four bytes a pixel, to match CV_8UC4 below.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // The matrix borrows the pixels of rgb and copies nothing, so rgb has to outlive it. The cast
    // only satisfies the constructor; the pixels are just read.
    const cv::Mat source(rgb.height(), rgb.width(), CV_8UC4, const_cast<uchar *>(rgb.constBits()),
                         size_t(rgb.bytesPerLine()));
    cv::Mat even, half;
    // An odd side gets its last row or column repeated, so that every 2 x 2 block is complete: 501
    // columns become 502 and give 251.
    cv::copyMakeBorder(source, even, 0, rgb.height() % 2, 0, rgb.width() % 2, cv::BORDER_REPLICATE);
    cv::resize(even, half, cv::Size(even.cols / 2, even.rows / 2), 0, 0, cv::INTER_AREA);
    // The result needs pixels of its own, as those of half are freed on return.
    QImage out(half.cols, half.rows, QImage::Format_RGB32);
    for (int y = 0; y < half.rows; ++y)
        memcpy(out.scanLine(y), half.ptr(y), size_t(half.cols) * 4);
    return out;
}

// Takes the largest difference over red, green and blue and ignores alpha: (10, 20, 30) against
// (12, 15, 30) gives 5. It walks the size of a, so b must be at least as large; compare the sizes
// first.
int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)),
                                qAbs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

// A process that has ended: its id names nobody now.
qint64 endedProcessId()
{
    QProcess process;
    process.start(QStringLiteral("true"), QStringList());
    process.waitForFinished();
    return process.processId() ? process.processId() : 999999;
}

} // namespace

// Qt Test calls init() before each test and each data row, so every run starts in an empty folder
// of its own, and a check on the files there sees only what that run made.
class TestTiledImage : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void readsBackWhatWasWritten_data();
    void readsBackWhatWasWritten();
    void reducedLevelsAreHalves();
    void keepsTheColourSpace();
    void refusesBlocksOutOfOrderOrOutside();
    void filesGoWithThePanorama();
    void leftoversOfACrashGoAtTheNextStart();
    void aFullDiskFailsAndLeavesNothing();

private:
    std::unique_ptr<QTemporaryDir> dir;
};

void TestTiledImage::init()
{
    // Assigning the new folder deletes the previous one with whatever is left in it.
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestTiledImage::readsBackWhatWasWritten_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("tile");
    QTest::addColumn<int>("bandRows");
    QTest::addColumn<int>("blockColumns");

    // 37 rows do not divide 64, so bands cross the tile edges: the second covers rows 37 to 73,
    // and row 64 starts a new row of tiles.
    QTest::newRow("bands of full rows") << QSize(517, 300) << 64 << 37 << 517;
    // Here the blocks cross tile edges in both directions, and a row of tiles is complete only
    // after several blocks side by side.
    QTest::newRow("tiles row by row") << QSize(517, 300) << 64 << 100 << 90;
    QTest::newRow("one block") << QSize(300, 517) << 64 << 517 << 300;
    QTest::newRow("smaller than a tile") << QSize(40, 7) << 64 << 7 << 40;
    // 129 x 65 is one pixel more than 4 x 2 whole tiles of 32, which leaves tiles with a single
    // column or row of image.
    QTest::newRow("one row at a time") << QSize(129, 65) << 32 << 1 << 129;
}

void TestTiledImage::readsBackWhatWasWritten()
{
    QFETCH(QSize, size);
    QFETCH(int, tile);
    QFETCH(int, bandRows);
    QFETCH(int, blockColumns);

    const QImage image = patternImage(size.width(), size.height());
    const QImage mask = raggedMask(size.width(), size.height());
    const auto tiled =
        build(image, mask, dir->path(), tile, blocksOf(size, bandRows, blockColumns));
    QVERIFY(tiled);
    QCOMPARE(tiled->size(), size);
    QCOMPARE(tiled->tileSize(), tile);
    QCOMPARE(tiled->levelCount(), TiledImageBuilder::levelCount(size, tile));

    TiledImageReader reader(tiled);
    QImage readMask;
    // Image equality covers size and format as well as pixels, so nothing may be converted on the
    // way.
    QCOMPARE(reader.read(0, QRect(QPoint(0, 0), size), &readMask), image);
    QCOMPARE(readMask, mask);
    // Regions across tile edges, and one reaching past the image, which is clipped.
    auto *random = QRandomGenerator::global();
    for (int i = 0; i < 8; ++i) {
        // The corner lies inside the image, so the clipped region is never empty. With tiles of 64
        // a side runs from 1 to 128 pixels and can touch three tiles. The regions differ from run
        // to run.
        const QRect region(random->bounded(size.width()), random->bounded(size.height()),
                           1 + random->bounded(2 * tile), 1 + random->bounded(2 * tile));
        const QRect inside = region & image.rect();
        QCOMPARE(reader.read(0, region, &readMask), image.copy(inside));
        QCOMPARE(readMask, mask.copy(inside));
    }
}

void TestTiledImage::reducedLevelsAreHalves()
{
    const QSize size(1001, 333);
    const QImage image = patternImage(size.width(), size.height());
    const auto tiled = build(image, raggedMask(size.width(), size.height()), dir->path(), 64,
                             blocksOf(size, 50, 1001));
    QVERIFY(tiled);
    QCOMPARE(tiled->levelCount(), 5); // 1001, 501, 251, 126, 63
    // Halving rounds odd sides up, so the heights go 333, 167, 84, 42, 21. This level is the first
    // to fit into one tile of 64.
    QCOMPARE(tiled->levelSize(4), QSize(63, 21));

    TiledImageReader reader(tiled);
    QImage expected = image;
    for (int level = 1; level < tiled->levelCount(); ++level) {
        // Halve the previous result, not the original: the rounding of each step carries into the
        // next, and one big reduction would give other values.
        expected = halved(expected);
        const QImage read = reader.read(level, QRect(QPoint(0, 0), tiled->levelSize(level)));
        // The sizes must agree before largestDifference() reads both images at the same positions.
        QCOMPARE(read.size(), expected.size());
        // Each level is halved from the stored one before it, as the test does.
        QCOMPARE(largestDifference(read, expected), 0);
    }
    // The level chosen is never enlarged as long as a finer one exists. A zoom of 0.3 lies between
    // level 1 (0.5) and level 2 (0.25), and level 2 would have to be stretched, so it is level 1.
    // Below the coarsest level the answer stays at the last one, 4.
    QCOMPARE(tiled->levelForZoom(1.0), 0);
    QCOMPARE(tiled->levelForZoom(0.5), 1);
    QCOMPARE(tiled->levelForZoom(0.3), 1);
    QCOMPARE(tiled->levelForZoom(0.001), 4);
}

void TestTiledImage::keepsTheColourSpace()
{
    QImage image = patternImage(90, 70);
    const QColorSpace space(QColorSpace::AdobeRgb);
    TiledImageBuilder builder(image.size(), dir->path(), 32);
    QVERIFY(builder.setColorSpace(space));
    QVERIFY(builder.write(QPoint(0, 0), image));
    const auto tiled = builder.finish();
    QVERIFY(tiled);
    QCOMPARE(tiled->colorSpace(), space);
    TiledImageReader reader(tiled);
    // A reduced level carries the colour space too. Level 1 is 45 x 35 here, so the region lies
    // inside it.
    QCOMPARE(reader.read(1, QRect(0, 0, 10, 10)).colorSpace(), space);
}

void TestTiledImage::refusesBlocksOutOfOrderOrOutside()
{
    const QImage image = patternImage(200, 200);
    TiledImageBuilder builder(image.size(), dir->path(), 64);
    // Rows 100 to 127 of the second row of tiles are still missing after this.
    QVERIFY(builder.write(QPoint(0, 0), image.copy(0, 0, 200, 100)));
    // Row 130 closes the rows of tiles above 128.
    QVERIFY(builder.write(QPoint(0, 130), image.copy(0, 130, 200, 70)));
    // This block spans rows 100 to 129, part closed and part open. It is refused as a whole, not
    // written in part.
    QVERIFY(!builder.write(QPoint(0, 100), image.copy(0, 100, 200, 30)));
    // Rows 128 to 129 are still open.
    QVERIFY(builder.write(QPoint(0, 128), image.copy(0, 128, 200, 2)));
    // Columns 150 to 209 reach past the right edge at 200. The next one starts left of the image.
    QVERIFY(!builder.write(QPoint(150, 150), image.copy(0, 0, 60, 10)));
    QVERIFY(!builder.write(QPoint(-1, 150), image.copy(0, 0, 10, 10)));
    // Refused blocks do not spoil the builder: finish() still delivers the image.
    const auto tiled = builder.finish();
    QVERIFY(tiled);
    TiledImageReader reader(tiled);
    // The refused band never reached the file: rows 100 to 127 stay black.
    QImage expected = image;
    // fill() detaches expected from image, so the copies below still take the original pixels.
    expected.fill(Qt::black);
    QImage top = image.copy(0, 0, 200, 100), bottom = image.copy(0, 128, 200, 72);
    // 800 bytes are 200 pixels of 4 bytes.
    for (int y = 0; y < 100; ++y)
        memcpy(expected.scanLine(y), top.constScanLine(y), 800);
    for (int y = 0; y < 72; ++y)
        memcpy(expected.scanLine(128 + y), bottom.constScanLine(y), 800);
    QCOMPARE(reader.read(0, image.rect()), expected);
}

void TestTiledImage::filesGoWithThePanorama()
{
    const QImage image = patternImage(300, 200);
    {
        // The builder goes out of scope without finish(), and its files have to go with it.
        TiledImageBuilder unfinished(image.size(), dir->path(), 32);
        QVERIFY(unfinished.write(QPoint(0, 0), image.copy(0, 0, 300, 150)));
        QVERIFY(!filesIn(dir->path()).isEmpty());
    }
    QCOMPARE(filesIn(dir->path()), QStringList());

    auto tiled = build(image, QImage(), dir->path(), 32, blocksOf(image.size(), 64, 300));
    QVERIFY(tiled);
    // The file and its lock; the reduced levels' own files went into it.
    QCOMPARE(filesIn(dir->path()).size(), 2);
    QVERIFY(QFile::exists(tiled->fileName()));
    auto reader = std::make_unique<TiledImageReader>(tiled);
    // This drops only the test's own reference; the reader shares ownership of the image.
    tiled.reset();
    // A reader still at work keeps it.
    QCOMPARE(filesIn(dir->path()).size(), 2);
    QVERIFY(!reader->read(2, QRect(0, 0, 10, 10)).isNull());
    // The last reference goes here, and the files with it.
    reader.reset();
    QCOMPARE(filesIn(dir->path()), QStringList());
}

void TestTiledImage::leftoversOfACrashGoAtTheNextStart()
{
    // A crashed run's panorama: its lock names a process that ended.
    const QString folder = dir->path();
    const QString crashed = QStringLiteral("panorama-crashed000");
    QFile lock(QDir(folder).filePath(crashed + CacheFile::lockSuffix));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    // Three lines: process id, application name and host name. The host is this machine, as a
    // process id says nothing about processes on another.
    lock.write(QByteArray::number(endedProcessId()) + "\n" +
               QCoreApplication::applicationName().toUtf8() + "\n" +
               QSysInfo::machineHostName().toUtf8() + "\n");
    // Closing flushes the lines to disk before the folder is searched.
    lock.close();
    for (const QString &suffix : {QStringLiteral(".tif"), QStringLiteral(".level1.tif")}) {
        QFile file(QDir(folder).filePath(crashed + suffix));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // A file whose lock is gone, and another file that is no panorama of ours.
    QFile orphan(QDir(folder).filePath(QStringLiteral("panorama-orphan0000.tif")));
    QVERIFY(orphan.open(QIODevice::WriteOnly));
    QFile other(QDir(folder).filePath(QStringLiteral("notes.txt")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    // A panorama this process shows.
    const auto shown = build(patternImage(50, 50), QImage(), folder, 32, {QRect(0, 0, 50, 50)});
    QVERIFY(shown);

    // Panoramas are counted, not files: the crashed one has three files and the orphan one, four
    // in all, which makes 2.
    QCOMPARE(CacheFolder::removeLeftovers(folder), 2);
    QStringList expected{QStringLiteral("notes.txt"), QFileInfo(shown->fileName()).fileName(),
                         QFileInfo(shown->fileName()).completeBaseName() + CacheFile::lockSuffix};
    // Puts the names in the order in which filesIn() returns them.
    expected.sort();
    QCOMPARE(filesIn(folder), expected);
    // The panorama in use must still be readable after the clean-up, not merely listed.
    TiledImageReader reader(shown);
    QCOMPARE(reader.read(0, QRect(0, 0, 50, 50)), patternImage(50, 50));
}

void TestTiledImage::aFullDiskFailsAndLeavesNothing()
{
    const QString folder = dir->filePath(QStringLiteral("tiny"));
    // Declared before the builder, so it is destroyed after it.
    TinyDisk disk(folder, QStringLiteral("256k"));
    if (!disk.ok())
        QSKIP("Mounting a small file system needs root");
    // Noise does not compress: far more than the disk holds.
    QImage noise(1024, 1024, QImage::Format_RGB32);
    auto *random = QRandomGenerator::global();
    // 1024 x 1024 pixels of 4 bytes are 4 MiB, 16 times the size of the disk.
    for (int y = 0; y < noise.height(); ++y)
        random->fillRange(reinterpret_cast<quint32 *>(noise.scanLine(y)), noise.width());
    TiledImageBuilder builder(noise.size(), folder, 64);
    QVERIFY(builder.isOpen());
    bool refused = false;
    // The loop stops at the first refusal but does not insist on one, as the writer may meet the
    // full disk only after the last block was accepted. The failure must show in finish() at the
    // latest.
    for (int y = 0; y < noise.height() && !refused; y += 64) {
        refused = !builder.write(QPoint(0, y), noise.copy(0, y, noise.width(), 64));
        QTest::qWait(1); // lets the writer run into the full disk
    }
    QVERIFY(!builder.finish());
    // The builder is still alive here, so the failed finish() must have removed the files, not the
    // destructor.
    QCOMPARE(filesIn(folder), QStringList());
}

// Images need no window system, so the test runs without a display.
QTEST_GUILESS_MAIN(TestTiledImage)
#include "tst_tiledimage.moc"
