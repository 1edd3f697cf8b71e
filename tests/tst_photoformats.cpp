// Photos from phones and cameras: HEIC, AVIF, JPEG XL and camera raw files load
// upright at their shown size, with a thumbnail, and stitch like JPEGs. The
// fixtures and how they were made are described in tests/data/README.md.

#include "mainwindow/mainwindow.h"
#include "mainwindowtester.h"
#include "photos/heifheader.h"
#include "photos/imageloader.h"
#include "photos/photoformats.h"
#include "photos/photometadata.h"
#include "shell/startup.h"
#include "stitchrunner.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString fixture(const QString &name)
{
    return QStringLiteral(LUMIVANE_SOURCE_DIR "/tests/data/") + name;
}

enum class Colour
{
    Red,
    Green,
    Blue,
    Other
};

Colour colourAt(const QImage &image, int x, int y)
{
    const QRgb pixel = image.pixel(x, y);
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    if (r > 200 && g < 60 && b < 60)
        return Colour::Red;
    if (g > 200 && r < 60 && b < 60)
        return Colour::Green;
    if (b > 200 && r < 60 && g < 60)
        return Colour::Blue;
    return Colour::Other;
}

} // namespace

class TestPhotoFormats : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void loadsUpright_data();
    void loadsUpright();
    void heifHeaderNamesTheShownSize_data();
    void heifHeaderNamesTheShownSize();
    void heifHeaderRefusesOtherFiles();
    void everyListedExtensionHasAReader();
    void heicCropsStitch();

private:
    MainWindow *window = nullptr;
};

void TestPhotoFormats::initTestCase()
{
    Startup::registerResources();
    window = new MainWindow;
}

void TestPhotoFormats::cleanupTestCase()
{
    MainWindowTester::destroy(window);
}

// Every fixture stores a 48 x 32 pattern (blue, red block top left, green block top
// right) and asks, each in its format's own way, for a turn of 90 degrees
// clockwise: upright it is 32 x 48, red at the top right, green at the bottom right.
void TestPhotoFormats::loadsUpright_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("HEIC, irot box") << "orient6.heic" << QByteArray("heif");
    QTest::newRow("AVIF, irot box") << "orient6.avif" << QByteArray("avif");
    QTest::newRow("JPEG XL, codestream orientation") << "orient6.jxl" << QByteArray("jxl");
    QTest::newRow("DNG, TIFF orientation tag") << "orient6.dng" << QByteArray("raw");
}

void TestPhotoFormats::loadsUpright()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, format);
    // The decoder is chosen by content, whatever the name says.
    QCOMPARE(QImageReader(fixture(file)).format(), format);

    const ImageLoader::Loaded loaded = ImageLoader().loadOne(fixture(file));
    QCOMPARE(loaded.image.size(), QSize(32, 48));
    const QImage image = loaded.image.convertToFormat(QImage::Format_RGB32);
    QCOMPARE(colourAt(image, 29, 2), Colour::Red);
    QCOMPARE(colourAt(image, 29, 45), Colour::Green);
    QCOMPARE(colourAt(image, 2, 2), Colour::Blue);
    QCOMPARE(colourAt(image, 2, 45), Colour::Blue);
    QCOMPARE(colourAt(image, 16, 24), Colour::Blue);
    // The list keeps 8 bits a channel, as for JPEGs, whatever depth the decoder gave.
    QVERIFY(loaded.image.depth() <= 32);
    QCOMPARE(loaded.thumbnail.size(), QSize(170, 256));
}

void TestPhotoFormats::heifHeaderNamesTheShownSize_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::newRow("turned by its irot box") << "orient6.heic" << QSize(32, 48);
    QTest::newRow("as stored") << "pier-crop1.heic" << QSize(261, 375);
}

void TestPhotoFormats::heifHeaderNamesTheShownSize()
{
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QCOMPARE(HeifHeader::size(fixture(file)), size);
    // From a device, at the device's position, which is given back unchanged.
    QFile source(fixture(file));
    QVERIFY(source.open(QIODevice::ReadOnly));
    QByteArray bytes = "prefix" + source.readAll();
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QVERIFY(buffer.seek(6));
    QCOMPARE(HeifHeader::size(&buffer), size);
    QCOMPARE(buffer.pos(), qint64(6));
}

void TestPhotoFormats::heifHeaderRefusesOtherFiles()
{
    QCOMPARE(HeifHeader::size(fixture("pier2_cmyk.jpg")), QSize());
    QCOMPARE(HeifHeader::size(fixture("no-such-file.heic")), QSize());
    QFile source(fixture("pier-crop1.heic"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    QByteArray head = source.read(64);
    QBuffer truncated(&head);
    QVERIFY(truncated.open(QIODevice::ReadOnly));
    QCOMPARE(HeifHeader::size(&truncated), QSize());
}

// The Add Images dialog offers only what the program can read.
void TestPhotoFormats::everyListedExtensionHasAReader()
{
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    const QStringList extensions = PhotoFormats::extensions();
    QVERIFY(extensions.size() > 20);
    for (const QString &extension : extensions)
        QVERIFY2(readable.contains(extension.toLatin1()), qPrintable(extension));
}

// Three overlapping crops of one photo, saved as HEIC, stitch through the window.
void TestPhotoFormats::heicCropsStitch()
{
    MainWindowTester t(window);
    for (const char *name : {"pier-crop1.heic", "pier-crop2.heic", "pier-crop3.heic"})
        QVERIFY(t.addImageFile(fixture(name)));
    QCOMPARE(t.imageList()->count(), 3);
    QCOMPARE(t.listImage(0)->size(), QSize(261, 375));

    const StitchRunner::Outcome outcome = StitchRunner(window).run(QStringLiteral("plane"));
    QVERIFY(outcome.finished);
    QCOMPARE(outcome.messages, QStringList());
    QVERIFY(outcome.result);
    // The crops span 501 pixels of the photo: joined, the panorama is about that wide.
    QVERIFY2(outcome.result->width() > 450 && outcome.result->width() < 600,
             qPrintable(QString::number(outcome.result->width())));
    QVERIFY(outcome.result->height() >= 340 && outcome.result->height() < 450);

    // Saved, the panorama names the camera of the first crop.
    QTemporaryDir dir;
    const QString saved = dir.filePath("pier.jpg");
    QVERIFY(t.saveFile(saved, 90));
    QCOMPARE(QImage(saved).size(), outcome.result->size());
    const PhotoMetadata metadata = PhotoMetadata::fromFile(saved);
    QCOMPARE(metadata.make, QString("SONY"));
    QCOMPARE(metadata.model, QString("DSC-W180"));
    QCOMPARE(metadata.dateTaken, QString("2011:07:02 14:32:34"));
}

QTEST_MAIN(TestPhotoFormats)
#include "tst_photoformats.moc"
