#ifndef LUMIVANE_JPEGSEGMENTS_H
#define LUMIVANE_JPEGSEGMENTS_H

#include <QByteArray>
#include <QVector>

// The marker segments at the head of a JPEG file, before its first scan: where the
// metadata lives (EXIF in APP1, the colour profile in APP2). Walked without a
// decoder, so that a reader can take what it needs of them, or leave some out,
// before the picture is decoded.
class JpegSegments
{
public:
    struct Segment
    {
        unsigned char marker = 0; // 0xe1 for APP1, ...
        int at = 0;               // offset of the segment's 0xff
        int length = 0;           // whole segment, marker and length included
    };

    static bool isJpeg(const QByteArray &file) { return file.startsWith("\xff\xd8"); }

    // In file order. The walk stops at the first scan, or at anything that is no
    // segment (a damaged file's segments are listed up to the damage).
    static QVector<Segment> head(const QByteArray &file);

    // Whether the segment's data starts with this identifier and its terminating
    // zero ("Exif", "ICC_PROFILE").
    static bool carries(const QByteArray &file, const Segment &segment, const QByteArray &id);
};

#endif // LUMIVANE_JPEGSEGMENTS_H
