#ifndef LUMIVANE_PANORAMAWRITER_H
#define LUMIVANE_PANORAMAWRITER_H

#include "photos/photometadata.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// Writes a panorama to a file in the format its extension names, with the first
// photo's camera, lens and date, the program's name and the colour profile the
// image carries; the window's Save As and the batch command share it.
//
// Saving is three steps: the whole file is encoded in memory, the metadata goes
// into those bytes, and only then are they written, in a way that never leaves a
// partial file in place of the old one (SafeFileWriter).
class PanoramaWriter
{
public:
    // The writer's format for a file name (its extension, lower-cased, as
    // QImage::save chooses it); empty when no writer takes that extension.
    static QByteArray formatForFileName(const QString &fileName);

    // The whole file in memory, metadata included; empty when the encoder failed.
    static QByteArray encode(const QImage &image, const QByteArray &format, int quality,
                             const PhotoMetadata &metadata);

    // Encodes, then writes.
    static bool write(const QImage &image, const QString &fileName, int quality,
                      const PhotoMetadata &metadata);

    // As write(), but when the bytes could not be written they are kept: saving the
    // same image in the same format again, elsewhere, writes exactly them without
    // encoding anew. Another image, format or quality encodes afresh.
    bool save(const QImage &image, const QString &fileName, int quality,
              const PhotoMetadata &metadata);
    bool holdsUnwrittenFile() const { return !unwritten.isEmpty(); }
    // Lets kept bytes go, for a result that is gone.
    void forget();

private:
    QByteArray unwritten;
    qint64 unwrittenImage = 0;
    QByteArray unwrittenFormat;
    int unwrittenQuality = 0;
};

#endif // LUMIVANE_PANORAMAWRITER_H
