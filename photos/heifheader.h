#ifndef LUMIVANE_HEIFHEADER_H
#define LUMIVANE_HEIFHEADER_H

#include <QByteArray>
#include <QSize>
#include <QString>

class QIODevice;

// What a HEIF (HEIC, and AVIF in the same container) file states in its boxes: the
// picture size as shown, after the rotation its irot box asks for, and the EXIF
// block. Read through libheif without decoding a pixel; the toolkit's HEIF plug-in
// decodes the whole picture merely to answer the size, which would take the
// decoder's full time and memory before any check could refuse the file.
class HeifHeader
{
public:
    // Invalid when the file is not HEIF or its header cannot be read. The device
    // is read from its current position, which is restored afterwards.
    static QSize size(QIODevice *device);
    static QSize size(const QString &fileName);

    // The primary picture's EXIF block, starting at its TIFF header; empty when
    // there is none. exiv2 0.27 misses the EXIF of many HEIC files.
    static QByteArray exif(const QByteArray &file);
};

#endif // LUMIVANE_HEIFHEADER_H
