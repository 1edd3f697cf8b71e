#ifndef LUMIVANE_VIPSEXPORT_H
#define LUMIVANE_VIPSEXPORT_H

#include "photos/photometadata.h"
#include "tiles/regionsource.h"
#include "tiles/tiledpanorama.h"

#include <QImage>
#include <QString>

// Saves a panorama of any size as JPEG, PNG or a Deep Zoom pyramid through
// libvips, which reads a tiled panorama's file a strip at a time: the memory a
// save takes does not grow with the panorama. JPEG and PNG carry the metadata and
// colour profile as Save As puts them into any panorama; Deep Zoom tiles are made
// for web viewers, in sRGB, without metadata.
namespace VipsExport {

enum class Format
{
    Jpeg,
    Png,
    DeepZoom // path names the .dzi file; its tiles go into the folder NAME_files beside it
};

// The part of the tiled image the panorama frames.
bool write(const TiledPanorama &panorama, Format format, const QString &path, int quality,
           const PhotoMetadata &metadata, const WriteProgress &progress = {});
// A panorama in memory, read where it lies.
bool write(const QImage &image, Format format, const QString &path, int quality,
           const PhotoMetadata &metadata, const WriteProgress &progress = {});

// The folder of tiles beside a .dzi file.
QString deepZoomFolder(const QString &dziPath);

} // namespace VipsExport

#endif // LUMIVANE_VIPSEXPORT_H
