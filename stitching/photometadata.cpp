#include "stitching/photometadata.h"

#include "stitching/heifheader.h"

#include <QFile>

#include <exiv2/exiv2.hpp>
#include <mutex>

namespace {

// exiv2 reports every odd maker note on stderr; the program has its own messages.
// HEIF, AVIF and CR3 files are read only once their container support is on.
void setUpExiv2()
{
    static std::once_flag once;
    std::call_once(once, []() {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::enableBMFF(true);
    });
}

QString text(const Exiv2::ExifData &exif, Exiv2::ExifData::const_iterator it)
{
    if (it == exif.end())
        return QString();
    return QString::fromStdString(it->print(&exif)).trimmed();
}

QString text(const Exiv2::ExifData &exif, const char *key)
{
    return text(exif, exif.findKey(Exiv2::ExifKey(key)));
}

void put(Exiv2::ExifData &exif, const char *key, const QString &value)
{
    if (!value.isEmpty())
        exif[key] = value.toStdString();
}

} // namespace

PhotoMetadata PhotoMetadata::fromExif(const Exiv2::ExifData &exif)
{
    PhotoMetadata metadata;
    metadata.make = text(exif, Exiv2::make(exif));
    metadata.model = text(exif, Exiv2::model(exif));
    // Older cameras name the lens only in their maker notes, which exiv2 knows.
    metadata.lens = text(exif, Exiv2::lensName(exif));
    metadata.dateTaken = text(exif, "Exif.Photo.DateTimeOriginal");
    metadata.dateDigitized = text(exif, "Exif.Photo.DateTimeDigitized");
    metadata.offsetTaken = text(exif, "Exif.Photo.OffsetTimeOriginal");
    return metadata;
}

PhotoMetadata PhotoMetadata::fromFile(const QString &fileName)
{
    setUpExiv2();
    try {
        Exiv2::Image::AutoPtr image =
            Exiv2::ImageFactory::open(QFile::encodeName(fileName).toStdString());
        image->readMetadata();
        if (!image->exifData().empty())
            return fromExif(image->exifData());
        // exiv2 0.27 finds no EXIF in many HEIC files that carry it; libheif does.
        const QByteArray block = HeifHeader::exif(fileName);
        if (block.isEmpty())
            return PhotoMetadata();
        Exiv2::ExifData exif;
        Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte *>(block.constData()),
                                  uint32_t(block.size()));
        return fromExif(exif);
    } catch (const std::exception &) {
        return PhotoMetadata();
    }
}

bool PhotoMetadata::isEmpty() const
{
    return make.isEmpty() && model.isEmpty() && lens.isEmpty() && dateTaken.isEmpty() &&
           dateDigitized.isEmpty() && offsetTaken.isEmpty();
}

bool PhotoMetadata::writeInto(QByteArray &encoded, const QString &software,
                              const QByteArray &iccProfile) const
{
    setUpExiv2();
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(
            reinterpret_cast<const Exiv2::byte *>(encoded.constData()), encoded.size());
        image->readMetadata();
        Exiv2::ExifData exif;
        put(exif, "Exif.Image.Make", make);
        put(exif, "Exif.Image.Model", model);
        put(exif, "Exif.Image.Software", software);
        put(exif, "Exif.Photo.LensModel", lens);
        put(exif, "Exif.Photo.DateTimeOriginal", dateTaken);
        put(exif, "Exif.Photo.DateTimeDigitized", dateDigitized);
        put(exif, "Exif.Photo.OffsetTimeOriginal", offsetTaken);
        image->setExifData(exif);
        if (!iccProfile.isEmpty() && image->iccProfile()->size_ == 0) {
            Exiv2::DataBuf profile(reinterpret_cast<const Exiv2::byte *>(iccProfile.constData()),
                                   iccProfile.size());
            image->setIccProfile(profile, true);
        }
        image->writeMetadata();
        Exiv2::BasicIo &io = image->io();
        if (io.open() != 0)
            return false;
        const auto *written = reinterpret_cast<const char *>(io.mmap());
        const long size = static_cast<long>(io.size());
        if (!written || size <= 0)
            return false;
        // The library writes the new file beside the encoder's bytes, unless the
        // metadata fitted in place. Those go before the result is copied out of the
        // library, so that a large panorama is held twice at most while it is saved,
        // not four times.
        if (written != encoded.constData()) {
            encoded = QByteArray();
            encoded = QByteArray(written, int(size));
        }
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

QString PhotoMetadata::softwareName()
{
    return QStringLiteral("Lumivane " LUMIVANE_FULL_VERSION);
}
