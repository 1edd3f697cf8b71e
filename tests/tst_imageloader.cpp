// Reading photos for the list: several at once on every core must give exactly what
// reading them one by one gives, in the order asked, and the memory rule must hold
// whichever way a photo is decoded. Only regular files in listed formats are read,
// and a load in the background hands photos over in order and stops when asked.

#include "hostilefiles.h"
#include "photos/imageloader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The seed shifts each channel, so the fixtures get different pixels and a result returned at the
// wrong index shows up as a mismatch. Red wraps at 256: with seed 10, x = 35 gives 255 and x = 36
// gives 6.
QImage gradient(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7 + seed) % 256, (y * 5 + seed) % 256, seed % 256));
    return image;
}

// Builds the path only and does not look whether the photo is there.
QString sharedPhoto(const char *set, const char *name)
{
    return QDir(LUMIVANE_DATA_DIR).filePath(QStringLiteral("real/%1/%2").arg(set, name));
}

} // namespace

// QtTest runs the private slots in the order declared, with initTestCase first, and feeds each
// function the rows of its _data partner. The tests share one temporary folder, so a fixture
// written by one is still there for the next.
class TestImageLoader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void manyAtOnceMatchOneByOne_data();
    void manyAtOnceMatchOneByOne();
    void budget_data();
    void budget();
    void onlyRegularFiles_data();
    void onlyRegularFiles();
    void contentDecidesTheDecoder_data();
    void contentDecidesTheDecoder();
    void cancelledDecodeDeliversNothing();
    void backgroundLoadKeepsOrder();
    void backgroundLoadTakesMoreFiles();
    void cancelKeepsWhatWasHandedOver();
    void destroyedWhileLoading();

private:
    // Takes names relative to the folder only. QTemporaryDir::filePath rejects an absolute path,
    // which is why onlyRegularFiles handles "/dev/zero" itself.
    QString fixture(const QString &name) const { return dir.filePath(name); }
    QStringList files(const QString &names) const;
    QStringList realPhotos(int count) const;

    // Removed with its contents when the test object goes.
    QTemporaryDir dir;
};

// A failure here makes QtTest skip the test functions, so they can rely on these files.
void TestImageLoader::initTestCase()
{
    QVERIFY(dir.isValid());
    QVERIFY(gradient(64, 48, 10).save(fixture("wide.png")));
    QVERIFY(gradient(40, 600, 90).save(fixture("tall.png")));
    // The 300 x 200 size is repeated as plain numbers in budget_data, onlyRegularFiles and
    // cancelledDecodeDeliversNothing; change them together.
    QVERIFY(gradient(300, 200, 170).save(fixture("photo.jpg"), "JPEG", 90));
    // Text under a photo's name. The data reaches the disk when the QFile is destroyed at the end
    // of this function, before a test reads it.
    QFile notes(fixture("notes.jpg"));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("These are notes, not a photograph.\n");
}

// Turns a row's space-separated names into paths in the same order, so a name cannot contain a
// space. "real:1.jpg" loses its five-character prefix and becomes 1.jpg of the pier set; other
// names point into the temporary folder, whether or not the file exists.
QStringList TestImageLoader::files(const QString &names) const
{
    QStringList paths;
    for (const QString &name : names.split(' ', Qt::SkipEmptyParts))
        paths << (name.startsWith("real:") ? sharedPhoto("pier", qPrintable(name.mid(5)))
                                           : fixture(name));
    return paths;
}

void TestImageLoader::manyAtOnceMatchOneByOne_data()
{
    QTest::addColumn<QString>("names");
    QTest::addColumn<int>("usable");

    QTest::newRow("one") << "wide.png" << 1;
    QTest::newRow("mixed formats") << "wide.png tall.png photo.jpg" << 3;
    // Refused files keep their place: five paths must give five results, of which two carry an
    // image.
    QTest::newRow("bad ones in place") << "notes.jpg wide.png missing.png tall.png notes.jpg" << 2;
    // Duplicates are not merged; the same path twice gives two results.
    QTest::newRow("same file twice") << "photo.jpg photo.jpg" << 2;
    QTest::newRow("real photos") << "real:1.jpg real:2.jpg real:3.jpg wide.png" << 4;
    QTest::newRow("nothing usable") << "missing.png notes.jpg" << 0;
}

// Takes loadOne as the reference and compares each result of load with it, index by index. The
// sizes are compared first because the loop indexes both lists.
void TestImageLoader::manyAtOnceMatchOneByOne()
{
    QFETCH(QString, names);
    QFETCH(int, usable);
    const QStringList paths = files(names);
    const ImageLoader loader;

    const QVector<ImageLoader::Loaded> together = loader.load(paths);
    QCOMPARE(together.size(), paths.size());
    int loaded = 0;
    for (int i = 0; i < paths.size(); ++i) {
        const ImageLoader::Loaded alone = loader.loadOne(paths[i]);
        QCOMPARE(together[i].fileName, paths[i]);
        QCOMPARE(together[i].image, alone.image);
        QCOMPARE(together[i].thumbnail, alone.thumbnail);
        // A refused photo must be null in both image and thumbnail, and is left out of the count.
        if (alone.image.isNull()) {
            QVERIFY(together[i].thumbnail.isNull());
            continue;
        }
        ++loaded;
        // QSize::scaled also enlarges, so even a photo smaller than the square is expected to have
        // a thumbnail whose longer side is thumbnailSide.
        const QSize side(ImageLoader::thumbnailSide, ImageLoader::thumbnailSide);
        QCOMPARE(together[i].thumbnail.size(),
                 together[i].image.size().scaled(side, Qt::KeepAspectRatio));
    }
    QCOMPARE(loaded, usable);
}

// A photo may take half of the budget. The rule is the same when the photo would
// be decoded alongside others and when it has to wait for its own turn.
void TestImageLoader::budget_data()
{
    QTest::addColumn<qint64>("budget");
    QTest::addColumn<bool>("accepted");

    // 240,000 bytes. A budget of 480,000 has a half that just fits the photo; 479,999 does not, so
    // the last two rows pin the limit to the byte.
    const qint64 bytes = 300 * 200 * 4; // photo.jpg as 32-bit pixels
    QTest::newRow("the system's free memory") << qint64(0) << true;
    QTest::newRow("room for several") << 16 * bytes << true;
    QTest::newRow("exactly half") << 2 * bytes << true;
    QTest::newRow("a byte short") << 2 * bytes - 1 << false;
}

// The small wide.png needs 64 * 48 * 4 = 12,288 bytes and fits in each row's budget, so it must
// load even when both copies of photo.jpg before it are refused.
void TestImageLoader::budget()
{
    QFETCH(qint64, budget);
    QFETCH(bool, accepted);
    const ImageLoader loader(budget);
    const QVector<ImageLoader::Loaded> loaded = loader.load(files("photo.jpg photo.jpg wide.png"));
    QCOMPARE(!loaded[0].image.isNull(), accepted);
    QCOMPARE(!loaded[1].image.isNull(), accepted);
    QVERIFY(!loaded[2].image.isNull());
    // Loading the photo alone must reach the same verdict as loading it in a batch.
    QCOMPARE(loaded[0].image.isNull(), loader.loadOne(fixture("photo.jpg")).image.isNull());
}

// Cycles through three photos, so a long queue needs few files: a count of 5 gives 1, 2, 3, 1, 2.
QStringList TestImageLoader::realPhotos(int count) const
{
    QStringList photos;
    for (int i = 0; i < count; ++i)
        photos << sharedPhoto("pier", qPrintable(QString("%1.jpg").arg(i % 3 + 1)));
    return photos;
}

void TestImageLoader::onlyRegularFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("usable");

    QTest::newRow("named pipe") << "pipe.jpg" << false;
    QTest::newRow("link to a device") << "zero.jpg" << false;
    QTest::newRow("device") << "/dev/zero" << false;
    QTest::newRow("folder") << "album.jpg" << false;
    QTest::newRow("link to a photo") << "link.jpg" << true;
    QTest::newRow("photo") << "photo.jpg" << true;
}

// Opening a named pipe waits for a writer and a device never ends; neither may
// hold up the reader, whatever it is called.
void TestImageLoader::onlyRegularFiles()
{
    QFETCH(QString, name);
    QFETCH(bool, usable);
    const QString path = name.startsWith('/') ? name : fixture(name);
    // mkfifo fails on an existing path, so the pipe is made only once.
    if (name == "pipe.jpg" && !QFile::exists(path))
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // Asks about the link itself, because QFile::exists would follow it to its target.
    if (name == "zero.jpg" && !QFileInfo(path).isSymLink())
        QVERIFY(QFile::link("/dev/zero", path));
    if (name == "album.jpg")
        QVERIFY(QDir(dir.path()).mkpath(name));
    if (name == "link.jpg" && !QFileInfo(path).isSymLink())
        QVERIFY(QFile::link(fixture("photo.jpg"), path));

    // Reads on a separate thread so that the test can give up waiting. The path is captured by
    // value, and the future's destructor waits for the thread to end.
    auto reading = std::async(std::launch::async, [path] { return ImageLoader(0).loadOne(path); });
    // A blocked reader would also block the future's destructor after QFAIL returns. Opening the
    // pipe for writing releases a reader waiting in open, and closing it then gives that reader
    // end of file. O_NONBLOCK makes the open fail at once if nobody is reading.
    if (reading.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        // Let a reader stuck on the pipe go before failing.
        const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
        QFAIL("reading did not return");
    }
    const ImageLoader::Loaded loaded = reading.get();
    // The file name comes back even for a refused path.
    QCOMPARE(loaded.fileName, path);
    QCOMPARE(!loaded.image.isNull(), usable);
    if (usable)
        QCOMPARE(loaded.image.size(), QSize(300, 200));
}

void TestImageLoader::contentDecidesTheDecoder_data()
{
    using namespace HostileFiles;
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QSize>("size"); // invalid: refused

    QTest::newRow("PNG named .jpg")
        << "really_png.jpg" << encoded(pattern(30, 20), "PNG") << QSize(30, 20);
    QTest::newRow("JPEG named .tif")
        << "really_jpeg.tif" << encoded(pattern(30, 20), "JPEG") << QSize(30, 20);
    QTest::newRow("WebP named .png")
        << "really_webp.png" << encoded(pattern(30, 20), "WEBP") << QSize(30, 20);
    // MNG is refused under its own suffix as well as under a false one, so the rejection does not
    // hang on the name.
    QTest::newRow("MNG named .jpg") << "mng.jpg" << mngClaiming(16, 16) << QSize();
    QTest::newRow("MNG named .mng") << "honest.mng" << mngClaiming(16, 16) << QSize();
    QTest::newRow("ICO holding a large PNG, named .jpg")
        << "icon.jpg" << icoHoldingPng(encoded(pattern(1000, 1000), "PNG")) << QSize();
    QTest::newRow("XPM named .png") << "text.png" << encoded(pattern(8, 8), "XPM") << QSize();
    QTest::newRow("JPEG with thousands of scans") << "scans.jpg" << jpegWithScans(3000) << QSize();
    // The length claimed is 0x7fffffff, one byte short of 2 GiB.
    QTest::newRow("PNG with a 2 GiB text chunk")
        << "chunk.png" << pngWithChunkLength(0x7fffffffu) << QSize();
    QTest::newRow("TIFF with a billion strips")
        << "strips.tif" << tiffWithStrips(64, 64, 0x40000000u) << QSize();
}

// The content decides, and only a listed decoder with sound tables may read it.
void TestImageLoader::contentDecidesTheDecoder()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QSize, size);
    QFile file(fixture(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), qint64(content.size()));
    // Closed before loading so that buffered content is on disk when the loader opens the file.
    file.close();
    QElapsedTimer clock;
    clock.start();
    const ImageLoader::Loaded loaded = ImageLoader(0).loadOne(fixture(name));
    // A null QImage reports a size of 0 x 0, while the default QSize in the rows is -1 x -1, hence
    // the translation.
    QCOMPARE(loaded.image.size(), size.isValid() ? size : QSize(0, 0));
    QCOMPARE(loaded.thumbnail.isNull(), !size.isValid());
    qInfo("%s in %lld ms", qPrintable(name), clock.elapsed());
}

// Uses PhotoReader directly: inspect makes the pixel size known before any decoding, then decode
// runs with the flag already set. The result still names its file but holds no image or thumbnail.
void TestImageLoader::cancelledDecodeDeliversNothing()
{
    PhotoReader reader(fixture("photo.jpg"));
    QVERIFY(reader.inspect(DecoderPolicy::photoLimit(0)));
    QCOMPARE(reader.pixelBytes(), qint64(300 * 200 * 4));
    const std::atomic_bool cancelled{true};
    const PhotoReader::Photo photo = reader.decode(DecoderPolicy::photoLimit(0), &cancelled);
    QCOMPARE(photo.fileName, fixture("photo.jpg"));
    QVERIFY(photo.image.isNull());
    QVERIFY(photo.thumbnail.isNull());
}

void TestImageLoader::backgroundLoadKeepsOrder()
{
    const QStringList paths =
        files("wide.png notes.jpg real:1.jpg tall.png missing.png real:2.jpg");
    const QVector<ImageLoader::Loaded> expected = ImageLoader().load(paths);
    ImageLoader loader;
    // The spies are attached before start so that the first progress report, 0 of 6, is caught.
    QSignalSpy loaded(&loader, &ImageLoader::photoLoaded);
    QSignalSpy progress(&loader, &ImageLoader::progressChanged);
    QSignalSpy finished(&loader, &ImageLoader::finished);

    loader.start(paths);
    QVERIFY(loader.isLoading());
    // Runs the event loop until finished arrives. QSignalSpy::wait counts only signals emitted
    // during the wait, so start must not finish the load by itself.
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.count(), 1);
    QVERIFY(!loader.isLoading());
    QCOMPARE(loaded.count(), paths.size());
    for (int i = 0; i < paths.size(); ++i) {
        const auto photo = loaded[i][0].value<ImageLoader::Loaded>();
        QCOMPARE(photo.fileName, paths[i]);
        QCOMPARE(photo.image, expected[i].image);
        QCOMPARE(photo.thumbnail, expected[i].thumbnail);
    }
    // Progress counts up to the end, one step per photo handed over.
    QCOMPARE(progress.first(), (QVariantList{0, paths.size()}));
    QCOMPARE(progress.last(), (QVariantList{paths.size(), paths.size()}));
    // Six paths give seven reports, 0/6 to 6/6; the two refused files count as steps too.
    QCOMPARE(progress.count(), paths.size() + 1);
}

void TestImageLoader::backgroundLoadTakesMoreFiles()
{
    ImageLoader loader;
    QSignalSpy loaded(&loader, &ImageLoader::photoLoaded);
    QSignalSpy finished(&loader, &ImageLoader::finished);
    loader.start(realPhotos(3));
    // Called before the event loop has run, so the second list joins the load in progress: 3 + 1
    // queued, and a single finished for both.
    loader.start(files("wide.png"));
    QCOMPARE(loader.queued(), 4);
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(loaded.count(), 4);
    QCOMPARE(loaded.last()[0].value<ImageLoader::Loaded>().fileName, fixture("wide.png"));

    // A new load after the end counts afresh.
    loader.start(files("tall.png"));
    QCOMPARE(loader.queued(), 1);
    QVERIFY(finished.wait(30000));
    // One, not five: the count of the first load is not carried over.
    QCOMPARE(loader.handedOver(), 1);
}

// What was handed over stays handed over; nothing more comes after a cancel, not
// even from decoders that were running.
void TestImageLoader::cancelKeepsWhatWasHandedOver()
{
    ImageLoader loader;
    QSignalSpy loaded(&loader, &ImageLoader::photoLoaded);
    QSignalSpy finished(&loader, &ImageLoader::finished);
    // Long enough that the cancel falls in the middle of the load; the check for fewer than 60
    // confirms it did.
    loader.start(realPhotos(60));
    QTRY_VERIFY_WITH_TIMEOUT(loaded.count() >= 2, 30000);
    loader.cancel();
    const int handedOver = loaded.count();
    // No event loop runs between cancel and this check, so cancel has to emit finished before it
    // returns.
    QCOMPARE(finished.count(), 1);
    QVERIFY(!loader.isLoading());
    QVERIFY(handedOver < 60);
    // Keeps the event loop running, so that a late result would be delivered and counted.
    QTest::qWait(500);
    QCOMPARE(loaded.count(), handedOver);
    QCOMPARE(finished.count(), 1);
}

// A loader goes with its window: it must not wait for the whole queue, nor leave a
// decoder writing to it afterwards.
void TestImageLoader::destroyedWhileLoading()
{
    QElapsedTimer clock;
    clock.start();
    {
        ImageLoader loader;
        loader.start(realPhotos(200));
        // Gives decoding time to begin; the loader is then destroyed at the end of this scope with
        // its load under way.
        QTest::qWait(50);
    }
    qInfo("gone after %lld ms", clock.elapsed());
    QVERIFY(clock.elapsed() < 10000);
    QTest::qWait(100); // anything still posted would arrive now
}

// A QCoreApplication is enough, since QImage and queued signals need no display.
QTEST_GUILESS_MAIN(TestImageLoader)
#include "tst_imageloader.moc"
