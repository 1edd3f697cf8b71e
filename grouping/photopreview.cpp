#include "grouping/photopreview.h"

#include "photos/decoderpolicy.h"
#include "photos/exiv2setup.h"
#include "photos/photoreader.h"

#include <QBuffer>
#include <QImageReader>

#include <exiv2/exiv2.hpp>

namespace {

// Only a preview the decoder policy takes for a sound JPEG, and only by that decoder.
QImage decodeJpeg(QByteArray bytes)
{
    const DecoderPolicy::Format *format = DecoderPolicy::recognise(bytes);
    if (!format || format->name != "jpeg" ||
        (format->structureSound && !format->structureSound(bytes)))
        return QImage();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format->name);
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (!DecoderPolicy::withinStitchLimits(size))
        return QImage();
    const QSize reduced = PhotoReader::reducedSize(size, PhotoPreview::kLongSide);
    if (reduced.isValid())
        reader.setScaledSize(reduced);
    return reader.read();
}

} // namespace

QImage PhotoPreview::read(const QString &fileName, qint64 photoLimit,
                          const std::atomic_bool *cancelled, PhotoMetadata *metadata)
{
    PhotoReader reader(fileName);
    // The reader's checks come first whatever is decoded: a file the list refuses
    // is no photo here either. What follows reads the bytes the reader holds.
    if (!reader.inspect(photoLimit))
        return QImage();
    if (metadata)
        *metadata = PhotoMetadata::fromBytes(reader.fileBytes());
    const QImage preview = embeddedPreview(reader.fileBytes());
    if (!preview.isNull())
        return finished(preview);
    return finished(reader.decodeReduced(kLongSide, photoLimit, cancelled));
}

// The smallest preview a raw file (or a TIFF) carries that is still at least
// kLongSide on its long side. A JPEG's own EXIF thumbnail (160 x 120) is too small
// to match, and libjpeg's reduction of the photo costs little more.
QImage PhotoPreview::embeddedPreview(const QByteArray &file)
{
    if (file.startsWith("\xff\xd8"))
        return QImage();
    Exiv2Setup::prepare();
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(
            reinterpret_cast<const Exiv2::byte *>(file.constData()), file.size());
        image->readMetadata();
        const Exiv2::PreviewManager previews(*image);
        for (const Exiv2::PreviewProperties &properties : previews.getPreviewProperties()) {
            if (int(std::max(properties.width_, properties.height_)) < kLongSide)
                continue;
            const Exiv2::PreviewImage preview = previews.getPreviewImage(properties);
            const QImage decoded = decodeJpeg(
                QByteArray(reinterpret_cast<const char *>(preview.pData()), int(preview.size())));
            if (!decoded.isNull())
                return decoded;
        }
    } catch (const std::exception &) {
    }
    return QImage();
}

QImage PhotoPreview::finished(const QImage &image)
{
    if (image.isNull())
        return image;
    QImage small = image;
    if (qMax(small.width(), small.height()) > kLongSide)
        small = small.scaled(kLongSide, kLongSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return small.convertToFormat(QImage::Format_Grayscale8);
}
