// Writes the fuzzing seeds: small honest photos in every format the reader takes,
// and, as regression inputs, the hostile files of each kind the reader must refuse;
// for the metadata target, photos with a camera's EXIF and colour profiles of every
// kind. Everything is made here; run it to rebuild tests/fuzz/corpus,
// tests/fuzz/regressions and tests/fuzz/metadata-corpus:
//   lumivane_fuzz_seeds <source>/tests/fuzz
//
// The formats Qt cannot write (HEIF, AVIF, JPEG XL, DNG) come from tests/data,
// where their own scripts make them.

#include "../hostilefiles.h"
#include "../iccprofiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageWriter>

#include <cstdio>
#include <exiv2/exiv2.hpp>

using namespace HostileFiles;

namespace {

bool save(const QDir &folder, const QString &name, const QByteArray &bytes)
{
    QFile out(folder.filePath(name));
    const bool ok = !bytes.isEmpty() && out.open(QIODevice::WriteOnly) &&
                    out.write(bytes) == bytes.size() && out.flush();
    std::printf("%s %s (%d bytes)\n", ok ? "wrote" : "FAILED", qPrintable(out.fileName()),
                int(bytes.size()));
    return ok;
}

QByteArray compressedTiff(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "TIFF");
    writer.setCompression(1); // LZW
    return writer.write(image) ? bytes : QByteArray();
}

QByteArray fileBytes(const QString &name)
{
    QFile in(name);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

bool writeSeeds(const QDir &corpus, const QString &fixtures)
{
    const QImage rgb = pattern(48, 32);
    bool ok = save(corpus, "baseline.jpg", encoded(rgb, "JPEG", 75));
    ok &= save(corpus, "progressive.jpg", encoded(rgb, "JPEG", 75, true));
    ok &= save(corpus, "grey.jpg", encoded(rgb.convertToFormat(QImage::Format_Grayscale8), "JPEG"));
    ok &= save(corpus, "rgb.png", encoded(rgb, "PNG"));
    ok &= save(corpus, "alpha.png", encoded(rgb.convertToFormat(QImage::Format_ARGB32), "PNG"));
    ok &= save(corpus, "palette.png", encoded(rgb.convertToFormat(QImage::Format_Indexed8), "PNG"));
    ok &= save(corpus, "rgb.tif", encoded(rgb, "TIFF"));
    ok &= save(corpus, "lzw.tif", compressedTiff(rgb));
    ok &= save(corpus, "grey.tif", tiffClaiming(8, 8));
    ok &= save(corpus, "rgb.bmp", encoded(rgb, "BMP"));
    ok &= save(corpus, "palette.bmp", encoded(rgb.convertToFormat(QImage::Format_Indexed8), "BMP"));
    ok &= save(corpus, "lossy.webp", encoded(rgb, "WEBP", 60));
    ok &= save(corpus, "lossless.webp", encoded(rgb, "WEBP", 100));
    for (const char *name : {"orient6.heic", "orient6.avif", "orient6.jxl", "orient6.dng"})
        ok &= save(corpus, name, fileBytes(fixtures + '/' + name));
    return ok;
}

// A camera's EXIF, with the focal length the stitch reads, and a colour profile,
// put into an encoded photo by exiv2.
QByteArray withCamera(const QByteArray &encoded, const QByteArray &icc)
{
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(
            reinterpret_cast<const Exiv2::byte *>(encoded.constData()), encoded.size());
        image->readMetadata();
        Exiv2::ExifData exif;
        exif["Exif.Image.Make"] = "SONY";
        exif["Exif.Image.Model"] = "DSC-W180";
        exif["Exif.Photo.LensModel"] = "6.3-18.9mm";
        exif["Exif.Photo.DateTimeOriginal"] = "2011:07:02 14:03:26";
        exif["Exif.Photo.OffsetTimeOriginal"] = "+02:00";
        exif["Exif.Photo.FocalLength"] = Exiv2::URational(63, 10);
        exif["Exif.Photo.FocalLengthIn35mmFilm"] = uint16_t(35);
        exif["Exif.Photo.FocalPlaneXResolution"] = Exiv2::URational(4000, 6);
        exif["Exif.Photo.FocalPlaneResolutionUnit"] = uint16_t(4);
        exif["Exif.Image.Orientation"] = uint16_t(6);
        image->setExifData(exif);
        if (!icc.isEmpty()) {
            Exiv2::DataBuf profile(reinterpret_cast<const Exiv2::byte *>(icc.constData()),
                                   icc.size());
            image->setIccProfile(profile, true);
        }
        image->writeMetadata();
        Exiv2::BasicIo &io = image->io();
        io.seek(0, Exiv2::BasicIo::beg);
        const Exiv2::DataBuf written = io.read(static_cast<long>(io.size()));
        return QByteArray(reinterpret_cast<const char *>(written.pData_), int(written.size_));
    } catch (const std::exception &) {
        return QByteArray();
    }
}

// Profiles of every kind a photo may bring, and photos carrying a camera's EXIF in
// the formats whose metadata the program reads.
bool writeMetadataSeeds(const QDir &corpus, const QString &fixtures)
{
    bool ok = true;
    const QColorSpace::NamedColorSpace spaces[] = {QColorSpace::SRgb, QColorSpace::AdobeRgb,
                                                   QColorSpace::DisplayP3,
                                                   QColorSpace::ProPhotoRgb};
    const char *names[] = {"srgb.icc", "adobe-rgb.icc", "display-p3.icc", "prophoto.icc"};
    for (int i = 0; i < 4; ++i)
        ok &= save(corpus, names[i], QColorSpace(spaces[i]).iccProfile());
    ok &= save(corpus, "gray-gamma-1.icc", IccProfiles::gray(1.0));
    ok &= save(corpus, "cmyk.icc", IccProfiles::forPixels("CMYK"));
    ok &= save(corpus, "lab.icc", IccProfiles::forPixels("Lab "));
    ok &= save(corpus, "broken-tag-table.icc", IccProfiles::brokenTagTable());
    const QImage rgb = pattern(48, 32);
    const QByteArray adobe = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
    ok &= save(corpus, "camera.jpg", withCamera(encoded(rgb, "JPEG", 75), adobe));
    ok &= save(corpus, "camera.png", withCamera(encoded(rgb, "PNG"), adobe));
    ok &= save(corpus, "camera.tif", withCamera(encoded(rgb, "TIFF"), adobe));
    ok &= save(corpus, "camera.webp", withCamera(encoded(rgb, "WEBP", 60), QByteArray()));
    for (const char *name : {"orient6.dng", "pier-crop1.heic"})
        ok &= save(corpus, name, fileBytes(fixtures + '/' + name));
    return ok;
}

// The kinds of file an outside probe found to crash, hang or flood the reader.
bool writeRegressions(const QDir &regressions)
{
    bool ok = save(regressions, "mng-claiming-20000.jpg", mngClaiming(20000, 20000));
    ok &= save(regressions, "ico-16-holding-1000.jpg",
               icoHoldingPng(encoded(pattern(1000, 1000), "PNG")));
    ok &= save(regressions, "jpeg-300-scans.jpg", jpegWithScans(300, 16));
    ok &= save(regressions, "png-text-2gib.png", pngWithChunkLength(0x7fffffffu));
    ok &= save(regressions, "tiff-million-strips.tif", tiffWithStrips(64, 64, 1000000));
    ok &= save(regressions, "tiff-tables-far.tif", tiffWithStrips(64, 64, 64, 0x7fff0000u));
    ok &= save(regressions, "tiff-claiming-30000.tif", tiffClaiming(30000, 30000));
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <source>/tests/fuzz\n", argv[0]);
        return 2;
    }
    const QDir root(QFile::decodeName(argv[1]));
    if (!root.mkpath("corpus") || !root.mkpath("regressions") || !root.mkpath("metadata-corpus"))
        return 1;
    const bool ok = writeSeeds(QDir(root.filePath("corpus")), root.filePath("../data")) &&
                    writeRegressions(QDir(root.filePath("regressions"))) &&
                    writeMetadataSeeds(QDir(root.filePath("metadata-corpus")),
                                       root.filePath("../data"));
    return ok ? 0 : 1;
}
