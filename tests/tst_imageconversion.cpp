#include "photos/imageconversion.h"

#include <QDir>
#include <QImageReader>
#include <QMetaEnum>
#include <QtTest>

#include <vector>

Q_DECLARE_METATYPE(cv::Mat)

namespace {

// The conversion rule, written the slow and obvious way: QRgb words are read as
// stored (alpha dropped, premultiplied colours kept); any other format is first
// expanded to RGB32 by the toolkit.
QByteArray expectedBgr(const QImage &source)
{
    const bool words = source.format() == QImage::Format_RGB32 ||
                       source.format() == QImage::Format_ARGB32 ||
                       source.format() == QImage::Format_ARGB32_Premultiplied;
    const QImage image = words ? source : source.convertToFormat(QImage::Format_RGB32);
    QByteArray bytes;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            bytes.append(char(qBlue(line[x])));
            bytes.append(char(qGreen(line[x])));
            bytes.append(char(qRed(line[x])));
        }
    }
    return bytes;
}

QByteArray matBytes(const cv::Mat &mat)
{
    QByteArray bytes;
    for (int y = 0; y < mat.rows; ++y)
        bytes.append(reinterpret_cast<const char *>(mat.ptr(y)), int(mat.cols * mat.elemSize()));
    return bytes;
}

QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(v));
    return bytes;
}

// Colourful, with every alpha level, so that each format has something to lose.
QImage testPattern(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           qRgba((x * 37 + y * 11) & 0xff, (x * 5 + y * 71) & 0xff,
                                 (x * 13 + y * 29 + 90) & 0xff, (x * 50 + y * 90 + 30) & 0xff));
    return image;
}

// A row step larger than width * 3: a view into a wider matrix, as a crop gives.
cv::Mat subMatrixCopy(const cv::Mat &mat)
{
    cv::Mat wide(mat.rows + 2, mat.cols + 5, CV_8UC3, cv::Scalar(7, 7, 7));
    cv::Mat view = wide(cv::Rect(3, 1, mat.cols, mat.rows));
    mat.copyTo(view);
    return view;
}

} // namespace

class TestImageConversion : public QObject
{
    Q_OBJECT

private slots:
    void conversion_data();
    void conversion();
    void sourceImageIsNotTouched();
    void nullOrSmallerDestination();
};

void TestImageConversion::conversion_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<cv::Mat>("destination"); // matrix state before qImageToMat
    QTest::addColumn<bool>("reused");         // its buffer must be kept
    QTest::addColumn<bool>("viaSubMatrix");   // convert back from a view with a wider step

    QImage bgrOrder(2, 1, QImage::Format_RGB32);
    bgrOrder.setPixel(0, 0, qRgb(30, 20, 10));
    bgrOrder.setPixel(1, 0, qRgb(1, 2, 3));
    QTest::newRow("byte order") << bgrOrder << bytesOf({10, 20, 30, 3, 2, 1}) << cv::Mat() << false
                                << false;

    QImage halfRed(1, 1, QImage::Format_ARGB32);
    halfRed.setPixel(0, 0, qRgba(255, 0, 0, 128));
    QTest::newRow("alpha ignored")
        << halfRed << bytesOf({0, 0, 255}) << cv::Mat() << false << false;

    QImage premultiplied(1, 1, QImage::Format_ARGB32_Premultiplied);
    premultiplied.fill(QColor(255, 0, 0, 128)); // half-transparent red, stored premultiplied
    QCOMPARE(*reinterpret_cast<const QRgb *>(premultiplied.constBits()), QRgb(0x80800000));
    QTest::newRow("premultiplied as stored")
        << premultiplied << bytesOf({0, 0, 128}) << cv::Mat() << false << false;

    const QImage pattern = testPattern(17, 9).convertToFormat(QImage::Format_RGB32);
    QTest::newRow("round trip") << pattern << expectedBgr(pattern) << cv::Mat() << false << false;
    QTest::newRow("same size reuses buffer")
        << pattern << expectedBgr(pattern) << cv::Mat(9, 17, CV_8UC3, cv::Scalar(1, 2, 3)) << true
        << false;
    QTest::newRow("other size reallocates")
        << pattern << expectedBgr(pattern) << cv::Mat(4, 4, CV_8UC3) << false << false;
    QTest::newRow("other type reallocates")
        << pattern << expectedBgr(pattern) << cv::Mat(9, 17, CV_8UC4) << false << false;
    QTest::newRow("sub-matrix row step")
        << pattern << expectedBgr(pattern) << cv::Mat() << false << true;
    QTest::newRow("0x0") << QImage(0, 0, QImage::Format_RGB32) << QByteArray() << cv::Mat() << false
                         << false;
    QTest::newRow("0x0 into used matrix")
        << QImage() << QByteArray() << cv::Mat(3, 3, CV_8UC3) << false << false;

    // Scan lines padded beyond width * 4: rows must be found through the image.
    static uchar padded[3 * 40];
    for (size_t i = 0; i < sizeof(padded); ++i)
        padded[i] = uchar(i * 7);
    const QImage paddedImage(padded, 5, 3, 40, QImage::Format_RGB32);
    QTest::newRow("padded scan lines")
        << paddedImage << expectedBgr(paddedImage) << cv::Mat() << false << true;

    // Every format a decoder can hand over (1-bit, palette, grey, 16-bit, 24-bit,
    // 30-bit, 64-bit...), none of which may be read as QRgb words.
    const QImage source = testPattern(23, 7);
    const QMetaEnum formats = QMetaEnum::fromType<QImage::Format>();
    for (int i = 0; i < formats.keyCount(); ++i) {
        const auto format = QImage::Format(formats.value(i));
        if (format == QImage::Format_Invalid || format >= QImage::NImageFormats)
            continue;
        const QImage image = source.convertToFormat(format);
        QVERIFY(image.format() == format);
        QTest::newRow(formats.key(i)) << image << expectedBgr(image) << cv::Mat() << false << false;
    }

    // Real decoder output: a grey JPEG and a palette PNG made from a photo.
    const QDir budapest(LUMIVANE_DATA_DIR "/real/budapest");
    const QString greyFile = budapest.filePath(budapest.entryList({"*.jpg"}).value(0));
    QImage grey = QImageReader(greyFile).read().copy(0, 0, 64, 48);
    QVERIFY2(!grey.isNull(), qPrintable(greyFile));
    QTest::newRow("grey JPEG from disk")
        << grey << expectedBgr(grey) << cv::Mat() << false << false;
}

void TestImageConversion::conversion()
{
    QFETCH(QImage, image);
    QFETCH(QByteArray, expected);
    QFETCH(cv::Mat, destination);
    QFETCH(bool, reused);
    QFETCH(bool, viaSubMatrix);

    // qImageToMat
    cv::Mat mat = destination;
    const cv::Mat before = destination; // holds the old buffer, so a new one must differ
    qImageToMat(image, mat);
    QCOMPARE(mat.rows, image.height());
    QCOMPARE(mat.cols, image.width());
    if (image.isNull()) {
        QVERIFY(mat.empty());
        return;
    }
    QCOMPARE(mat.type(), CV_8UC3);
    QCOMPARE(matBytes(mat), expected);
    if (!before.empty())
        QCOMPARE(mat.data == before.data, reused);

    // matToQImage: every pixel opaque with the matrix's colour, in the red, green,
    // blue order of the bytes' reverse.
    const cv::Mat source = viaSubMatrix ? subMatrixCopy(mat) : mat;
    QCOMPARE(source.isContinuous(), !viaSubMatrix);
    QImage back(source.cols, source.rows, QImage::Format_RGB32);
    back.fill(qRgba(1, 2, 3, 4));
    matToQImage(source, back);
    for (int y = 0; y < back.height(); ++y) {
        for (int x = 0; x < back.width(); ++x) {
            const int at = 3 * (y * back.width() + x);
            const QRgb want =
                qRgb(uchar(expected[at + 2]), uchar(expected[at + 1]), uchar(expected[at]));
            QCOMPARE(back.pixel(x, y), want);
        }
    }
}

void TestImageConversion::sourceImageIsNotTouched()
{
    const QImage image = testPattern(8, 8);
    const QImage shared = image; // a second owner: reading must not detach or copy
    const uchar *bits = image.constBits();
    cv::Mat mat;
    qImageToMat(image, mat);
    QCOMPARE(image.constBits(), bits);
    QCOMPARE(shared.constBits(), bits);
    QVERIFY(mat.data != bits);
}

// Pixels outside the destination are dropped, as the toolkit's per-pixel setter
// would drop them; a null destination (failed allocation) receives nothing.
void TestImageConversion::nullOrSmallerDestination()
{
    const cv::Mat mat(4, 6, CV_8UC3, cv::Scalar(10, 20, 30));
    QImage none;
    matToQImage(mat, none);
    QVERIFY(none.isNull());

    QImage smaller(3, 2, QImage::Format_ARGB32);
    smaller.fill(0);
    matToQImage(mat, smaller);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            QCOMPARE(smaller.pixel(x, y), qRgb(30, 20, 10));

    QImage larger(8, 5, QImage::Format_RGB32);
    larger.fill(qRgb(1, 1, 1));
    matToQImage(mat, larger);
    QCOMPARE(larger.pixel(5, 3), qRgb(30, 20, 10));
    QCOMPARE(larger.pixel(6, 3), qRgb(1, 1, 1));
    QCOMPARE(larger.pixel(5, 4), qRgb(1, 1, 1));
}

QTEST_GUILESS_MAIN(TestImageConversion)
#include "tst_imageconversion.moc"
