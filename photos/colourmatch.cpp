/*
 * Converts photos to the colour space of the first, with sRGB standing in where a profile is
 * missing or not accepted. The constructor settles the target once, and matched() compares each
 * photo with it.
 */
#include "photos/colourmatch.h"

#include "photos/colourprofile.h"

namespace {

// The colour space a photo's pixels are in: its profile's where it can be trusted,
// otherwise none (sRGB).
QColorSpace trusted(const QImage &image)
{
    return ColourProfile::of(image) == ColourProfile::Verdict::Used ? image.colorSpace()
                                                                    : QColorSpace();
}

QColorSpace effective(const QColorSpace &space)
{
    return space.isValid() ? space : QColorSpace(QColorSpace::SRgb);
}

} // namespace

ColourMatch::ColourMatch(const QImage &first)
    : declared(trusted(first)), target(effective(declared))
{}

QImage ColourMatch::matched(const QImage &image) const
{
    const QColorSpace source = effective(trusted(image));
    if (source == target)
        return image;
    QImage converted = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                     : QImage::Format_RGB32);
    // The conversion starts from the image's own colour space and does nothing without a valid
    // one, so an untagged photo has to be marked as sRGB first.
    converted.setColorSpace(source);
    converted.convertToColorSpace(target);
    return converted;
}
