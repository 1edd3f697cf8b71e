#ifndef LUMIVANE_BATCHWRITER_H
#define LUMIVANE_BATCHWRITER_H

#include "photos/photometadata.h"
#include "stitching/photostitcher.h"
#include "tiles/tiledpanorama.h"

#include <QImage>
#include <QRect>
#include <QString>

// Writes the panorama of a stitch or a drawing to the batch output as Save As
// writes it: one in memory through the in-memory writer, one composed by tiles a
// part at a time through the window's export, never read whole. It keeps the
// tiled file in the cache folder while it lives.
class BatchWriter
{
public:
    explicit BatchWriter(const PhotoStitcher::Result &result);

    // The whole panorama's size.
    QSize size() const;
    // The size of what is written for crop (null: the whole panorama).
    QSize sizeOf(const QRect &crop) const;
    // Why the part crop frames cannot go to fileName in the format its name asks
    // for, in the window's words; empty when it can.
    QString refusal(const QString &fileName, const QRect &crop) const;
    bool write(const QString &fileName, const QRect &crop, int quality,
               const PhotoMetadata &metadata) const;

private:
    QRect frame(const QRect &crop) const;

    QImage image;
    TiledPanorama tiled;
};

#endif // LUMIVANE_BATCHWRITER_H
