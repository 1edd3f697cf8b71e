#ifndef LUMIVANE_PHOTOMETADATA_H
#define LUMIVANE_PHOTOMETADATA_H

#include <QByteArray>
#include <QString>

namespace Exiv2 {
class ExifData;
}

// What a panorama keeps of the photo it starts from: the camera, the lens and when
// the photo was taken, read from the photo's EXIF with exiv2 (JPEG, TIFF, PNG,
// WebP, the HEIF family and camera raw files alike), and written back into the
// encoded panorama together with the program's name and the colour profile.
class PhotoMetadata
{
public:
    QString make;
    QString model;
    QString lens;
    // As EXIF writes it: "YYYY:MM:DD HH:MM:SS".
    QString dateTaken;
    QString dateDigitized;
    // "+HH:MM" when the camera recorded it.
    QString offsetTaken;

    // Empty fields where the photo says nothing or cannot be read.
    static PhotoMetadata fromFile(const QString &fileName);

    bool isEmpty() const;

    // Writes these fields, an EXIF Software tag and, when the encoder left it out,
    // the ICC profile into an encoded JPEG, PNG or TIFF. The bytes are unchanged
    // when false is returned, but for a failed allocation of the result: then they
    // are empty.
    bool writeInto(QByteArray &encoded, const QString &software,
                   const QByteArray &iccProfile) const;

    // "Lumivane" and the version: what the Software tag says.
    static QString softwareName();

private:
    static PhotoMetadata fromExif(const Exiv2::ExifData &exif);
};

#endif // LUMIVANE_PHOTOMETADATA_H
