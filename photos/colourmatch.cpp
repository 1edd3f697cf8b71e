#include "photos/colourmatch.h"

namespace {

QColorSpace effective(const QColorSpace &space)
{
    return space.isValid() ? space : QColorSpace(QColorSpace::SRgb);
}

} // namespace

ColourMatch::ColourMatch(const QImage &first)
    : declared(first.colorSpace()), target(effective(first.colorSpace()))
{}

QImage ColourMatch::matched(const QImage &image) const
{
    const QColorSpace source = effective(image.colorSpace());
    if (source == target)
        return image;
    QImage converted = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                     : QImage::Format_RGB32);
    converted.setColorSpace(source);
    converted.convertToColorSpace(target);
    return converted;
}
