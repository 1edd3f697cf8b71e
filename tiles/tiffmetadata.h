#ifndef LUMIVANE_TIFFMETADATA_H
#define LUMIVANE_TIFFMETADATA_H

#include "photos/photometadata.h"

#include <tiffio.h>

// The metadata a saved panorama carries, written by libtiff itself into a TIFF
// too large for exiv2 to rewrite (exiv2 holds the whole file, and knows no
// BigTIFF): camera, date and program in the image's directory, lens and capture
// times in an EXIF directory it points to, and the colour profile.
namespace TiffMetadata {

// Into a file opened for writing, before its first directory is set up: the EXIF
// directory goes first, and the image's directory, made anew, names it.
bool write(TIFF *tiff, const PhotoMetadata &metadata, const QString &software,
           const QByteArray &iccProfile);

} // namespace TiffMetadata

#endif // LUMIVANE_TIFFMETADATA_H
