#include "photos/photometadata.h"

#include "photos/exiv2setup.h"
#include "photos/heifheader.h"
#include "photos/jpegsegments.h"
#include "photos/photoreader.h"

#include <cmath>
#include <exiv2/exiv2.hpp>

namespace {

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

double number(const Exiv2::ExifData &exif, const char *key)
{
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    if (it == exif.end() || it->count() == 0)
        return 0;
    const double value = it->toFloat();
    return std::isfinite(value) && value > 0 ? value : 0;
}

// Millimetres per unit of the focal plane's resolution (EXIF: 2 inch, 3 cm, 4 mm).
double millimetresPerUnit(double unit)
{
    if (unit == 3)
        return 10;
    if (unit == 4)
        return 1;
    return 25.4;
}

// The diagonal of 35 mm film, which the 35 mm equivalent refers to.
constexpr double kFilmDiagonalMm = 43.2666;
// Smaller and larger image sensors than any camera's (a 1/4 inch sensor has a
// 4.5 mm diagonal, medium format about 70 mm).
constexpr double kSmallestSensorMm = 4.0;
constexpr double kLargestSensorMm = 80.0;

// A JPEG's EXIF segments (APP1) alone, between a start and an end marker: all that
// exiv2 needs of it. exiv2 joins a colour profile split over APP2 segments in time
// that grows with the square of their number (a 16 MB profile took over a minute).
QByteArray jpegExifSegments(const QByteArray &file)
{
    QByteArray kept("\xff\xd8");
    for (const JpegSegments::Segment &segment : JpegSegments::head(file))
        if (segment.marker == 0xe1)
            kept.append(file.constData() + segment.at, segment.length);
    kept.append("\xff\xd9", 2);
    return kept;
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
    metadata.subSecTaken = text(exif, "Exif.Photo.SubSecTimeOriginal");
    metadata.focalLength = number(exif, "Exif.Photo.FocalLength");
    metadata.focalLength35 = number(exif, "Exif.Photo.FocalLengthIn35mmFilm");
    const double resolution = number(exif, "Exif.Photo.FocalPlaneXResolution");
    if (resolution > 0)
        metadata.focalPlanePixelsPerMm =
            resolution / millimetresPerUnit(number(exif, "Exif.Photo.FocalPlaneResolutionUnit"));
    metadata.focalPlaneImageSize = QSize(int(number(exif, "Exif.Photo.PixelXDimension")),
                                         int(number(exif, "Exif.Photo.PixelYDimension")));
    metadata.exposureTime = number(exif, "Exif.Photo.ExposureTime");
    metadata.fNumber = number(exif, "Exif.Photo.FNumber");
    metadata.isoSpeed = number(exif, "Exif.Photo.ISOSpeedRatings");
    return metadata;
}

PhotoMetadata PhotoMetadata::fromBytes(const QByteArray &file)
{
    if (file.isEmpty())
        return PhotoMetadata();
    Exiv2Setup::prepare();
    try {
        const QByteArray read = JpegSegments::isJpeg(file) ? jpegExifSegments(file) : file;
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(
            reinterpret_cast<const Exiv2::byte *>(read.constData()), read.size());
        image->readMetadata();
        if (!image->exifData().empty())
            return fromExif(image->exifData());
        // exiv2 0.27 finds no EXIF in many HEIC files that carry it; libheif does.
        const QByteArray block = HeifHeader::exif(file);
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

PhotoMetadata PhotoMetadata::fromFile(const QString &fileName)
{
    return fromBytes(PhotoReader::regularFileBytes(fileName, PhotoReader::maxFileBytes));
}

bool PhotoMetadata::isEmpty() const
{
    return make.isEmpty() && model.isEmpty() && lens.isEmpty() && dateTaken.isEmpty() &&
           dateDigitized.isEmpty() && offsetTaken.isEmpty();
}

double PhotoMetadata::focalPixels(QSize photo) const
{
    if (photo.isEmpty())
        return 0;
    // Diagonals do not change when a photo is turned upright.
    const double diagonal = std::hypot(photo.width(), photo.height());
    if (focalLength35 > 0)
        return focalLength35 / kFilmDiagonalMm * diagonal;
    if (focalLength <= 0 || focalPlanePixelsPerMm <= 0)
        return 0;
    // Without the pixel size the resolution counts in, it counts in this photo's.
    const QSize counted = focalPlaneImageSize.isEmpty() ? photo : focalPlaneImageSize;
    const double sensorDiagonal = std::hypot(counted.width(), counted.height());
    const double sensorMm = sensorDiagonal / focalPlanePixelsPerMm;
    if (sensorMm < kSmallestSensorMm || sensorMm > kLargestSensorMm)
        return 0;
    return focalLength * focalPlanePixelsPerMm * diagonal / sensorDiagonal;
}

bool PhotoMetadata::writeInto(QByteArray &encoded, const QString &software,
                              const QByteArray &iccProfile) const
{
    Exiv2Setup::prepare();
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(
            reinterpret_cast<const Exiv2::byte *>(encoded.constData()), encoded.size());
        image->readMetadata();
        image->setExifData(panoramaExif(software));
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

// What a panorama keeps: camera, lens, dates and the program that made it.
Exiv2::ExifData PhotoMetadata::panoramaExif(const QString &software) const
{
    Exiv2::ExifData exif;
    put(exif, "Exif.Image.Make", make);
    put(exif, "Exif.Image.Model", model);
    put(exif, "Exif.Image.Software", software);
    put(exif, "Exif.Photo.LensModel", lens);
    put(exif, "Exif.Photo.DateTimeOriginal", dateTaken);
    put(exif, "Exif.Photo.DateTimeDigitized", dateDigitized);
    put(exif, "Exif.Photo.OffsetTimeOriginal", offsetTaken);
    return exif;
}

QByteArray PhotoMetadata::exifBlock(const QString &software) const
{
    Exiv2Setup::prepare();
    try {
        Exiv2::Blob blob;
        Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, panoramaExif(software));
        if (blob.empty())
            return QByteArray();
        return QByteArray("Exif\0\0", 6) +
               QByteArray(reinterpret_cast<const char *>(blob.data()), int(blob.size()));
    } catch (const std::exception &) {
        return QByteArray();
    }
}

QString PhotoMetadata::softwareName()
{
    return QStringLiteral("Lumivane " LUMIVANE_FULL_VERSION);
}
