#ifndef LUMIVANE_STRUCTURECHECK_H
#define LUMIVANE_STRUCTURECHECK_H

#include <QByteArray>

// Cheap looks at a whole photo file for what its decoding library does not limit on
// its own, before the library sees a byte. Each check reads the file's own tables
// and bounds; none decodes anything.
namespace StructureCheck {

// Progressive JPEG decoders pass over the whole picture once per scan, so a small
// file with thousands of scans keeps a decoder busy for minutes. Encoders write ten
// or so; this leaves ample room.
constexpr int maxJpegScans = 256;

// An upper bound of the scans a JPEG decoder can meet in the file: every start of
// scan is a 0xFF 0xDA pair somewhere in it, and compressed data never holds one.
int jpegScanBound(const QByteArray &file);
bool jpegScansWithinLimit(const QByteArray &file);

// libpng allocates a text chunk's claimed length before reading it: every chunk up
// to the end chunk must lie within the file.
bool pngChunksWithinFile(const QByteArray &file);

// libtiff allocates and reads what the first directory's tables claim: every table
// it points to, and every strip or tile of picture data, must lie within the file.
bool tiffTablesWithinFile(const QByteArray &file);

} // namespace StructureCheck

#endif // LUMIVANE_STRUCTURECHECK_H
