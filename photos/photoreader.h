#ifndef LUMIVANE_PHOTOREADER_H
#define LUMIVANE_PHOTOREADER_H

#include "photos/decoderpolicy.h"

#include <QByteArray>
#include <QImage>
#include <QMetaType>
#include <QString>

#include <atomic>

// Reads one photo file as the list, the stitch and the fuzzing target take it: only
// a regular file, only through a decoder the policy allows, judged by its header
// before decoding and by the picture the decoder made, decoded upright (photos carry
// their camera orientation in EXIF), with the list's thumbnail.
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
    };

    static constexpr int thumbnailSide = 256;

    explicit PhotoReader(const QString &fileName);

    // Reads the file and judges its header; false when the photo is refused.
    // photoLimit: the bytes the photo's pixels may take (DecoderPolicy::photoLimit).
    bool inspect(qint64 photoLimit);
    // What the pixels will take, once inspect() accepted the photo.
    qint64 pixelBytes() const;
    // Decodes the accepted photo; the image is null when it is refused after all.
    // Setting `cancelled` makes a running decoder meet the end of its data.
    Photo decode(qint64 photoLimit, const std::atomic_bool *cancelled = nullptr);

    // Both steps at once.
    static Photo read(const QString &fileName, qint64 photoLimit);

    // Files larger than this are not read: no photo the stitch could take is.
    static constexpr qint64 maxFileBytes = qint64(1) << 30;

private:
    bool readFile(qint64 photoLimit);

    QString fileName;
    QByteArray bytes;
    const DecoderPolicy::Format *format = nullptr;
    QSize claimed;
    QImage::Format claimedFormat = QImage::Format_Invalid;
};

Q_DECLARE_METATYPE(PhotoReader::Photo)

#endif // LUMIVANE_PHOTOREADER_H
