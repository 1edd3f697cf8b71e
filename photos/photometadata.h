#ifndef LUMIVANE_PHOTOMETADATA_H
#define LUMIVANE_PHOTOMETADATA_H

#include <QByteArray>
#include <QMetaType>
#include <QSize>
#include <QString>

namespace Exiv2 {
class ExifData;
}

// What a panorama keeps of the photo it starts from: the camera, the lens and when
// the photo was taken, read from the photo's EXIF with exiv2 (JPEG, TIFF, PNG,
// WebP, the HEIF family and camera raw files alike), and written back into the
// encoded panorama together with the program's name and the colour profile.
//
// Read once, from the bytes the photo was loaded from, and kept with the photo:
// a file may be anything by the time it is needed again (a named pipe whose open()
// never returns, another photo).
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
    // The fraction of the second the photo was taken in, as EXIF writes it ("07"
    // is 0.07 s): a burst takes several photos within one second.
    QString subSecTaken;

    // How the lens was set, as EXIF states it (0 where it says nothing): the focal
    // length in millimetres and its 35 mm film equivalent, and the sensor's pixels
    // per millimetre with the pixel size of the image they count in. Not written
    // into panoramas: a panorama has no single focal length.
    double focalLength = 0;
    double focalLength35 = 0;
    double focalPlanePixelsPerMm = 0;
    QSize focalPlaneImageSize;

    // How the photo was exposed, as EXIF states it (0 where it says nothing):
    // seconds, the f-number and the ISO speed. Not written into panoramas either.
    double exposureTime = 0;
    double fNumber = 0;
    double isoSpeed = 0;

    // Empty fields where the photo says nothing or cannot be read.
    static PhotoMetadata fromBytes(const QByteArray &file);
    // The same for a file that no list has loaded (a written panorama): only a
    // regular file is read, as a photo is.
    static PhotoMetadata fromFile(const QString &fileName);

    // Whether none of the fields a panorama keeps is known.
    bool isEmpty() const;

    // The focal length in pixels of the photo decoded at this size (turned or
    // scaled alike), from the 35 mm equivalent, else from the focal length and the
    // sensor's size; 0 when EXIF does not tell, or tells of a sensor no camera has
    // (image tools that scale a photo often keep the original's sensor resolution).
    double focalPixels(QSize photo) const;

    // Writes these fields, an EXIF Software tag and, when the encoder left it out,
    // the ICC profile into an encoded JPEG, PNG or TIFF. The bytes are unchanged
    // when false is returned, but for a failed allocation of the result: then they
    // are empty.
    bool writeInto(QByteArray &encoded, const QString &software,
                   const QByteArray &iccProfile) const;

    // The same fields (but the profile) as an EXIF block for a writer that embeds
    // one itself: "Exif\0\0" and the TIFF structure, as a JPEG's APP1 segment holds
    // it. Empty when there is nothing to write.
    QByteArray exifBlock(const QString &software) const;

    // "Lumivane" and the version: what the Software tag says.
    static QString softwareName();

private:
    static PhotoMetadata fromExif(const Exiv2::ExifData &exif);
    Exiv2::ExifData panoramaExif(const QString &software) const;
};

Q_DECLARE_METATYPE(PhotoMetadata)

#endif // LUMIVANE_PHOTOMETADATA_H
