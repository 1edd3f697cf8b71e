/*
 * Walks a JPEG's marker segments by their stated lengths and compares the identifiers at the start
 * of their data. The offsets head() returns are only valid for the same bytes, which carries()
 * needs again.
 */
#include "photos/jpegsegments.h"

QVector<JpegSegments::Segment> JpegSegments::head(const QByteArray &file)
{
    QVector<Segment> segments;
    if (!isJpeg(file))
        return segments;
    const auto *bytes = reinterpret_cast<const uchar *>(file.constData());
    const int size = file.size();
    int at = 2;
    while (at + 4 <= size && bytes[at] == 0xff) {
        const uchar marker = bytes[at + 1];
        if (marker == 0xff) { // fill byte
            ++at;
            continue;
        }
        // A scan, the end, or markers that stand alone: no header segment follows.
        if (marker == 0xda || marker == 0xd9 || marker == 0x01 ||
            (marker >= 0xd0 && marker <= 0xd7))
            break;
        // The stated length counts its own two bytes but not the marker: 00 10 gives 18, so a
        // segment at 2 is followed by one at 20.
        const int length = 2 + (int(bytes[at + 2]) << 8 | bytes[at + 3]);
        if (length < 4 || length > size - at)
            break;
        segments.append(Segment{marker, at, length});
        at += length;
    }
    return segments;
}

bool JpegSegments::carries(const QByteArray &file, const Segment &segment, const QByteArray &id)
{
    const int idLength = id.size() + 1; // with its zero
    // The length test keeps the comparison inside this segment; "Exif" needs at least 9 bytes.
    return segment.length - 4 >= idLength &&
           file.mid(segment.at + 4, idLength) == QByteArray(id.constData(), idLength);
}
