#ifndef LUMIVANE_COLOURMATCH_H
#define LUMIVANE_COLOURMATCH_H

#include <QColorSpace>
#include <QImage>

// Brings every photo of a stitch into the colour space of the first one, so that a
// photo from a phone (Display P3) and one from a camera (Adobe RGB, sRGB) blend in
// one set of colours, and the panorama can carry that one profile. A photo without
// a profile counts as sRGB, as every viewer shows it, and so does one whose profile
// cannot be trusted (ColourProfile).
class ColourMatch
{
public:
    explicit ColourMatch(const QImage &first);

    // The first photo's colour space; invalid when it has none that can be trusted
    // (then photos with profiles are brought into sRGB and the panorama carries none).
    QColorSpace panoramaSpace() const { return declared; }

    // The image itself when it is in the target space already, otherwise a
    // converted copy (32-bit). Profiles the toolkit cannot convert are left as
    // they are.
    QImage matched(const QImage &image) const;

private:
    QColorSpace declared;
    QColorSpace target;
};

#endif // LUMIVANE_COLOURMATCH_H
