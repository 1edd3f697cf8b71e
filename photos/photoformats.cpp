#include "photos/photoformats.h"

#include "photos/decoderpolicy.h"

#include <QDir>
#include <QImageReader>

namespace {

struct Format
{
    const char *name;
    QStringList extensions;
};

// Phone and camera formats come through the KDE image plug-ins: HEIF and AVIF from
// phones, JPEG XL, and camera raw files developed by LibRaw. Only the raw
// extensions of still cameras are listed (the raw plug-in also claims a few video
// and scanner formats).
const QVector<Format> &formats()
{
    static const QVector<Format> table = {
        {"jpeg", {"jpg", "jpeg"}},
        {"bmp", {"bmp"}},
        {"png", {"png"}},
        {"tiff", {"tif", "tiff"}},
        {"webp", {"webp"}},
        {"heif", {"heic", "heif"}},
        {"avif", {"avif"}},
        {"jxl", {"jxl"}},
        {"raw",
         {"dng", "cr2", "cr3", "crw", "nef", "nrw", "arw", "srf", "sr2", "orf", "rw2", "raf",
          "pef", "srw", "x3f", "3fr", "iiq", "mos", "mrw", "mef", "erf", "kdc", "dcr", "rwl"}},
    };
    return table;
}

} // namespace

QStringList PhotoFormats::extensions()
{
    const QList<QByteArray> installed = QImageReader::supportedImageFormats();
    QList<QByteArray> allowed;
    for (const DecoderPolicy::Format &format : DecoderPolicy::formats())
        allowed << format.name;
    QStringList result;
    for (const Format &format : formats()) {
        // Only what the photo reader lets through.
        if (!allowed.contains(format.name))
            continue;
        for (const QString &extension : format.extensions) {
            if (installed.contains(extension.toLatin1()))
                result << extension;
        }
    }
    return result;
}

QString PhotoFormats::openFilter()
{
    // The classic filter stays exactly as it always was, whatever is installed.
    const QStringList classic = {"jpg", "jpeg", "bmp", "png", "tif", "tiff"};
    QStringList patterns;
    for (const QString &extension : classic + extensions()) {
        const QString pattern = "*." + extension;
        if (!patterns.contains(pattern))
            patterns << pattern;
    }
    return patterns.join(' ');
}

QStringList PhotoFormats::photosInFolder(const QString &folder)
{
    QStringList patterns;
    for (const QString &extension : extensions())
        patterns << QStringLiteral("*.") + extension;
    const QDir dir(folder);
    QStringList photos;
    for (const QString &name :
         dir.entryList(patterns, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase))
        photos << dir.absoluteFilePath(name);
    return photos;
}
