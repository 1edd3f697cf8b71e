/*
 * Writes a finished panorama, or the part a crop frames, from whichever of two sources holds it:
 * an image in memory or a tiled file. Callers ask refusal() first and call write() after it, since
 * write() does not compare the size with the format's limits itself. Both go through frame(), so
 * the size that was checked is the size written.
 */
#include "batch/batchwriter.h"

#include "batch/failurereason.h"
#include "photos/panoramawriter.h"
#include "tiles/panoramaexport.h"

#include <QFileInfo>
#include <QLocale>

BatchWriter::BatchWriter(const PhotoStitcher::Result &result)
    : image(result.panorama), tiled(result.tiledPanorama)
{}

QSize BatchWriter::size() const
{
    return tiled.isNull() ? image.size() : tiled.size();
}

QSize BatchWriter::sizeOf(const QRect &crop) const
{
    return frame(crop).size();
}

QRect BatchWriter::frame(const QRect &crop) const
{
    // A crop reaching past the edge is cut to it: at 4000 wide, one from x = 3900 that is 200 wide
    // leaves 100.
    const QRect whole(QPoint(0, 0), size());
    return crop.isNull() ? whole : crop & whole;
}

// The window's rules: JPEG states a side in 16 bits, and a tiled panorama goes to
// a format only the in-memory writer has only when it can be read whole.
QString BatchWriter::refusal(const QString &fileName, const QRect &crop) const
{
    const QSize part = sizeOf(crop);
    const PanoramaExport::Kind kind = PanoramaExport::kindFor(fileName, false);
    if (kind == PanoramaExport::Kind::InMemoryOnly && tiled.isNull())
        return QString();
    // Judged by the part to be written: 70000 pixels cropped to 60000 count as 60000.
    if (PanoramaExport::holds(kind, part))
        return QString();
    if (kind == PanoramaExport::Kind::Jpeg)
        return FailureReason::windowText(
                   "A JPEG file holds at most %1 pixels on a side, and this panorama is %2 × %3 "
                   "pixels. Save it as TIFF instead.")
            .arg(QLocale().toString(PanoramaExport::jpegSideLimit))
            .arg(part.width())
            .arg(part.height());
    return FailureReason::windowText(
               "This panorama is too large to save as %1 (%2 × %3 pixels). Save it as TIFF "
               "instead.")
        .arg(QFileInfo(fileName).suffix().toUpper())
        .arg(part.width())
        .arg(part.height());
}

bool BatchWriter::write(const QString &fileName, const QRect &crop, int quality,
                        const PhotoMetadata &metadata) const
{
    const QRect part = frame(crop);
    if (!tiled.isNull())
        return PanoramaExport::write(tiled.cropped(part), PanoramaExport::kindFor(fileName, false),
                                     fileName, quality, metadata);
    // An uncropped image is passed on as it is, because copy() would allocate its pixels a second
    // time.
    return PanoramaWriter::write(part == image.rect() ? image : image.copy(part), fileName, quality,
                                 metadata);
}
