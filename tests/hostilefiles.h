#ifndef LUMIVANE_HOSTILEFILES_H
#define LUMIVANE_HOSTILEFILES_H

// Files made byte by byte for the tests and the fuzzing seeds: the containers of
// several image formats with headers that lie, tables that point past the end and
// more scans than any encoder writes. Everything is built here; nothing is fetched.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QPainter>

namespace HostileFiles {

inline QByteArray be16(quint16 v)
{
    const char bytes[] = {char(v >> 8), char(v & 0xff)};
    return QByteArray(bytes, 2);
}

inline QByteArray be32(quint32 v)
{
    return be16(quint16(v >> 16)) + be16(quint16(v & 0xffff));
}

inline QByteArray le16(quint16 v)
{
    const char bytes[] = {char(v & 0xff), char(v >> 8)};
    return QByteArray(bytes, 2);
}

inline QByteArray le32(quint32 v)
{
    return le16(quint16(v & 0xffff)) + le16(quint16(v >> 16));
}

inline quint32 crc32(const QByteArray &data)
{
    quint32 c = 0xffffffffu;
    for (char ch : data) {
        c ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xffffffffu;
}

// Asymmetric in both directions, so that any turn or mirror shows, with a little
// detail for the lossy formats to keep.
inline QImage pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    const int w = width / 2, h = height / 2;
    p.fillRect(0, 0, w, h, QColor(220, 30, 30));
    p.fillRect(w, 0, width - w, h, QColor(30, 200, 40));
    p.fillRect(0, h, w, height - h, QColor(30, 40, 220));
    p.fillRect(w, h, width - w, height - h, QColor(240, 240, 240));
    return image;
}

inline QByteArray encoded(const QImage &image, const char *format, int quality = -1,
                          bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image))
        qWarning("could not encode a %s fixture", format);
    return bytes;
}

// A chunk as PNG and MNG store it: length, type, payload, checksum.
inline QByteArray pngChunk(const char *type, const QByteArray &payload)
{
    const QByteArray typed = QByteArray(type, 4) + payload;
    return be32(quint32(payload.size())) + typed + be32(crc32(typed));
}

inline QByteArray pngHeader(quint32 width, quint32 height)
{
    const char rest[] = {8, 2, 0, 0, 0}; // 8-bit RGB
    return QByteArray("\x89PNG\r\n\x1a\n", 8) +
           pngChunk("IHDR", be32(width) + be32(height) + QByteArray(rest, sizeof rest));
}

// A PNG whose text chunk claims `length` bytes where a handful follow.
inline QByteArray pngWithChunkLength(quint32 length, const char *type = "tEXt")
{
    return pngHeader(16, 16) + be32(length) + QByteArray(type, 4) + QByteArray("Comment\0hi", 10);
}

// The chunks of a small real PNG after its signature: IHDR, IDAT, IEND.
inline QByteArray pngChunksOf(const QImage &image)
{
    return encoded(image, "PNG").mid(8);
}

// An MNG whose header claims one size while the picture inside has another.
inline QByteArray mngClaiming(quint32 width, quint32 height)
{
    const QByteArray header = be32(width) + be32(height) + be32(1) + be32(0) + be32(1) + be32(0) +
                              be32(1); // ticks, layers, frames, play time, profile
    return QByteArray("\x8aMNG\r\n\x1a\n", 8) + pngChunk("MHDR", header) +
           pngChunksOf(pattern(16, 16)) + pngChunk("MEND", QByteArray());
}

// An icon whose directory says 16 x 16 while the PNG it holds is much larger.
inline QByteArray icoHoldingPng(const QByteArray &png)
{
    QByteArray ico = le16(0) + le16(1) + le16(1); // reserved, icon, one image
    ico += QByteArray("\x10\x10\x00\x00", 4);     // 16 x 16, no palette, reserved
    ico += le16(1) + le16(32) + le32(quint32(png.size())) + le32(22);
    return ico + png;
}

// A progressive JPEG with one of its scans repeated until the file holds `scans`.
// Decoders warn about the repeated refinement and go on decoding each one.
inline QByteArray jpegWithScans(int scans, int side = 64)
{
    const QByteArray jpeg = encoded(pattern(side, side), "JPEG", 90, true);
    QList<int> starts;
    for (int i = 0; i + 1 < jpeg.size(); ++i) {
        if (quint8(jpeg[i]) == 0xff && quint8(jpeg[i + 1]) == 0xda)
            starts << i;
    }
    const int end = jpeg.lastIndexOf("\xff\xd9");
    if (starts.isEmpty() || end < starts.last()) {
        qWarning("the progressive JPEG fixture has no scans");
        return jpeg;
    }
    // The smallest scan keeps the file small however many copies it takes.
    starts << end;
    QByteArray smallest;
    for (int i = 0; i + 1 < starts.size(); ++i) {
        const QByteArray scan = jpeg.mid(starts[i], starts[i + 1] - starts[i]);
        if (smallest.isEmpty() || scan.size() < smallest.size())
            smallest = scan;
    }
    QByteArray out = jpeg.left(end);
    for (int i = starts.size() - 1; i < scans; ++i)
        out += smallest;
    return out + jpeg.mid(end);
}

// A hand-made uncompressed grey TIFF with `strips` strip offsets and byte counts
// claimed, stored as one table each at `tableOffset` (0: right after the directory),
// and 64 bytes of pixels.
inline QByteArray tiffWithStrips(quint32 width, quint32 height, quint32 strips,
                                 quint32 tableOffset = 0)
{
    struct Entry
    {
        quint16 tag;
        quint16 type; // 3 SHORT, 4 LONG
        quint32 count;
        quint32 value;
    };
    const quint32 dataOffset = 8 + 2 + 9 * 12 + 4;
    const quint32 tables = tableOffset ? tableOffset : dataOffset;
    const quint32 rows = qMax(1u, height / qMax(1u, strips));
    const QList<Entry> entries = {
        {256, 4, 1, width}, {257, 4, 1, height}, {258, 3, 1, 8},
        {259, 3, 1, 1},     {262, 3, 1, 1},      {273, 4, strips, strips > 1 ? tables : dataOffset},
        {277, 3, 1, 1},     {278, 4, 1, rows},   {279, 4, strips, strips > 1 ? tables : 64}};
    QByteArray tiff("II*\0", 4);
    tiff += le32(8) + le16(quint16(entries.size()));
    for (const Entry &e : entries) {
        tiff += le16(e.tag) + le16(e.type) + le32(e.count);
        tiff += e.type == 3 ? le16(quint16(e.value)) + le16(0) : le32(e.value);
    }
    tiff += le32(0);
    return tiff + QByteArray(64, '\x7f');
}

// A well-formed uncompressed grey TIFF claiming a size, with 64 bytes of pixels.
inline QByteArray tiffClaiming(quint32 width, quint32 height)
{
    return tiffWithStrips(width, height, 1);
}

} // namespace HostileFiles

#endif // LUMIVANE_HOSTILEFILES_H
