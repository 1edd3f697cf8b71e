#ifndef LUMIVANE_CAPTUREINFO_H
#define LUMIVANE_CAPTUREINFO_H

#include "photos/photometadata.h"

#include <QString>

// What a photo's EXIF tells about when and how it was taken, as far as that says
// which photos of a folder can be one panorama: the moment (to the millisecond
// where the camera wrote it), the camera, the focal length and the exposure.
// Cheap to read (exiv2 reads the EXIF only), so it decides which photos are
// compared at all; it never decides alone that two photos are one panorama.
class CaptureInfo
{
public:
    // Milliseconds since the epoch of the camera's own clock (its time zone is
    // unknown and does not matter between photos of one card); -1 when unknown.
    qint64 takenMs = -1;
    QString camera; // make and model; empty when unknown
    // Millimetres, the 35 mm equivalent where the camera states it, else the
    // lens's own; 0 when unknown.
    double focalLength = 0;
    // The exposure value at ISO 100 (log2 of f-number squared over seconds, less
    // log2 of ISO / 100); NaN when unknown.
    double exposureValue;

    CaptureInfo();
    static CaptureInfo fromMetadata(const PhotoMetadata &metadata);

    bool hasTime() const { return takenMs >= 0; }
    bool hasExposure() const;
    // Whether what both photos state rules out one panorama of the two: another
    // camera, or a focal length that differs by more than a zoom step's rounding.
    bool rulesOut(const CaptureInfo &other) const;

    // Focal lengths further apart than this share are another setting of the zoom.
    static constexpr double kFocalTolerance = 0.1;
};

#endif // LUMIVANE_CAPTUREINFO_H
