// Writes the fuzzing seeds: small honest photos in every format the reader takes,
// and, as regression inputs, the hostile files of each kind the reader must refuse.
// Everything is made here; run it to rebuild tests/fuzz/corpus and
// tests/fuzz/regressions:  lumivane_fuzz_seeds <source>/tests/fuzz
//
// The formats Qt cannot write (HEIF, AVIF, JPEG XL, DNG) come from tests/data,
// where their own scripts make them.

#include "../hostilefiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageWriter>

#include <cstdio>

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
    if (!root.mkpath("corpus") || !root.mkpath("regressions"))
        return 1;
    const bool ok = writeSeeds(QDir(root.filePath("corpus")), root.filePath("../data")) &&
                    writeRegressions(QDir(root.filePath("regressions")));
    return ok ? 0 : 1;
}
