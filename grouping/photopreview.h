#ifndef LUMIVANE_PHOTOPREVIEW_H
#define LUMIVANE_PHOTOPREVIEW_H

#include "photos/photometadata.h"

#include <QImage>
#include <QString>

#include <atomic>

// A small copy of a photo, made without decoding the photo in full where the file
// allows: a JPEG is reduced inside libjpeg while it decodes; a camera raw file
// brings a preview of its own in its EXIF, which exiv2 hands out; any other photo
// is decoded whole through the same checks as the list's and scaled down. Enough
// to tell by features whether two photos overlap, at a small part of the cost of
// reading them for a stitch.
//
// The copy need not be upright: the geometric check takes any turn of the camera,
// so an embedded preview stored sideways matches its neighbours as well.
class PhotoPreview
{
public:
    // The long side the copies are brought down to.
    static constexpr int kLongSide = 512;

    // Grayscale, long side at most kLongSide; null when the file is not a photo
    // that the list would take. photoLimit as DecoderPolicy::photoLimit. The
    // photo's metadata, read from the same bytes, goes to `metadata` when given.
    static QImage read(const QString &fileName, qint64 photoLimit,
                       const std::atomic_bool *cancelled = nullptr,
                       PhotoMetadata *metadata = nullptr);

private:
    static QImage embeddedPreview(const QByteArray &file);
    static QImage finished(const QImage &image);
};

#endif // LUMIVANE_PHOTOPREVIEW_H
