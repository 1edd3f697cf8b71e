// The decoder policy on its own: which content goes to which decoder, that every
// listed decoder names the picture's size before decoding, the structure checks
// against files made to exhaust a library, and the size rules.

#include "hostilefiles.h"
#include "photos/decoderpolicy.h"
#include "photos/structurecheck.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QMap>
#include <QTest>

using namespace HostileFiles;

namespace {

// A classic big-endian TIFF with one strip of 16 grey pixels at the given place.
QByteArray bigEndianTiff(quint32 stripOffset, quint32 stripBytes)
{
    // Each row is a tag, its type (3 is a 16-bit number, 4 a 32-bit one) and its value, in the
    // ascending order TIFF asks for. They describe 4 x 4 pixels of 8 bits, uncompressed, in one
    // strip. The zeros for 273 and 279 are placeholders: the loop writes the arguments there.
    const quint16 tags[][3] = {{256, 3, 4}, {257, 3, 4}, {258, 3, 8}, {259, 3, 1}, {262, 3, 1},
                               {273, 4, 0}, {277, 3, 1}, {278, 3, 4}, {279, 4, 0}};
    // The length is given because the signature holds a zero byte, at which a plain C string would
    // end.
    QByteArray tiff("MM\0*", 4);
    tiff += be32(8) + be16(9);
    for (const auto &tag : tags) {
        // Type, then a count of one value; with the tag and the four-byte value field an entry
        // takes 12 bytes.
        tiff += be16(tag[0]) + be16(tag[1]) + be32(1);
        if (tag[0] == 273)
            tiff += be32(stripOffset);
        else if (tag[0] == 279)
            tiff += be32(stripBytes);
        else
            tiff += be16(tag[2]) + be16(0);
    }
    // A zero ends the chain of directories. The header (8), the entry count (2), nine entries
    // (108) and this link (4) put the pixels at offset 122 and the end of the file at 138, so
    // callers pass 122 and 16 for a strip that fits exactly.
    return tiff + be32(0) + QByteArray(16, '\x40');
}

// A file that cannot be opened gives an empty array, which the tests then report as a missing
// sample or an unrecognised format.
QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(LUMIVANE_SOURCE_DIR "/tests/data/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Formats without a writer here use the phone and camera fixtures (see
// tests/data/README.md).
QByteArray sampleOf(const QByteArray &format)
{
    static const QMap<QByteArray, QString> fixtures = {{"heif", "orient6.heic"},
                                                       {"avif", "orient6.avif"},
                                                       {"jxl", "orient6.jxl"},
                                                       {"raw", "orient6.dng"}};
    if (fixtures.contains(format))
        return fixture(fixtures.value(format));
    // The unequal sides let a swap of width and height show up in the size comparison.
    return encoded(pattern(37, 23), format.constData());
}

} // namespace

// Qt Test runs a slot ending in _data first and then the slot of the same name once per row;
// photoLimit() has no table and runs once.
class TestDecoderPolicy : public QObject
{
    Q_OBJECT

private slots:
    void recognisesByContent_data();
    void recognisesByContent();
    void wholeFileDecides_data();
    void wholeFileDecides();
    void everyListedFormatNamesItsSize_data();
    void everyListedFormatNamesItsSize();
    void jpegScans_data();
    void jpegScans();
    void pngChunks_data();
    void pngChunks();
    void tiffTables_data();
    void tiffTables();
    void sizeRules_data();
    void sizeRules();
    void photoLimit();
};

void TestDecoderPolicy::recognisesByContent_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("format"); // empty: refused

    const QImage p = pattern(20, 10);
    QTest::newRow("JPEG") << encoded(p, "JPEG") << QByteArray("jpeg");
    QTest::newRow("progressive JPEG") << encoded(p, "JPEG", 80, true) << QByteArray("jpeg");
    QTest::newRow("PNG") << encoded(p, "PNG") << QByteArray("png");
    QTest::newRow("TIFF, Intel order") << encoded(p, "TIFF") << QByteArray("tiff");
    QTest::newRow("TIFF, Motorola order") << bigEndianTiff(122, 16) << QByteArray("tiff");
    QTest::newRow("BMP") << encoded(p, "BMP") << QByteArray("bmp");
    QTest::newRow("WebP") << encoded(p, "WEBP") << QByteArray("webp");
    QTest::newRow("HEIC") << fixture("pier-crop1.heic") << QByteArray("heif");
    QTest::newRow("AVIF") << fixture("orient6.avif") << QByteArray("avif");
    QTest::newRow("JPEG XL") << fixture("orient6.jxl") << QByteArray("jxl");
    // A bare codestream has no container around it, so its two-byte marker must be enough.
    QTest::newRow("JPEG XL codestream") << QByteArray("\xff\x0a\x00\x00", 4) << QByteArray("jxl");
    QTest::newRow("Fujifilm RAF") << QByteArray("FUJIFILMCCD-RAW 0201FF383501")
                                  << QByteArray("raw");
    // An ISO media file opens with a box giving its own length, here 0x18 = 24 bytes, and then its
    // brand. The literal is split after \x18 and \x01 because the letters that follow, f and c,
    // would otherwise be read as further hex digits.
    QTest::newRow("Canon CR3") << QByteArray("\0\0\0\x18"
                                             "ftypcrx \0\0\0\x01"
                                             "crx isom",
                                             24)
                               << QByteArray("raw");
    // From its first bytes alone a DNG is a TIFF; the whole file tells (below).
    QTest::newRow("DNG, first bytes") << fixture("orient6.dng") << QByteArray("tiff");
    // The same kind of box as the CR3 above, with a video brand: the box alone must not be enough,
    // the brand decides.
    QTest::newRow("ISO media that is no picture") << QByteArray("\0\0\0\x18"
                                                                "ftypmp42\0\0\0\0"
                                                                "mp42isom",
                                                                24)
                                                  << QByteArray();
    QTest::newRow("MNG") << mngClaiming(20000, 20000) << QByteArray();
    // The signature counts only at the start; a PNG further inside must not get the file accepted.
    QTest::newRow("ICO holding a PNG") << icoHoldingPng(encoded(p, "PNG")) << QByteArray();
    QTest::newRow("GIF") << QByteArray("GIF89a\x10\x00\x10\x00\x00\x00\x00;", 14) << QByteArray();
    QTest::newRow("PBM") << QByteArray("P1\n2 2\n0 1\n1 0\n") << QByteArray();
    QTest::newRow("XPM") << encoded(p, "XPM") << QByteArray();
    // WebP shares the RIFF container, so the form type after the length has to be looked at as
    // well.
    QTest::newRow("RIFF that is no WebP")
        << QByteArray("RIFF\x10\0\0\0WAVEfmt ", 16) << QByteArray();
    // BigTIFF carries 43 ('+') where classic TIFF carries 42 ('*').
    QTest::newRow("BigTIFF") << QByteArray("II+\0\x08\0\0\0", 8) << QByteArray();
    QTest::newRow("text") << QByteArray("Not a photograph.\n") << QByteArray();
    QTest::newRow("one byte of a JPEG") << QByteArray("\xff", 1) << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

// The first bytes decide, never a name: the policy is given no name at all.
void TestDecoderPolicy::recognisesByContent()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, format);
    // left() returns the whole array when it is shorter than the signature length, so the one-byte
    // and empty rows pass through here too.
    const DecoderPolicy::Format *found =
        DecoderPolicy::recognise(content.left(DecoderPolicy::signatureBytes));
    // A null result means refused. It becomes an empty array, equal to the empty format name in
    // the table.
    QCOMPARE(found ? found->name : QByteArray(), format);
}

// Raw files share the TIFF signature; LibRaw, given the whole file, tells them apart.
void TestDecoderPolicy::wholeFileDecides_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("DNG") << fixture("orient6.dng") << QByteArray("raw");
    QTest::newRow("TIFF picture") << encoded(pattern(20, 10), "TIFF") << QByteArray("tiff");
    // The counterpart of the DNG row: a plain TIFF given whole must stay a TIFF and not turn into
    // a raw file.
    QTest::newRow("TIFF, Motorola order") << bigEndianTiff(122, 16) << QByteArray("tiff");
    QTest::newRow("HEIC") << fixture("orient6.heic") << QByteArray("heif");
    QTest::newRow("JPEG") << encoded(pattern(20, 10), "JPEG") << QByteArray("jpeg");
}

void TestDecoderPolicy::wholeFileDecides()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, format);
    // Unlike recognisesByContent(), this hands over all of the content, so the answer may differ:
    // orient6.dng is "tiff" there and "raw" here.
    const DecoderPolicy::Format *found = DecoderPolicy::recognise(content);
    QCOMPARE(found ? found->name : QByteArray(), format);
}

void TestDecoderPolicy::everyListedFormatNamesItsSize_data()
{
    QTest::addColumn<int>("row");
    // The rows come from the policy's own list, so a format added there is tested without a change
    // here. The row number keeps the test names apart even if two entries share a name.
    for (int row = 0; row < DecoderPolicy::formats().size(); ++row)
        QTest::newRow(qPrintable(
            QString("%1 %2").arg(row).arg(QString::fromLatin1(DecoderPolicy::formats()[row].name))))
            << row;
}

// The contract of every row of the allow-list: the plug-in is installed, it reads
// the format's own signature, and it names the picture's size before decoding.
// A format without a writer here needs tests/data/formats/sample.<key>.
void TestDecoderPolicy::everyListedFormatNamesItsSize()
{
    QFETCH(int, row);
    const QByteArray format = DecoderPolicy::formats()[row].name;
    // Checked first, so that a missing plug-in is reported as such and not as a failure to decode.
    QVERIFY2(QImageReader::supportedImageFormats().contains(format), "no plug-in installed");
    QByteArray sample = sampleOf(format);
    QVERIFY2(!sample.isEmpty(), "no sample: add tests/data/formats/sample.<key>");
    const DecoderPolicy::Format *found = DecoderPolicy::recognise(sample);
    QVERIFY(found);
    QCOMPARE(found->name, format);
    // The structure check is optional: a format without one has a null here, and a format with one
    // must accept its own good sample.
    QVERIFY(!found->structureSound || found->structureSound(sample));

    // Asked before the picture is decoded below, then held against the size that decoding really
    // gives.
    const QSize claimed = DecoderPolicy::claimedSize(*found, sample);
    QVERIFY2(claimed.isValid(), "the header names no size before decoding");
    QBuffer buffer(&sample);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QImageReader reader(&buffer, format);
    // With detection off, only the plug-in named by the format may read the sample; another one
    // cannot step in and hide its failure.
    reader.setAutoDetectImageFormat(false);
    // Turning a picture upright can swap its width and height, so the claimed size must already
    // allow for the orientation.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), claimed);
}

void TestDecoderPolicy::jpegScans_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("atLeast");
    QTest::addColumn<int>("atMost");
    QTest::addColumn<bool>("sound");

    // Taken from the check itself, so the rows on either side of the limit follow it when it
    // changes.
    const int limit = StructureCheck::maxJpegScans;
    const QImage p = pattern(64, 48);
    QTest::newRow("baseline") << encoded(p, "JPEG", 90) << 1 << 1 << true;
    // How many scans a progressive file gets is up to the encoder, hence a range instead of one
    // number.
    QTest::newRow("progressive") << encoded(p, "JPEG", 90, true) << 2 << 20 << true;
    QTest::newRow("at the limit") << jpegWithScans(limit) << limit << limit << true;
    QTest::newRow("one beyond the limit")
        << jpegWithScans(limit + 1) << limit + 1 << limit + 1 << false;
    QTest::newRow("thousands of scans") << jpegWithScans(3000) << 3000 << 3000 << false;
    // Content without scans passes: this check only counts scans and leaves recognising a JPEG to
    // the signature.
    QTest::newRow("no JPEG at all") << QByteArray(100, '\xff') << 0 << 0 << true;
}

void TestDecoderPolicy::jpegScans()
{
    QFETCH(QByteArray, content);
    QFETCH(int, atLeast);
    QFETCH(int, atMost);
    QFETCH(bool, sound);
    const int bound = StructureCheck::jpegScanBound(content);
    QVERIFY2(bound >= atLeast && bound <= atMost, qPrintable(QString::number(bound)));
    QCOMPARE(StructureCheck::jpegScansWithinLimit(content), sound);
    // The fixtures are real JPEGs a decoder reads: the check is all that stops them.
    if (atLeast > 1)
        QVERIFY(!QImage::fromData(content, "JPEG").isNull());
}

void TestDecoderPolicy::pngChunks_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("sound");

    const QByteArray png = encoded(pattern(30, 20), "PNG");
    QTest::newRow("real PNG") << png << true;
    // The PNG signature is 8 bytes long, so no chunk has begun yet.
    QTest::newRow("signature only") << png.left(8) << true;
    // Six bytes of the first chunk's 8-byte header (length and type) remain, too few to claim
    // anything beyond the file.
    QTest::newRow("cut inside a chunk header") << png.left(14) << true;
    // 0x7fffffff is the greatest chunk length the PNG format allows, so only the comparison with
    // the file's size can refuse it.
    QTest::newRow("text chunk of 2 GiB") << pngWithChunkLength(0x7fffffffu) << false;
    QTest::newRow("zTXt chunk of 2 GiB") << pngWithChunkLength(0x7fffffffu, "zTXt") << false;
    QTest::newRow("length beyond the format") << pngWithChunkLength(0xfffffff0u) << false;
    // This row and the next stand on either side of the file's end: a length of 6 just fits, 7
    // does not.
    QTest::newRow("one byte past the end") << pngWithChunkLength(7) << false;
    QTest::newRow("exactly to the end") << pngWithChunkLength(6) << true;
    // The end chunk takes 12 bytes, so cutting 20 also removes the last 8 of the chunk before it,
    // whose length then points past the end.
    QTest::newRow("data cut short") << png.left(png.size() - 20) << false;
    // The walk has to stop at the end chunk: read as a chunk length, 0x55555555 would reach far
    // beyond the file.
    QTest::newRow("bytes after the end chunk") << png + QByteArray(40, '\x55') << true;
}

void TestDecoderPolicy::pngChunks()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, sound);
    QCOMPARE(StructureCheck::pngChunksWithinFile(content), sound);
}

void TestDecoderPolicy::tiffTables_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("sound");

    const QImage p = pattern(40, 30);
    QTest::newRow("real TIFF") << encoded(p, "TIFF") << true;
    QTest::newRow("real grey TIFF")
        << encoded(p.convertToFormat(QImage::Format_Grayscale8), "TIFF") << true;
    QTest::newRow("hand-made, one strip") << tiffClaiming(8, 8) << true;
    QTest::newRow("Motorola order") << bigEndianTiff(122, 16) << true;
    // 122 + 17 = 139, one byte more than the 138 the file has.
    QTest::newRow("Motorola order, strip past the end") << bigEndianTiff(122, 17) << false;
    // 0xfffffff0 + 16 is exactly 2^32, which wraps to 0 in 32 bits and would seem to fit; the sum
    // needs a wider type.
    QTest::newRow("Motorola order, strip offset far off")
        << bigEndianTiff(0xfffffff0u, 16) << false;
    // With four-byte entries, 0x40000000 strips need a table of 2^32 bytes, again 0 if multiplied
    // in 32 bits.
    QTest::newRow("a billion strips") << tiffWithStrips(64, 64, 0x40000000u) << false;
    QTest::newRow("strip tables past the end") << tiffWithStrips(64, 64, 40) << false;
    QTest::newRow("strip tables far off") << tiffWithStrips(64, 64, 2, 0xffffff00u) << false;
    // The directory offset is 255 in a file of 8 bytes.
    QTest::newRow("directory past the end") << QByteArray("II*\0\xff\0\0\0", 8) << false;
    QByteArray cut = encoded(p, "TIFF");
    QTest::newRow("picture data cut short") << cut.left(cut.size() / 2) << false;
    // The file ends before the four bytes that say where the directory is.
    QTest::newRow("header only") << QByteArray("II*\0", 4) << false;
}

void TestDecoderPolicy::tiffTables()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, sound);
    QCOMPARE(StructureCheck::tiffTablesWithinFile(content), sound);
    // The sound fixtures are files the decoder reads, so the check reads real tables.
    if (sound)
        QVERIFY(!QImage::fromData(content, "TIFF").isNull());
}

void TestDecoderPolicy::sizeRules_data()
{
    // The first size is what a decoder delivered, the second what the header promised; the last
    // two columns are the answers of two separate rules.
    QTest::addColumn<QSize>("produced");
    QTest::addColumn<QSize>("claimed");
    QTest::addColumn<bool>("keepsToClaim");
    QTest::addColumn<bool>("stitchable");

    QTest::newRow("as claimed") << QSize(64, 48) << QSize(64, 48) << true << true;
    // A picture turned by its orientation has its sides swapped and still keeps to the claim.
    QTest::newRow("turned upright") << QSize(48, 64) << QSize(64, 48) << true << true;
    QTest::newRow("less than claimed") << QSize(30, 20) << QSize(64, 48) << true << true;
    QTest::newRow("icon that claimed 16 x 16")
        << QSize(1000, 1000) << QSize(16, 16) << false << true;
    // The width holds and the height is over by one: each side counts, with no tolerance.
    QTest::newRow("one row more") << QSize(64, 49) << QSize(64, 48) << false << true;
    // With the next row this fixes the limit: 32766 is still allowed, 32767 is not.
    QTest::newRow("widest a stitch takes") << QSize(32766, 10) << QSize(32766, 10) << true << true;
    QTest::newRow("too wide to stitch") << QSize(32767, 10) << QSize(32767, 10) << true << false;
    // Nothing was delivered beyond the claim, yet an empty picture cannot be stitched.
    QTest::newRow("empty") << QSize(0, 0) << QSize(0, 0) << true << false;
}

void TestDecoderPolicy::sizeRules()
{
    QFETCH(QSize, produced);
    QFETCH(QSize, claimed);
    QFETCH(bool, keepsToClaim);
    QFETCH(bool, stitchable);
    QCOMPARE(DecoderPolicy::keepsToClaim(produced, claimed), keepsToClaim);
    QCOMPARE(DecoderPolicy::withinStitchLimits(produced), stitchable);
}

void TestDecoderPolicy::photoLimit()
{
    QCOMPARE(DecoderPolicy::photoLimit(1000), qint64(500));
    // Zero must not give half of zero, which would refuse every photo, but a limit too high to
    // matter.
    QVERIFY(DecoderPolicy::photoLimit(0) > (qint64(1) << 60));
    // Grey counts four bytes a pixel, 10 x 10 x 4 = 400, although the format itself stores one.
    QCOMPARE(DecoderPolicy::pixelBytes(QSize(10, 10), QImage::Format_Grayscale8), qint64(400));
    // The 16-bit format stores eight bytes a pixel, and the estimate follows it upwards.
    QCOMPARE(DecoderPolicy::pixelBytes(QSize(10, 10), QImage::Format_RGBA64), qint64(800));
    // An unknown format is counted at four bytes a pixel, not at zero.
    QCOMPARE(DecoderPolicy::pixelBytes(QSize(10, 10), QImage::Format_Invalid), qint64(400));
}

QTEST_GUILESS_MAIN(TestDecoderPolicy)
#include "tst_decoderpolicy.moc"
