#ifndef LUMIVANE_PANORAMAEXPORT_H
#define LUMIVANE_PANORAMAEXPORT_H

#include "photos/photometadata.h"
#include "tiles/regionsource.h"
#include "tiles/tiledpanorama.h"

#include <QImage>
#include <QString>

// Save As for what the in-memory writer (PanoramaWriter) cannot do: a tiled
// panorama in any format, and a pyramidal TIFF or a Deep Zoom export of any
// panorama. Each file is written a part at a time into a temporary folder
// beside the target and takes the target's place only once complete.
namespace PanoramaExport {

enum class Kind
{
    Jpeg,
    Png,
    Tiff,
    PyramidTiff,
    DeepZoom,
    InMemoryOnly, // another format the in-memory writer knows (BMP...)
    Unknown
};

// The largest side a JPEG file can state.
constexpr int jpegSideLimit = 65535;
// The largest part of a tiled panorama read whole into memory: for the clipboard
// and for formats only the in-memory writer has.
constexpr qint64 inMemoryPixelLimit = qint64(256) << 20;

// What a file name asks for; pyramid is the dialog's "Pyramidal TIFF" choice.
Kind kindFor(const QString &fileName, bool pyramid);
// Whether a file of that kind can hold a panorama of this size.
bool holds(Kind kind, QSize size);

bool write(const TiledPanorama &panorama, Kind kind, const QString &fileName, int quality,
           const PhotoMetadata &metadata, const WriteProgress &progress = {});
// Only the kinds PanoramaWriter does not write: PyramidTiff and DeepZoom.
bool write(const QImage &image, Kind kind, const QString &fileName, int quality,
           const PhotoMetadata &metadata, const WriteProgress &progress = {});

} // namespace PanoramaExport

#endif // LUMIVANE_PANORAMAEXPORT_H
