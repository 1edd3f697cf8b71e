#include "mainwindow/panoramawriter.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

namespace {

// The colour profile travels with the image into the encoded bytes, and EXIF is
// added where the format has room for it (JPEG, PNG, TIFF); for others the
// encoder's bytes are written as they are.
bool encode(const QImage &image, const QByteArray &format, int quality,
            const PhotoMetadata &metadata, QByteArray *bytes)
{
    QBuffer buffer(bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image))
        return false;
    buffer.close();
    metadata.writeInto(*bytes, PhotoMetadata::softwareName(), image.colorSpace().iccProfile());
    return true;
}

} // namespace

QByteArray PanoramaWriter::formatForFileName(const QString &fileName)
{
    const QByteArray suffix = QFileInfo(fileName).suffix().toLower().toLatin1();
    if (suffix.isEmpty() || !QImageWriter::supportedImageFormats().contains(suffix))
        return QByteArray();
    return suffix;
}

bool PanoramaWriter::write(const QImage &image, const QString &fileName, int quality,
                           const PhotoMetadata &metadata)
{
    const QByteArray format = formatForFileName(fileName);
    QByteArray bytes;
    if (format.isEmpty() || image.isNull() || !encode(image, format, quality, metadata, &bytes))
        return false;
    // The save file refuses a target the user may not write, as a plain write would.
    QSaveFile file(fileName);
    // A file the user may write in a folder where no temporary file can be made is
    // written in place, as the only way to save there at all.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // commit() does not look at the error of its own final flush: a small file still
    // in the write buffer would replace the target empty on a full disk.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
