// The metadata fuzzing target: one input through what the program reads of a photo
// besides its pixels, as it reads it. As a photo file: its EXIF through exiv2 (a
// JPEG's EXIF segments alone; libheif for the HEIF files exiv2 misses), the focal
// length the stitch takes from it, and the panorama file written with it. As a
// colour profile: the toolkit's parser, the judgement whether the stitch may use
// the profile, and, where it may, a photo converted through it and the profile
// written into a panorama file. Each input is tried both ways.
//
// Built twice, as the photo reader's target is: with libFuzzer (tools/fuzz.sh
// metadata), and as a replay of the committed seeds (fuzzreplay.cpp).

#include "photos/colourmatch.h"
#include "photos/colourprofile.h"
#include "photos/photometadata.h"

#include <QBuffer>
#include <QColorSpace>
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>

#include <cstddef>
#include <cstdint>

namespace {

// A small panorama of the kind the writer encodes, with its metadata still to come.
QByteArray encodedPanorama()
{
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(qRgb(90, 140, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpeg").write(image);
    return bytes;
}

ColourProfile::Verdict throughProfile(const QByteArray &icc, const PhotoMetadata &metadata)
{
    QImage photo(8, 8, QImage::Format_RGB32);
    photo.fill(qRgb(200, 120, 40));
    photo.setColorSpace(QColorSpace::fromIccProfile(icc));
    const ColourProfile::Verdict verdict = ColourProfile::settle(photo);
    if (verdict != ColourProfile::Verdict::Used)
        return verdict;
    // A photo without a profile brought into this one's space, as the stitch does
    // when this photo comes first, and the panorama written with the profile.
    QImage other(8, 8, QImage::Format_RGB32);
    other.fill(qRgb(10, 250, 128));
    ColourMatch(photo).matched(other);
    QByteArray panorama = encodedPanorama();
    metadata.writeInto(panorama, PhotoMetadata::softwareName(), photo.colorSpace().iccProfile());
    return verdict;
}

} // namespace

// The toolkit finds its image plug-ins through the application object.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

// Whether the input told anything: a camera, a lens or a date, or a colour profile
// the toolkit took (used or set aside). The replay checks it for the seeds.
bool fuzzReadAccepted(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    const PhotoMetadata metadata = PhotoMetadata::fromBytes(bytes);
    metadata.focalPixels(QSize(6000, 4000));
    if (!metadata.isEmpty()) {
        QByteArray panorama = encodedPanorama();
        metadata.writeInto(panorama, PhotoMetadata::softwareName(), QByteArray());
    }
    const ColourProfile::Verdict verdict = throughProfile(bytes, metadata);
    return !metadata.isEmpty() || verdict != ColourProfile::Verdict::None;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzReadAccepted(data, size);
    return 0;
}
