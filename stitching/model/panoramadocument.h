#ifndef LUMIVANE_PANORAMADOCUMENT_H
#define LUMIVANE_PANORAMADOCUMENT_H

#include "stitching/model/alignment.h"
#include "stitching/model/panoramaprojection.h"

#include <QColorSpace>
#include <QImage>
#include <QVector>

// Everything a panorama is drawn from, as the window keeps it after a stitch and a
// project file holds it: the alignment, the photos it joins and how it is shown.
// Rendering it again needs no registration.
struct PanoramaDocument
{
    // Its indices are positions in photos.
    Alignment alignment;
    // One entry per photo given to the stitch, in that order; the joined ones as
    // the stitch drew them (in the panorama's colour space; copies of a list's
    // images share their pixels), the others null.
    QVector<QImage> photos;
    PanoramaProjection projection;
    // The space the photos were brought into, which the panorama carries.
    QColorSpace colourSpace;

    bool isNull() const { return alignment.empty(); }
};

#endif // LUMIVANE_PANORAMADOCUMENT_H
