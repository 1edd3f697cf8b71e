#ifndef LUMIVANE_COLOURPROFILE_H
#define LUMIVANE_COLOURPROFILE_H

#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QString>

// Whether a photo's colour profile can be trusted to say what its pixels mean. The
// stitch works on RGB pixels and the panorama carries one RGB profile, so only an
// RGB profile that the toolkit parses is used, on a photo with colour pixels. A
// gray profile on colour pixels would darken or brighten the whole panorama and
// label it gray; a CMYK, Lab or XYZ profile, or a broken one, describes nothing the
// stitch has. Such photos are taken as sRGB, as every viewer shows a photo without
// a profile, and their profile goes nowhere.
//
// Real profiles are small: the largest on a desktop (a Lab space of 432 KiB, the
// CMYK printing profiles of 190 KiB) are a tenth of maxBytes, camera and display
// RGB profiles a few KiB. A larger profile is no profile to read: a JPEG's is left
// out before its picture is decoded.
class ColourProfile
{
    Q_DECLARE_TR_FUNCTIONS(ColourProfile)

public:
    static constexpr int maxBytes = 4 << 20;

    enum class Verdict
    {
        None,    // the photo carries no profile
        Used,    // an RGB profile on colour pixels
        Plain,   // a gray profile on gray pixels: the levels are taken as sRGB's
        SetAside // anything else: the pixels are taken as sRGB, and the user told
    };
    static Verdict of(const QImage &photo);

    // The photo as the stitch takes it: its colour space cleared unless it is Used.
    // Returns the verdict on the profile it carried.
    static Verdict settle(QImage &photo);

    // A JPEG whose profile segments add up to more than maxBytes loses them (the
    // decoder would join them and the toolkit parse them); true when it did.
    static bool dropLargeJpegProfile(QByteArray &jpeg);

    // The line that tells the user, once, that a photo's profile was set aside.
    static QString setAsideNotice(const QString &photo);
    static QString setAsideNotice(int photos);

private:
    static bool isRgb(const QByteArray &icc);
    static bool grayPixels(const QImage &photo);
};

#endif // LUMIVANE_COLOURPROFILE_H
