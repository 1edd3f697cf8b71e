#include "photos/colourprofile.h"

#include "photos/jpegsegments.h"

#include <QColorSpace>

namespace {

// Where an ICC header names the pixels the profile is for.
constexpr int kDataSpaceAt = 16;

bool isGray(const QByteArray &icc)
{
    return icc.size() >= 128 && icc.mid(kDataSpaceAt, 4) == "GRAY";
}

} // namespace

bool ColourProfile::isRgb(const QByteArray &icc)
{
    return icc.size() >= 128 && icc.size() <= maxBytes && icc.mid(kDataSpaceAt, 4) == "RGB ";
}

// The formats a decoder gives gray photos in. An indexed photo's palette may hold
// any colours, so it counts as colour.
bool ColourProfile::grayPixels(const QImage &photo)
{
    switch (photo.format()) {
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
    case QImage::Format_Alpha8:
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return true;
    default:
        return false;
    }
}

ColourProfile::Verdict ColourProfile::of(const QImage &photo)
{
    const QColorSpace space = photo.colorSpace();
    // The toolkit keeps the bytes of a profile it cannot parse, with an invalid space.
    const QByteArray icc = space.iccProfile();
    if (!space.isValid() && icc.isEmpty())
        return Verdict::None;
    if (space.isValid() && isRgb(icc) && !grayPixels(photo))
        return Verdict::Used;
    if (space.isValid() && isGray(icc) && icc.size() <= maxBytes && grayPixels(photo))
        return Verdict::Plain;
    return Verdict::SetAside;
}

ColourProfile::Verdict ColourProfile::settle(QImage &photo)
{
    const Verdict verdict = of(photo);
    if (verdict == Verdict::Plain || verdict == Verdict::SetAside)
        photo.setColorSpace(QColorSpace());
    return verdict;
}

bool ColourProfile::dropLargeJpegProfile(QByteArray &jpeg)
{
    const auto isProfile = [&jpeg](const JpegSegments::Segment &segment) {
        return segment.marker == 0xe2 && JpegSegments::carries(jpeg, segment, "ICC_PROFILE");
    };
    const QVector<JpegSegments::Segment> segments = JpegSegments::head(jpeg);
    qint64 profileBytes = 0;
    for (const JpegSegments::Segment &segment : segments)
        if (isProfile(segment))
            profileBytes += segment.length;
    if (profileBytes <= maxBytes)
        return false;
    // One copy of what stays: cutting the segments out one by one would move the
    // rest of the file once for each.
    QByteArray kept;
    kept.reserve(int(jpeg.size() - profileBytes));
    int from = 0;
    for (const JpegSegments::Segment &segment : segments) {
        if (!isProfile(segment))
            continue;
        kept.append(jpeg.constData() + from, segment.at - from);
        from = segment.at + segment.length;
    }
    kept.append(jpeg.constData() + from, jpeg.size() - from);
    jpeg = kept;
    return true;
}

QString ColourProfile::setAsideNotice(const QString &photo)
{
    return tr("The colour profile of %1 cannot be used: its colours are taken as sRGB.").arg(photo);
}

QString ColourProfile::setAsideNotice(int photos)
{
    return tr("The colour profiles of %n photos cannot be used: their colours are taken as sRGB.",
              nullptr, photos);
}
