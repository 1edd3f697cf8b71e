// Files a user may add or drop that are broken, odd or hostile: each becomes a
// list entry that shows upright and can be stitched, or is refused with exactly one
// "Cannot read file" warning, and the rest of the selection is still processed.

#include "hostilefiles.h"
#include "mainwindow/mainwindow.h"
#include "mainwindowtester.h"
#include "modaldriver.h"
#include "photos/imageconversion.h"
#include "shell/startup.h"
#include "stitchrunner.h"
#include "ticker.h"

#include <QBuffer>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace HostileFiles;

namespace {

enum class Expect
{
    Entry,   // must become a list entry
    Refused, // must be refused with one warning
    Either,  // decoders differ on damaged data; either is fine, but nothing else
    Nothing  // a folder without photos: it brings none, and asks nothing
};

enum class Kind
{
    File,
    Folder,
    Missing
};

QImage withHalfTransparency(const QImage &image)
{
    QImage alpha = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < alpha.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(alpha.scanLine(y));
        for (int x = 0; x < alpha.width(); ++x)
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), x % 2 ? 128 : 255);
    }
    return alpha;
}

// A well-formed PNG whose header claims a huge RGB (or grey) picture, followed by
// one valid row of compressed zeros: the decoder gets far enough to allocate.
QByteArray pngClaiming(quint32 width, quint32 height, bool grey = false)
{
    QByteArray ihdr = be32(width) + be32(height);
    const char rest[] = {8, char(grey ? 0 : 2), 0, 0, 0};
    ihdr += QByteArray(rest, sizeof rest);
    const QByteArray row(int(qMin<quint32>(width, 1u << 20)) * (grey ? 1 : 3) + 1, '\0');
    const QByteArray zlib = qCompress(row).mid(4); // qCompress adds a length prefix
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", zlib) +
           pngChunk("IEND", QByteArray());
}

// A real small JPEG whose frame header is rewritten to claim another size: the
// scan data that follows is far too short for it.
QByteArray jpegClaiming(quint16 width, quint16 height, bool grey = false)
{
    QImage source = pattern(16, 16);
    if (grey)
        source = source.convertToFormat(QImage::Format_Grayscale8);
    QByteArray jpeg = encoded(source, "JPEG", 90);
    int pos = 2;
    while (pos + 9 < jpeg.size() && quint8(jpeg[pos]) == 0xff) {
        const quint8 marker = quint8(jpeg[pos + 1]);
        const int length = (quint8(jpeg[pos + 2]) << 8) | quint8(jpeg[pos + 3]);
        if (marker >= 0xc0 && marker <= 0xc2) {
            jpeg.replace(pos + 5, 2, be16(height));
            jpeg.replace(pos + 7, 2, be16(width));
            return jpeg;
        }
        pos += 2 + length;
    }
    qWarning("no frame header in the JPEG fixture");
    return jpeg;
}

// A BMP header claiming a huge 24-bit picture, with a few bytes of pixels.
QByteArray bmpClaiming(qint32 width, qint32 height)
{
    const QByteArray pixels(64, '\x40');
    QByteArray info = le32(40) + le32(quint32(width)) + le32(quint32(height)) + le16(1) + le16(24) +
                      le32(0) + le32(0) + le32(2835) + le32(2835) + le32(0) + le32(0);
    return QByteArray("BM", 2) + le32(quint32(14 + info.size() + pixels.size())) + le32(0) +
           le32(quint32(14 + info.size())) + info + pixels;
}

QByteArray truncated(const QByteArray &data)
{
    return data.left(data.size() / 2);
}

// The header survives; the middle of the picture data is overwritten.
QByteArray corrupted(const QByteArray &data)
{
    QByteArray bytes = data;
    for (int i = bytes.size() / 3; i < 2 * bytes.size() / 3; ++i)
        bytes[i] = char((i * 151) ^ 0x5a);
    return bytes;
}

// A JPEG that says in an EXIF block how the camera was held.
QByteArray jpegWithOrientation(const QImage &image, quint16 orientation)
{
    const QByteArray jpeg = encoded(image, "JPEG", 95);
    QByteArray tiff("MM\0\x2a", 4);
    tiff += be32(8) + be16(1);                     // one directory entry
    tiff += be16(0x0112) + be16(3) + be32(1);      // Orientation, one SHORT
    tiff += be16(orientation) + be16(0) + be32(0); // value, padding, no next directory
    const QByteArray exif = QByteArray("Exif\0\0", 6) + tiff;
    return jpeg.left(2) + QByteArray("\xff\xe1", 2) + be16(quint16(2 + exif.size())) + exif +
           jpeg.mid(2);
}

// What a camera stores for a picture that, turned as its EXIF orientation says,
// is `upright`: the inverse of each orientation's transform.
QImage storedFor(const QImage &upright, int orientation)
{
    switch (orientation) {
    case 2:
        return upright.mirrored(true, false);
    case 3:
        return upright.transformed(QTransform().rotate(180));
    case 4:
        return upright.mirrored(false, true);
    case 5:
        return upright.transformed(QTransform().rotate(90)).mirrored(true, false);
    case 6:
        return upright.transformed(QTransform().rotate(-90));
    case 7:
        return upright.transformed(QTransform().rotate(-90)).mirrored(true, false);
    case 8:
        return upright.transformed(QTransform().rotate(90));
    default:
        return upright;
    }
}

// Largest difference of any colour channel between two images of one size.
int largestDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 256;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int worst = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            worst = qMax(worst, qAbs(qRed(p[col]) - qRed(q[col])));
            worst = qMax(worst, qAbs(qGreen(p[col]) - qGreen(q[col])));
            worst = qMax(worst, qAbs(qBlue(p[col]) - qBlue(q[col])));
        }
    }
    return worst;
}

// Mean difference per channel: robust against JPEG ringing at sharp edges.
double meanDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 256;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            sum += qAbs(qRed(p[col]) - qRed(q[col])) + qAbs(qGreen(p[col]) - qGreen(q[col])) +
                   qAbs(qBlue(p[col]) - qBlue(q[col]));
    }
    return sum / (3.0 * x.width() * x.height());
}

// The matrix the stitch receives must hold exactly the image's colours: 32-bit
// words as stored (alpha dropped, premultiplied colours kept), other formats as
// the toolkit expands them.
bool matHoldsImage(const cv::Mat &mat, const QImage &image)
{
    const bool words = image.format() == QImage::Format_RGB32 ||
                       image.format() == QImage::Format_ARGB32 ||
                       image.format() == QImage::Format_ARGB32_Premultiplied;
    const QImage rgb = words ? image : image.convertToFormat(QImage::Format_RGB32);
    if (mat.type() != CV_8UC3 || mat.cols != rgb.width() || mat.rows != rgb.height())
        return false;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *src = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        const uchar *dst = mat.ptr(y);
        for (int x = 0; x < rgb.width(); ++x, dst += 3) {
            if (dst[0] != (src[x] & 0xff) || dst[1] != ((src[x] >> 8) & 0xff) ||
                dst[2] != ((src[x] >> 16) & 0xff))
                return false;
        }
    }
    return true;
}

long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

QString pierPhoto(int number)
{
    return QString(LUMIVANE_DATA_DIR "/real/pier/%1.jpg").arg(number);
}

QString cmykFixture()
{
    return QStringLiteral(LUMIVANE_SOURCE_DIR "/tests/data/pier2_cmyk.jpg");
}

} // namespace

Q_DECLARE_METATYPE(Expect)
Q_DECLARE_METATYPE(Kind)

class TestBadInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // First, while the process's peak resident size still says little.
    void hugeHeaders_data();
    void hugeHeaders();
    void photoBeyondTheMemoryBudget();
    void hostileFiles_data();
    void hostileFiles();
    void files_data();
    void files();
    void orientations_data();
    void orientations();
    void oddPhotosStitch_data();
    void oddPhotosStitch();

private:
    QString fixture(const QString &name) const { return dir.filePath(name); }
    QString writeFixture(const QString &name, const QByteArray &content) const;
    // Drops a good photo, the file under test and another good photo in one go.
    QList<ModalDriver::Seen> dropBetweenGoodOnes(const QString &path);

    QTemporaryDir dir;
    MainWindow *window = nullptr;
};

void TestBadInput::initTestCase()
{
    Startup::registerResources();
    QVERIFY(dir.isValid());
    QVERIFY(pattern(40, 30).save(fixture("good_before.png")));
    QVERIFY(pattern(30, 40).save(fixture("good_after.png")));
    QVERIFY2(QFile::exists(pierPhoto(2)), "the shared photo sets are missing");
    QVERIFY2(QFile::exists(cmykFixture()), "tests/data/pier2_cmyk.jpg is missing");
}

void TestBadInput::init()
{
    window = new MainWindow;
}

void TestBadInput::cleanup()
{
    MainWindowTester t(window);
    QTRY_VERIFY_WITH_TIMEOUT(!t.stitching(), 180000);
    MainWindowTester::destroy(window);
    window = nullptr;
}

QString TestBadInput::writeFixture(const QString &name, const QByteArray &content) const
{
    QFile file(fixture(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qWarning("could not write %s", qPrintable(name));
    return file.fileName();
}

QList<ModalDriver::Seen> TestBadInput::dropBetweenGoodOnes(const QString &path)
{
    ModalDriver driver;
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(fixture("good_before.png")), QUrl::fromLocalFile(path),
                  QUrl::fromLocalFile(fixture("good_after.png"))});
    QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QDropEvent drop(QPointF(300, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    if (!MainWindowTester(window).waitForLoading())
        qWarning("the photos did not finish loading");
    return driver.seen();
}

void TestBadInput::hugeHeaders_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QSize>("claimed");
    QTest::addColumn<bool>("mustRefuse"); // beyond what a stitch could ever take

    const QSize huge(100000, 100000);
    const QSize grey46k(46000, 46000); // one byte a pixel, just under 2 GiB
    QTest::newRow("PNG 100000 x 100000")
        << "huge.png" << pngClaiming(100000, 100000) << huge << true;
    QTest::newRow("PNG grey 46000 x 46000")
        << "huge_grey.png" << pngClaiming(46000, 46000, true) << grey46k << true;
    // The largest picture the JPEG decoder accepts at all; it used to fill 16 GiB.
    QTest::newRow("JPEG 65500 x 65500")
        << "huge.jpg" << jpegClaiming(65500, 65500) << QSize(65500, 65500) << true;
    QTest::newRow("JPEG grey 46000 x 46000")
        << "huge_grey.jpg" << jpegClaiming(46000, 46000, true) << grey46k << true;
    QTest::newRow("JPEG 40000 x 100")
        << "wide.jpg" << jpegClaiming(40000, 100) << QSize(40000, 100) << true;
    QTest::newRow("JPEG 32766 x 100, widest a stitch takes")
        << "widest.jpg" << jpegClaiming(32766, 100) << QSize(32766, 100) << false;
    QTest::newRow("TIFF 100000 x 100000")
        << "huge.tif" << tiffClaiming(100000, 100000) << huge << true;
    QTest::newRow("TIFF grey 46000 x 46000")
        << "huge_grey.tif" << tiffClaiming(46000, 46000) << grey46k << true;
    // The toolkit's reader refuses this one from its header alone.
    QTest::newRow("BMP 100000 x 100000")
        << "huge.bmp" << bmpClaiming(100000, 100000) << QSize() << true;
    QTest::newRow("BMP 16000 x 16000")
        << "large.bmp" << bmpClaiming(16000, 16000) << QSize(16000, 16000) << false;
}

// A few bytes that claim a gigantic picture must not make the program allocate
// and fill it: refused, or decoded without the process growing by the claim.
void TestBadInput::hugeHeaders()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QSize, claimed);
    QFETCH(bool, mustRefuse);
    MainWindowTester t(window);
    const QString path = writeFixture(name, content);
    // The fixture really says what it claims, as far as the header goes.
    QCOMPARE(QImageReader(path).size(), claimed);
    const long peakBefore = peakResidentKiB();
    QElapsedTimer clock;
    clock.start();

    const QList<ModalDriver::Seen> seen = dropBetweenGoodOnes(path);

    const long grownMiB = (peakResidentKiB() - peakBefore) / 1024;
    qInfo("%s: %s in %lld ms, peak resident size grew by %ld MiB", qPrintable(name),
          seen.isEmpty() ? "loaded" : "refused", clock.elapsed(), grownMiB);
    QVERIFY2(grownMiB < 512, qPrintable(QString("grew by %1 MiB").arg(grownMiB)));
    QCOMPARE(t.imageList()->count(), seen.isEmpty() ? 3 : 2);
    if (!seen.isEmpty()) {
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen.first().text, "Cannot read file " + path + ".");
    } else {
        QVERIFY(!mustRefuse);
        const QImage *image = t.listImage(1);
        QVERIFY(image && !image->isNull());
        QCOMPARE(image->size(), claimed);
    }
    QCOMPARE(t.listImage(0)->size(), QSize(40, 30));
    QCOMPARE(t.listImage(t.imageList()->count() - 1)->size(), QSize(30, 40));
}

// A real photo whose pixels would take more than half of the memory budget is
// refused before it is decoded; within the budget the same file loads.
void TestBadInput::photoBeyondTheMemoryBudget()
{
    MainWindowTester t(window);
    const QString path = fixture("budget.png");
    QVERIFY(pattern(1000, 1000).save(path)); // 4 MB as the stitch holds it

    t.memoryBudget() = 6 << 20;
    QList<ModalDriver::Seen> seen = dropBetweenGoodOnes(path);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.first().text, "Cannot read file " + path + ".");
    QCOMPARE(t.imageList()->count(), 2);

    t.memoryBudget() = 8 << 20;
    seen = dropBetweenGoodOnes(path);
    QVERIFY(seen.isEmpty());
    QCOMPARE(t.imageList()->count(), 5);
    QCOMPARE(t.listImage(3)->size(), QSize(1000, 1000));
}

void TestBadInput::hostileFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // empty: the name says what to make

    QTest::newRow("MNG claiming 20000 x 20000, named .jpg")
        << "animation.jpg" << mngClaiming(20000, 20000);
    QTest::newRow("MNG claiming its real size, named .jpg")
        << "small_animation.jpg" << mngClaiming(16, 16);
    QTest::newRow("icon saying 16 x 16 holding a 1000 x 1000 PNG, named .jpg")
        << "icon.jpg" << icoHoldingPng(encoded(pattern(1000, 1000), "PNG"));
    QTest::newRow("icon holding a PNG that claims 20000 x 20000, named .jpg")
        << "big_icon.jpg" << icoHoldingPng(pngClaiming(20000, 20000));
    QTest::newRow("progressive JPEG with 3000 scans") << "scans.jpg" << jpegWithScans(3000, 512);
    QTest::newRow("PNG whose text chunk claims 2 GiB")
        << "text_chunk.png" << pngWithChunkLength(0x7fffffffu);
    QTest::newRow("PNG whose compressed text claims 2 GiB")
        << "ztxt_chunk.png" << pngWithChunkLength(0x7fffffffu, "zTXt");
    QTest::newRow("TIFF claiming a billion strips")
        << "strips.tif" << tiffWithStrips(64, 64, 0x40000000u);
    QTest::newRow("TIFF whose strip tables run past the end")
        << "strip_tables.tif" << tiffWithStrips(30000, 30000, 30000);
    QTest::newRow("named pipe called .jpg") << "pipe.jpg" << QByteArray();
    QTest::newRow("link to a device called .jpg") << "zero.jpg" << QByteArray();
    QTest::newRow("device") << "/dev/zero" << QByteArray();
}

// Files made to crash a decoder, to make one allocate gigabytes or run for
// minutes, or to block the reading of them: each ends in exactly one warning, soon,
// with little memory, and the window handles its events throughout.
void TestBadInput::hostileFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    MainWindowTester t(window);
    QString path = name.startsWith('/') ? name : fixture(name);
    if (!content.isEmpty())
        writeFixture(name, content);
    else if (name == "pipe.jpg" && !QFile::exists(path))
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (name == "zero.jpg" && !QFileInfo(path).isSymLink())
        QVERIFY(QFile::link("/dev/zero", path));
    Ticker ticker;
    QElapsedTimer clock;
    clock.start();

    const QList<ModalDriver::Seen> seen = dropBetweenGoodOnes(path);

    qInfo("%s (%d bytes): %lld ms, %d ticks, longest gap %lld ms, resident size rose by %lld "
          "MiB",
          qPrintable(name), int(content.size()), clock.elapsed(), ticker.ticks(),
          ticker.longestGap(), ticker.residentGrowth() >> 20);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.first().text, "Cannot read file " + path + ".");
    QCOMPARE(t.imageList()->count(), 2);
    QCOMPARE(t.listImage(0)->size(), QSize(40, 30));
    QCOMPARE(t.listImage(1)->size(), QSize(30, 40));
    QVERIFY(clock.elapsed() < 30000);
    QVERIFY2(ticker.residentGrowth() < (qint64(256) << 20),
             qPrintable(QString::number(ticker.residentGrowth() >> 20)));
    QVERIFY2(ticker.longestGap() < 500, qPrintable(QString::number(ticker.longestGap())));
}

void TestBadInput::files_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Expect>("expect");
    QTest::addColumn<QImage>("reference"); // what an entry must show; null: not compared
    QTest::addColumn<double>("tolerance"); // mean difference allowed per channel

    const QImage p = pattern(64, 48);
    const QByteArray jpg = encoded(p, "JPEG", 90);
    const QByteArray png = encoded(p, "PNG");
    const QByteArray tif = encoded(p, "TIFF");
    const QByteArray bmp = encoded(p, "BMP");
    auto file = [](const char *row, const QString &name, const QByteArray &content, Expect expect,
                   const QImage &reference = QImage(), double tolerance = 0) {
        QTest::newRow(row) << name << Kind::File << content << expect << reference << tolerance;
    };

    file("zero-byte JPEG", "empty.jpg", QByteArray(), Expect::Refused);
    file("zero-byte PNG", "empty.png", QByteArray(), Expect::Refused);
    file("zero-byte TIFF", "empty.tif", QByteArray(), Expect::Refused);
    file("zero-byte BMP", "empty.bmp", QByteArray(), Expect::Refused);
    file("truncated JPEG", "truncated.jpg", truncated(jpg), Expect::Either);
    file("truncated PNG", "truncated.png", truncated(png), Expect::Either);
    file("truncated TIFF", "truncated.tif", truncated(tif), Expect::Either);
    file("truncated BMP", "truncated.bmp", truncated(bmp), Expect::Either);
    file("JPEG cut after its headers", "headers_only.jpg", jpg.left(300), Expect::Either);
    const QByteArray photoJpg = encoded(QImage(pierPhoto(2)), "JPEG", 90);
    file("photo JPEG cut in its picture data", "cut_photo.jpg",
         photoJpg.left(photoJpg.size() * 4 / 5), Expect::Either);
    file("PNG signature only", "signature.png", png.left(8), Expect::Refused);
    file("corrupt JPEG", "corrupt.jpg", corrupted(jpg), Expect::Either);
    file("corrupt PNG", "corrupt.png", corrupted(png), Expect::Either);
    file("corrupt TIFF", "corrupt.tif", corrupted(tif), Expect::Either);
    file("corrupt BMP", "corrupt.bmp", corrupted(bmp), Expect::Either);
    file("text named .jpg", "notes.jpg", "Not a photograph, just notes.\n", Expect::Refused);
    file("random bytes named .png", "noise.png", corrupted(QByteArray(4096, 'x')), Expect::Refused);
    file("PNG named .jpg", "really_a_png.jpg", png, Expect::Entry, p);
    file("broken file with a non-ASCII name", "Фото повреждено 写真.jpg", truncated(jpg.left(40)),
         Expect::Refused);
    file("spaces and non-ASCII in the path", "Фото mit Leerzeichen é 写真.png", png, Expect::Entry,
         p);
    file("1 x 1 PNG", "one.png", encoded(pattern(1, 1), "PNG"), Expect::Entry, pattern(1, 1));
    file("1 x 1 JPEG", "one.jpg", encoded(pattern(1, 1), "JPEG", 100), Expect::Entry, pattern(1, 1),
         8);
    file("8 x 8 PNG", "eight.png", encoded(pattern(8, 8), "PNG"), Expect::Entry, pattern(8, 8));
    file("8 x 8 JPEG", "eight.jpg", encoded(pattern(8, 8), "JPEG", 100), Expect::Entry,
         pattern(8, 8), 16);
    file("JPEG", "plain.jpg", jpg, Expect::Entry, p, 6);
    file("BMP", "plain.bmp", bmp, Expect::Entry, p);

    const QImage grey = p.convertToFormat(QImage::Format_Grayscale8);
    file("grayscale PNG", "grey.png", encoded(grey, "PNG"), Expect::Entry, grey);
    file("grayscale JPEG", "grey.jpg", encoded(grey, "JPEG", 90), Expect::Entry, grey, 6);
    file("grayscale TIFF", "grey.tif", encoded(grey, "TIFF"), Expect::Entry, grey);
    const QImage palette = p.convertToFormat(QImage::Format_Indexed8);
    file("palette PNG", "palette.png", encoded(palette, "PNG"), Expect::Entry, palette);
    file("palette BMP", "palette.bmp", encoded(palette, "BMP"), Expect::Entry, palette);
    file("palette TIFF", "palette.tif", encoded(palette, "TIFF"), Expect::Entry, palette);
    const QImage mono = p.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    file("1-bit PNG", "mono.png", encoded(mono, "PNG"), Expect::Entry, mono);
    file("1-bit BMP", "mono.bmp", encoded(mono, "BMP"), Expect::Entry, mono);
    file("1-bit TIFF", "mono.tif", encoded(mono, "TIFF"), Expect::Entry, mono);
    const QImage deep = p.convertToFormat(QImage::Format_RGBA64);
    file("16-bit PNG", "deep.png", encoded(deep, "PNG"), Expect::Entry, deep);
    file("16-bit TIFF", "deep.tif", encoded(deep, "TIFF"), Expect::Entry, deep);
    const QImage deepGrey = p.convertToFormat(QImage::Format_Grayscale16);
    file("16-bit grayscale PNG", "deep_grey.png", encoded(deepGrey, "PNG"), Expect::Entry,
         deepGrey);
    const QImage alpha = withHalfTransparency(p);
    file("alpha PNG", "alpha.png", encoded(alpha, "PNG"), Expect::Entry, alpha);
    // Stored premultiplied: half-transparent colours round by one step.
    file("alpha TIFF", "alpha.tif", encoded(alpha, "TIFF"), Expect::Entry, alpha, 1);
    QImage cmykReference(pierPhoto(2));
    QFile cmyk(cmykFixture());
    QByteArray cmykBytes = cmyk.open(QIODevice::ReadOnly) ? cmyk.readAll() : QByteArray();
    file("CMYK JPEG", "cmyk.jpg", cmykBytes, Expect::Entry, cmykReference, 8);

    QTest::newRow("folder") << "a folder" << Kind::Folder << QByteArray() << Expect::Nothing
                            << QImage() << 0.0;
    QTest::newRow("folder named .jpg")
        << "album.jpg" << Kind::Folder << QByteArray() << Expect::Nothing << QImage() << 0.0;
    QTest::newRow("missing file") << "gone.png" << Kind::Missing << QByteArray() << Expect::Refused
                                  << QImage() << 0.0;
}

void TestBadInput::files()
{
    QFETCH(QString, name);
    QFETCH(Kind, kind);
    QFETCH(QByteArray, content);
    QFETCH(Expect, expect);
    QFETCH(QImage, reference);
    QFETCH(double, tolerance);
    MainWindowTester t(window);
    QString path = fixture(name);
    if (kind == Kind::File)
        writeFixture(name, content);
    else if (kind == Kind::Folder)
        QVERIFY(QDir(dir.path()).mkpath(name));

    const QList<ModalDriver::Seen> seen = dropBetweenGoodOnes(path);

    const bool refused = !seen.isEmpty();
    if (expect == Expect::Nothing) {
        QVERIFY(!refused);
        QCOMPARE(t.imageList()->count(), 2);
        QVERIFY(t.stitchAct()->isEnabled());
        return;
    }
    if (expect != Expect::Either)
        QCOMPARE(refused, expect == Expect::Refused);
    // Whatever happened to it, the photos around it went in, in order.
    QCOMPARE(t.imageList()->count(), refused ? 2 : 3);
    QCOMPARE(t.listImage(0)->size(), QSize(40, 30));
    QCOMPARE(t.listImage(t.imageList()->count() - 1)->size(), QSize(30, 40));
    QVERIFY(t.stitchAct()->isEnabled());
    if (refused) {
        qInfo("%s refused", qPrintable(name));
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen.first().className, QString("QMessageBox"));
        QCOMPARE(seen.first().text, "Cannot read file " + path + ".");
        return;
    }
    qInfo("%s loaded as %dx%d, format %d", qPrintable(name), t.listImage(1)->width(),
          t.listImage(1)->height(), int(t.listImage(1)->format()));
    const QImage &image = *t.listImage(1);
    QVERIFY(!image.isNull());
    if (!reference.isNull()) {
        QCOMPARE(image.size(), reference.size());
        const double diff = meanDifference(image, reference);
        QVERIFY2(diff <= tolerance, qPrintable(QString("mean difference %1").arg(diff)));
        if (tolerance == 0)
            QCOMPARE(largestDifference(image, reference), 0);
    }
    const QIcon icon = t.imageList()->item(1)->data(Qt::DecorationRole).value<QIcon>();
    QVERIFY(!icon.isNull());
    // The stitch gets exactly these colours, whatever the format the decoder chose.
    cv::Mat mat;
    qImageToMat(image, mat);
    QVERIFY(matHoldsImage(mat, image));
}

void TestBadInput::orientations_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("turned"); // the tag swaps width and height

    for (int o = 1; o <= 8; ++o)
        QTest::newRow(qPrintable(QString("orientation %1").arg(o))) << o << (o >= 5);
    QTest::newRow("orientation 0 (invalid)") << 0 << false;
    QTest::newRow("orientation 9 (invalid)") << 9 << false;
    QTest::newRow("orientation 65535 (invalid)") << 65535 << false;
}

// The camera stored the picture turned; the list must hold and show it upright.
void TestBadInput::orientations()
{
    QFETCH(int, orientation);
    QFETCH(bool, turned);
    MainWindowTester t(window);
    const QImage upright = pattern(64, 48);
    const QImage stored = storedFor(upright, orientation);
    QCOMPARE(stored.size(), turned ? upright.size().transposed() : upright.size());
    const QString path = writeFixture(QString("orientation_%1.jpg").arg(orientation),
                                      jpegWithOrientation(stored, quint16(orientation)));

    const QList<ModalDriver::Seen> seen = dropBetweenGoodOnes(path);

    QVERIFY(seen.isEmpty());
    QCOMPARE(t.imageList()->count(), 3);
    const QImage &image = *t.listImage(1);
    QCOMPARE(image.size(), upright.size());
    const double diff = meanDifference(image, upright);
    QVERIFY2(diff < 6, qPrintable(QString("mean difference %1 from upright").arg(diff)));
    const QIcon icon = t.imageList()->item(1)->data(Qt::DecorationRole).value<QIcon>();
    QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(256, 192)});
}

void TestBadInput::oddPhotosStitch_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");

    const QImage photo(pierPhoto(2));
    QTest::newRow("grayscale PNG")
        << "grey.png" << encoded(photo.convertToFormat(QImage::Format_Grayscale8), "PNG");
    QTest::newRow("palette PNG") << "palette.png"
                                 << encoded(photo.convertToFormat(QImage::Format_Indexed8), "PNG");
    QTest::newRow("1-bit PNG") << "mono.png"
                               << encoded(photo.convertToFormat(QImage::Format_Mono), "PNG");
    QTest::newRow("16-bit PNG") << "deep.png"
                                << encoded(photo.convertToFormat(QImage::Format_RGBA64), "PNG");
    QTest::newRow("16-bit TIFF") << "deep.tif"
                                 << encoded(photo.convertToFormat(QImage::Format_RGBA64), "TIFF");
    QTest::newRow("alpha PNG") << "alpha.png" << encoded(withHalfTransparency(photo), "PNG");
    QFile cmyk(cmykFixture());
    QTest::newRow("CMYK JPEG") << "cmyk.jpg"
                               << (cmyk.open(QIODevice::ReadOnly) ? cmyk.readAll() : QByteArray());
    QTest::newRow("stored turned, EXIF orientation 6")
        << "turned_6.jpg" << jpegWithOrientation(storedFor(photo, 6), 6);
    QTest::newRow("stored mirrored and turned, EXIF orientation 7")
        << "turned_7.jpg" << jpegWithOrientation(storedFor(photo, 7), 7);
    QTest::newRow("non-ASCII path") << "Фото 写真 é.jpg" << encoded(photo, "JPEG", 95);
}

// The middle photo of a small set, in an odd format, goes through the list and the
// real stitch command: the panorama joins all three photos as it does for the
// originals. Even the 1-bit copy keeps enough texture for that.
void TestBadInput::oddPhotosStitch()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    MainWindowTester t(window);
    const QString path = writeFixture(name, content);
    QVERIFY(t.addImageFile(pierPhoto(1)));
    QVERIFY(t.addImageFile(path));
    QVERIFY(t.addImageFile(pierPhoto(3)));
    QCOMPARE(t.listImage(1)->size(), QSize(501, 375));

    StitchRunner runner(window);
    const StitchRunner::Outcome outcome = runner.run();

    QVERIFY(outcome.finished);
    QVERIFY2(outcome.result, qPrintable(outcome.messages.join('\n')));
    QVERIFY(outcome.messages.isEmpty());
    qInfo("%s: panorama %dx%d", qPrintable(name), outcome.result->width(),
          outcome.result->height());
    // The outer photos do not overlap each other; a pair with the middle one makes
    // about 800 pixels, all three about 1100.
    QVERIFY2(outcome.result->width() > 950, qPrintable(QString::number(outcome.result->width())));
}

QTEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
