#include "photos/structurecheck.h"

#include <QVector>

#include <cstring>

namespace StructureCheck {

int jpegScanBound(const QByteArray &file)
{
    const char *data = file.constData();
    const char *end = data + file.size();
    int scans = 0;
    for (const char *p = data; p + 1 < end; ++p) {
        p = static_cast<const char *>(std::memchr(p, 0xff, size_t(end - p - 1)));
        if (!p)
            break;
        if (quint8(p[1]) == 0xda)
            ++scans;
    }
    return scans;
}

bool jpegScansWithinLimit(const QByteArray &file)
{
    return jpegScanBound(file) <= maxJpegScans;
}

namespace {

quint32 bigEndian32(const QByteArray &file, qint64 at)
{
    const auto *b = reinterpret_cast<const quint8 *>(file.constData() + at);
    return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | b[3];
}

} // namespace

bool pngChunksWithinFile(const QByteArray &file)
{
    const qint64 size = file.size();
    qint64 pos = 8; // after the signature
    while (pos + 12 <= size) {
        const quint32 length = bigEndian32(file, pos);
        // The format itself allows no more than 2^31 - 1.
        if (length > 0x7fffffffu || pos + 12 + qint64(length) > size)
            return false;
        if (std::memcmp(file.constData() + pos + 4, "IEND", 4) == 0)
            return true;
        pos += 12 + qint64(length);
    }
    // The file ends within a chunk header or without an end chunk: the decoder meets
    // the end of the data there, which it handles on its own.
    return true;
}

namespace {

// Reads a classic TIFF in its own byte order; every read is bounds-checked by the
// caller through fits().
class TiffFile
{
public:
    explicit TiffFile(const QByteArray &file) : file(file), little(file.startsWith("II")) {}

    qint64 size() const { return file.size(); }
    bool fits(quint64 offset, quint64 bytes) const
    {
        return offset <= quint64(size()) && bytes <= quint64(size()) - offset;
    }
    quint32 value(quint64 at, int bytes) const
    {
        const auto *b = reinterpret_cast<const quint8 *>(file.constData() + at);
        quint32 v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= quint32(b[i]) << (8 * (little ? i : bytes - 1 - i));
        return v;
    }

private:
    const QByteArray &file;
    bool little;
};

// Bytes of one value of each field type; 0 for types a reader skips.
int typeSize(quint32 type)
{
    switch (type) {
    case 1: // BYTE
    case 2: // ASCII
    case 6: // SBYTE
    case 7: // UNDEFINED
        return 1;
    case 3: // SHORT
    case 8: // SSHORT
        return 2;
    case 4:  // LONG
    case 9:  // SLONG
    case 11: // FLOAT
    case 13: // IFD
        return 4;
    case 5:  // RATIONAL
    case 10: // SRATIONAL
    case 12: // DOUBLE
    case 16: // LONG8
    case 17: // SLONG8
    case 18: // IFD8
        return 8;
    default:
        return 0;
    }
}

struct Field
{
    quint32 tag = 0;
    quint32 type = 0;
    quint32 count = 0;
    quint64 dataAt = 0; // where the values are: in the entry itself or at its offset
};

enum Tag : quint32
{
    StripOffsets = 273,
    StripByteCounts = 279,
    TileOffsets = 324,
    TileByteCounts = 325
};

QVector<quint64> values(const TiffFile &tiff, const Field &field)
{
    QVector<quint64> out;
    const int unit = typeSize(field.type);
    if (unit != 2 && unit != 4)
        return out;
    out.reserve(int(field.count));
    for (quint32 i = 0; i < field.count; ++i)
        out << tiff.value(field.dataAt + quint64(i) * unit, unit);
    return out;
}

// Each piece of picture data, offset and length, must lie within the file.
bool piecesWithinFile(const TiffFile &tiff, const QVector<quint64> &offsets,
                      const QVector<quint64> &lengths)
{
    const int pieces = qMin(offsets.size(), lengths.size());
    for (int i = 0; i < pieces; ++i) {
        if (!tiff.fits(offsets[i], lengths[i]))
            return false;
    }
    return true;
}

} // namespace

bool tiffTablesWithinFile(const QByteArray &file)
{
    const TiffFile tiff(file);
    if (!tiff.fits(0, 8))
        return false;
    const quint64 directory = tiff.value(4, 4);
    if (!tiff.fits(directory, 2))
        return false;
    const quint32 entries = tiff.value(directory, 2);
    if (!tiff.fits(directory + 2, quint64(entries) * 12 + 4))
        return false;
    QVector<quint64> tables[4]; // strip offsets, strip lengths, tile offsets, tile lengths
    for (quint32 i = 0; i < entries; ++i) {
        const quint64 at = directory + 2 + quint64(i) * 12;
        Field field{tiff.value(at, 2), tiff.value(at + 2, 2), tiff.value(at + 4, 4), at + 8};
        const int unit = typeSize(field.type);
        if (unit == 0)
            continue;
        const quint64 bytes = quint64(field.count) * unit;
        if (bytes > 4) {
            field.dataAt = tiff.value(at + 8, 4);
            if (!tiff.fits(field.dataAt, bytes))
                return false;
        }
        switch (field.tag) {
        case StripOffsets:
            tables[0] = values(tiff, field);
            break;
        case StripByteCounts:
            tables[1] = values(tiff, field);
            break;
        case TileOffsets:
            tables[2] = values(tiff, field);
            break;
        case TileByteCounts:
            tables[3] = values(tiff, field);
            break;
        default:
            break;
        }
    }
    return piecesWithinFile(tiff, tables[0], tables[1]) &&
           piecesWithinFile(tiff, tables[2], tables[3]);
}

} // namespace StructureCheck
