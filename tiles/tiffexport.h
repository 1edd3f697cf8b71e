#ifndef LUMIVANE_TIFFEXPORT_H
#define LUMIVANE_TIFFEXPORT_H

#include "photos/photometadata.h"
#include "tiles/regionsource.h"

#include <QString>

// Saves a panorama of any size as a tiled TIFF, a row of tiles at a time: RGB,
// compressed without loss (deflate, which every TIFF reader knows), BigTIFF when
// the pixels pass 4 GiB, and with its reduced levels after it when asked for (a
// pyramid for viewers that zoom). The metadata and colour profile go in as Save
// As puts them into any panorama.
namespace TiffExport {

bool write(const RegionSource &source, const QString &path, bool pyramid,
           const PhotoMetadata &metadata, const WriteProgress &progress = {});

} // namespace TiffExport

#endif // LUMIVANE_TIFFEXPORT_H
