#include "stitching/decoderpolicy.h"

#include "stitching/structurecheck.h"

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

} // namespace

const QVector<DecoderPolicy::Format> &DecoderPolicy::formats()
{
    // libjpeg-turbo has no scan limit in this version, libpng allocates a chunk's
    // claimed length up to 2 GiB for the toolkit, and libtiff reads the tables its
    // first directory points to. The BMP reader is the toolkit's own and checks its
    // header; libwebp parses a size-checked container.
    static const QVector<Format> list = {
        {"jpeg", isJpeg, StructureCheck::jpegScansWithinLimit},
        {"png", isPng, StructureCheck::pngChunksWithinFile},
        {"tiff", isTiff, StructureCheck::tiffTablesWithinFile},
        {"bmp", isBmp, nullptr},
        {"webp", isWebp, nullptr},
    };
    return list;
}

const DecoderPolicy::Format *DecoderPolicy::recognise(const QByteArray &head)
{
    for (const Format &format : formats()) {
        if (format.recognises(head))
            return &format;
    }
    return nullptr;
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
