#ifndef LUMIVANE_PANORAMAWRITER_H
#define LUMIVANE_PANORAMAWRITER_H

#include "stitching/photometadata.h"

#include <QImage>
#include <QString>

// Writes a panorama to a file in the format its extension names, with the first
// photo's camera, lens and date, the program's name and the colour profile the
// image carries; the window's Save As and the batch command share it.
class PanoramaWriter
{
public:
    // The writer's format for a file name (its extension, lower-cased, as
    // QImage::save chooses it); empty when no writer takes that extension.
    static QByteArray formatForFileName(const QString &fileName);

    // Encodes in memory, adds the metadata, then replaces the file only once every
    // byte has reached the disk, so a failure never leaves a truncated file.
    static bool write(const QImage &image, const QString &fileName, int quality,
                      const PhotoMetadata &metadata);
};

#endif // LUMIVANE_PANORAMAWRITER_H
