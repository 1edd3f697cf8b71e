#include "photos/decoderpolicy.h"

#include "photos/heifheader.h"
#include "photos/structurecheck.h"

#include <QBuffer>
#include <QImageReader>

#include <limits>

namespace {

bool startsWith(const QByteArray &head, const char *signature, int length, int at = 0)
{
    return head.size() >= at + length && head.mid(at, length) == QByteArray(signature, length);
}

bool isJpeg(const QByteArray &head)
{
    return startsWith(head, "\xff\xd8\xff", 3);
}

bool isPng(const QByteArray &head)
{
    return startsWith(head, "\x89PNG\r\n\x1a\n", 8);
}

// Classic TIFF in either byte order; the plug-in reads no other kind.
bool isTiff(const QByteArray &head)
{
    return startsWith(head, "II*\0", 4) || startsWith(head, "MM\0*", 4);
}

bool isBmp(const QByteArray &head)
{
    return startsWith(head, "BM", 2);
}

bool isWebp(const QByteArray &head)
{
    return startsWith(head, "RIFF", 4) && startsWith(head, "WEBP", 4, 8);
}

// An ISO base media file (HEIF, AVIF, CR3) names its kind in the brands of its
// first box: the major brand, then the compatible ones.
QByteArray majorBrand(const QByteArray &head)
{
    return startsWith(head, "ftyp", 4, 4) ? head.mid(8, 4) : QByteArray();
}

bool hasCompatibleBrand(const QByteArray &head, const char *brand)
{
    for (int at = 16; at + 4 <= head.size(); at += 4) {
        if (head.mid(at, 4) == QByteArray(brand, 4))
            return true;
    }
    return false;
}

bool isAvif(const QByteArray &head)
{
    const QByteArray major = majorBrand(head);
    return major == "avif" || major == "avis" ||
           ((major == "mif1" || major == "msf1") && hasCompatibleBrand(head, "avif"));
}

bool isHeif(const QByteArray &head)
{
    static const QList<QByteArray> brands = {"heic", "heix", "heim", "heis",
                                             "hevc", "hevx", "mif1", "msf1"};
    return brands.contains(majorBrand(head)) && !isAvif(head);
}

// A bare codestream or the container.
bool isJxl(const QByteArray &head)
{
    return startsWith(head, "\xff\x0a", 2) || startsWith(head, "\0\0\0\x0cJXL \r\n\x87\n", 12);
}

// Raw formats with signatures of their own: Fujifilm RAF, Olympus ORF, Panasonic
// RW2, Canon CRW and CR3, Sigma X3F, Minolta MRW.
bool isOwnRaw(const QByteArray &head)
{
    return startsWith(head, "FUJIFILMCCD-RAW ", 16) || startsWith(head, "IIRO", 4) ||
           startsWith(head, "IIRS", 4) || startsWith(head, "MMOR", 4) ||
           startsWith(head, "IIU\0", 4) || startsWith(head, "II\x1a\0\0\0HEAPCCDR", 14) ||
           majorBrand(head) == "crx " || startsWith(head, "FOVb", 4) ||
           startsWith(head, "\0MRM", 4);
}

// Most raw files (DNG, CR2, NEF, ARW, PEF, SRW...) are TIFF files; LibRaw, which
// develops them, knows a camera's raw data from an ordinary TIFF picture.
bool librawTakes(const QByteArray &file)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "raw");
    reader.setAutoDetectImageFormat(false);
    return reader.canRead();
}

// The HEIF plug-in decodes the whole picture to answer its size; libheif reads it
// from the boxes.
QSize heifHeaderSize(const QByteArray &file)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    return HeifHeader::size(&buffer);
}

} // namespace

const QVector<DecoderPolicy::Format> &DecoderPolicy::formats()
{
    // libjpeg-turbo has no scan limit in this version, libpng allocates a chunk's
    // claimed length up to 2 GiB for the toolkit, and libtiff reads the tables its
    // first directory points to. The BMP reader is the toolkit's own and checks its
    // header; libwebp parses a size-checked container. libheif, libavif, libjxl
    // and LibRaw (the KDE plug-ins) bound their images' sizes themselves, and
    // the policy holds them to the size their headers state like the others.
    static const QVector<Format> list = {
        {"jpeg", isJpeg, StructureCheck::jpegScansWithinLimit},
        {"png", isPng, StructureCheck::pngChunksWithinFile},
        {"raw", isTiff, nullptr, librawTakes},
        {"tiff", isTiff, StructureCheck::tiffTablesWithinFile},
        {"bmp", isBmp, nullptr},
        {"webp", isWebp, nullptr},
        {"heif", isHeif, nullptr, nullptr, heifHeaderSize},
        {"avif", isAvif, nullptr},
        {"jxl", isJxl, nullptr},
        {"raw", isOwnRaw, nullptr},
    };
    return list;
}

const DecoderPolicy::Format *DecoderPolicy::recognise(const QByteArray &content)
{
    const QByteArray head = content.left(signatureBytes);
    const bool whole = content.size() > signatureBytes;
    for (const Format &format : formats()) {
        if (format.recognises(head) && (!format.confirms || (whole && format.confirms(content))))
            return &format;
    }
    return nullptr;
}

QSize DecoderPolicy::claimedSize(const Format &format, const QByteArray &file)
{
    if (format.headerSize)
        return format.headerSize(file);
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format.name);
    // Only the chosen decoder: the reader would otherwise try every plug-in in turn.
    reader.setAutoDetectImageFormat(false);
    return reader.size();
}

bool DecoderPolicy::withinStitchLimits(const QSize &size)
{
    return size.width() > 0 && size.height() > 0 && size.width() < maxSide &&
           size.height() < maxSide;
}

qint64 DecoderPolicy::pixelBytes(const QSize &size, QImage::Format format)
{
    const int bitsPerPixel = format == QImage::Format_Invalid
                                 ? 32
                                 : qMax(32, int(QImage::toPixelFormat(format).bitsPerPixel()));
    return qint64(size.width()) * size.height() * (bitsPerPixel / 8);
}

qint64 DecoderPolicy::photoLimit(qint64 budget)
{
    return budget > 0 ? budget / 2 : std::numeric_limits<qint64>::max();
}

bool DecoderPolicy::keepsToClaim(const QSize &produced, const QSize &claimed)
{
    const auto within = [&produced](const QSize &box) {
        return produced.width() <= box.width() && produced.height() <= box.height();
    };
    return within(claimed) || within(claimed.transposed());
}
