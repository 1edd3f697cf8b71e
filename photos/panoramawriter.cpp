/*
 * Turns an image into the bytes of a finished file and passes them to SafeFileWriter. write()
 * keeps nothing between calls, while save() holds its encoded bytes in the object until a write
 * succeeds or forget() is called. The image's cache key, the format and the quality decide whether
 * held bytes still fit.
 */
#include "photos/panoramawriter.h"

#include "photos/safefilewriter.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFileInfo>
#include <QImageWriter>

QByteArray PanoramaWriter::formatForFileName(const QString &fileName)
{
    const QByteArray suffix = QFileInfo(fileName).suffix().toLower().toLatin1();
    if (suffix.isEmpty() || !QImageWriter::supportedImageFormats().contains(suffix))
        return QByteArray();
    return suffix;
}

// The colour profile travels with the image into the encoded bytes, and EXIF is
// added where the format has room for it (JPEG, PNG, TIFF); for others the
// encoder's bytes are written as they are.
QByteArray PanoramaWriter::encode(const QImage &image, const QByteArray &format, int quality,
                                  const PhotoMetadata &metadata)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image))
        return QByteArray();
    buffer.close();
    // The result is not checked, so an image whose metadata cannot be embedded is still saved.
    metadata.writeInto(bytes, PhotoMetadata::softwareName(), image.colorSpace().iccProfile());
    return bytes;
}

bool PanoramaWriter::write(const QImage &image, const QString &fileName, int quality,
                           const PhotoMetadata &metadata)
{
    const QByteArray format = formatForFileName(fileName);
    if (format.isEmpty() || image.isNull())
        return false;
    const QByteArray bytes = encode(image, format, quality, metadata);
    return !bytes.isEmpty() && SafeFileWriter::write(bytes, fileName);
}

bool PanoramaWriter::save(const QImage &image, const QString &fileName, int quality,
                          const PhotoMetadata &metadata)
{
    const QByteArray format = formatForFileName(fileName);
    if (format.isEmpty() || image.isNull())
        return false;
    if (unwritten.isEmpty() || unwrittenImage != image.cacheKey() || unwrittenFormat != format ||
        unwrittenQuality != quality) {
        // Frees the old bytes before encoding, so that two encoded panoramas are not held at once.
        forget();
        unwritten = encode(image, format, quality, metadata);
        unwrittenImage = image.cacheKey();
        unwrittenFormat = format;
        unwrittenQuality = quality;
    }
    // After a failed encode nothing is held, so the next call encodes again; after a failed write
    // the bytes stay for another file name.
    if (unwritten.isEmpty() || !SafeFileWriter::write(unwritten, fileName))
        return false;
    forget();
    return true;
}

void PanoramaWriter::forget()
{
    // Empty bytes alone force a fresh encode in save(), which is why the quality can keep its old
    // value.
    unwritten = QByteArray();
    unwrittenImage = 0;
    unwrittenFormat.clear();
}
