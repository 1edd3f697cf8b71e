#ifndef LUMIVANE_PHOTOREADER_H
#define LUMIVANE_PHOTOREADER_H

#include "photos/decoderpolicy.h"
#include "photos/photometadata.h"

#include <QByteArray>
#include <QImage>
#include <QMetaType>
#include <QString>

#include <atomic>

// Reads one photo file as the list, the stitch and the fuzzing target take it: only
// a regular file, only through a decoder the policy allows, judged by its header
// before decoding and by the picture the decoder made, decoded upright (photos carry
// their camera orientation in EXIF), with the list's thumbnail and the metadata read
// from the same bytes: nothing needs the file again once it is read.
//
// Two steps, so that a caller decoding several photos at once can hold back a large
// one between them until it has room: inspect() reads the file and its header,
// decode() makes the picture.
class PhotoReader
{
public:
    struct Photo
    {
        QString fileName;
        QImage image;     // null when the file cannot be used
        QImage thumbnail; // at most thumbnailSide on either side
        PhotoMetadata metadata;
        // The photo carried a colour profile that cannot be used (see ColourProfile):
        // its pixels are taken as sRGB, and the user is to be told.
        bool profileSetAside = false;
    };

    static constexpr int thumbnailSide = 256;

    explicit PhotoReader(const QString &fileName);

    // Reads the file and judges its header; false when the photo is refused.
    // photoLimit: the bytes the photo's pixels may take (DecoderPolicy::photoLimit).
    bool inspect(qint64 photoLimit);
    // What the pixels will take, once inspect() accepted the photo.
    qint64 pixelBytes() const;
    // The file's bytes, from inspect() accepting the photo until it is decoded.
    const QByteArray &fileBytes() const { return bytes; }
    // Decodes the accepted photo; the image is null when it is refused after all.
    // Setting `cancelled` makes a running decoder meet the end of its data.
    Photo decode(qint64 photoLimit, const std::atomic_bool *cancelled = nullptr);

    // Decodes the accepted photo small, upright, for a quick look at many photos
    // (no thumbnail, no list entry): a JPEG inside libjpeg at 1/2, 1/4 or 1/8 of its
    // size, the strongest reduction that keeps at least minLongSide pixels on its
    // long side, without ever holding the full picture; any other format whole,
    // then scaled to minLongSide. Null when the photo is refused after all.
    QImage decodeReduced(int minLongSide, qint64 photoLimit,
                         const std::atomic_bool *cancelled = nullptr);

    // The size to ask the toolkit's JPEG reader for, so that libjpeg reduces a
    // picture of this size by 1/8, 1/4 or 1/2 while decoding, keeping at least
    // minLongSide pixels on the long side; invalid when no reduction keeps that.
    static QSize reducedSize(QSize size, int minLongSide);

    // Both steps at once.
    static Photo read(const QString &fileName, qint64 photoLimit);

    // Files larger than this are not read: no photo the stitch could take is.
    static constexpr qint64 maxFileBytes = qint64(1) << 30;

    // A regular file's bytes (or a link's to one), read as a photo is; empty for
    // anything else, and for a file larger than maxBytes.
    static QByteArray regularFileBytes(const QString &fileName, qint64 maxBytes);

private:
    bool readFile(qint64 photoLimit);
    QImage decodeAs(QSize scaledSize, qint64 photoLimit, const std::atomic_bool *cancelled);

    QString fileName;
    QByteArray bytes;
    const DecoderPolicy::Format *format = nullptr;
    QSize claimed;
    QImage::Format claimedFormat = QImage::Format_Invalid;
    bool profileSetAside = false;
};

Q_DECLARE_METATYPE(PhotoReader::Photo)

#endif // LUMIVANE_PHOTOREADER_H
