/*
 * Chooses an encoder by the kind of file a name asks for and runs it on a tiled or an in-memory
 * panorama. The file name first becomes a kind, the kind is checked against the size, and the
 * encoder then writes to a staged path that is committed only on success. Formats known only to
 * PanoramaWriter take another path: the panorama is read whole and handed over without staging.
 */
#include "tiles/panoramaexport.h"

#include "photos/panoramawriter.h"
#include "tiles/stagedfile.h"
#include "tiles/tiffexport.h"
#include "tiles/vipsexport.h"

#include <QFileInfo>

namespace PanoramaExport {

namespace {

// Writes through a staged file: the target is replaced only by a complete one.
template <typename Encode>
bool staged(const QString &fileName, Kind kind, Encode encode)
{
    StagedFile file(fileName);
    // When the encoder fails or is stopped by its progress callback, returning here drops the
    // staged folder and leaves the target untouched.
    if (!file.isValid() || !encode(file.path()))
        return false;
    return file.commit(kind == Kind::DeepZoom ? VipsExport::deepZoomFolder(fileName) : QString());
}

VipsExport::Format vipsFormat(Kind kind)
{
    switch (kind) {
    case Kind::Jpeg:
        return VipsExport::Format::Jpeg;
    case Kind::Png:
        return VipsExport::Format::Png;
    // Only DeepZoom gets here, since write() calls this for Jpeg, Png and DeepZoom alone.
    default:
        return VipsExport::Format::DeepZoom;
    }
}

} // namespace

Kind kindFor(const QString &fileName, bool pyramid)
{
    // Only the last suffix counts, in any case: "a.b.TIF" is a TIFF. The pyramid choice matters
    // for TIFF names alone.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return Kind::Jpeg;
    if (suffix == QLatin1String("png"))
        return Kind::Png;
    if (suffix == QLatin1String("tif") || suffix == QLatin1String("tiff"))
        return pyramid ? Kind::PyramidTiff : Kind::Tiff;
    if (suffix == QLatin1String("dzi"))
        return Kind::DeepZoom;
    if (!PanoramaWriter::formatForFileName(fileName).isEmpty())
        return Kind::InMemoryOnly;
    return Kind::Unknown;
}

bool holds(Kind kind, QSize size)
{
    if (kind == Kind::Jpeg)
        return size.width() <= jpegSideLimit && size.height() <= jpegSideLimit;
    // The product is taken in 64 bits, as it could overflow an int. A panorama of 16384 x 16384 is
    // exactly at the limit and still passes.
    if (kind == Kind::InMemoryOnly)
        return qint64(size.width()) * size.height() <= inMemoryPixelLimit;
    return kind != Kind::Unknown;
}

bool write(const TiledPanorama &panorama, Kind kind, const QString &fileName, int quality,
           const PhotoMetadata &metadata, const WriteProgress &progress)
{
    if (panorama.isNull() || !holds(kind, panorama.size()))
        return false;
    switch (kind) {
    case Kind::Tiff:
    case Kind::PyramidTiff:
        return staged(fileName, kind, [&](const QString &path) {
            return TiffExport::write(RegionSource::of(panorama), path, kind == Kind::PyramidTiff,
                                     metadata, progress);
        });
    case Kind::Jpeg:
    case Kind::Png:
    case Kind::DeepZoom:
        return staged(fileName, kind, [&](const QString &path) {
            return VipsExport::write(panorama, vipsFormat(kind), path, quality, metadata, progress);
        });
    case Kind::InMemoryOnly: {
        // Reading whole is bounded by the holds() check above.
        const QImage whole = RegionSource::of(panorama).read(panorama.rect());
        return !whole.isNull() && PanoramaWriter::write(whole, fileName, quality, metadata);
    }
    case Kind::Unknown:
        break;
    }
    return false;
}

bool write(const QImage &image, Kind kind, const QString &fileName, int quality,
           const PhotoMetadata &metadata, const WriteProgress &progress)
{
    if (image.isNull())
        return false;
    if (kind == Kind::PyramidTiff)
        return staged(fileName, kind, [&](const QString &path) {
            return TiffExport::write(RegionSource::of(image), path, true, metadata, progress);
        });
    if (kind == Kind::DeepZoom)
        return staged(fileName, kind, [&](const QString &path) {
            return VipsExport::write(image, VipsExport::Format::DeepZoom, path, quality, metadata,
                                     progress);
        });
    // Any other kind is refused here, so the caller must send it to PanoramaWriter.
    return false;
}

} // namespace PanoramaExport
