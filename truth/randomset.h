#ifndef LUMIVANE_RANDOMSET_H
#define LUMIVANE_RANDOMSET_H

#include "truth/renderedset.h"

#include <cstdint>

// A rendered set whose every property is drawn from a seed, within the ranges of
// real hand-held panoramas: which of the shared equirects, the field of view, the
// photo size, one row or two or a full turn, an overlap of its own between every
// two neighbours, pitch and roll of a few degrees, exposure, white balance,
// vignetting, noise, the lens's distortion, the JPEG quality, and landscape or
// portrait photos. A threshold chosen by looking at the named sets can pass them
// by luck; on sets drawn like these, with seeds it never saw, it has to generalise.
//
// Every view holds the horizon somewhere, as a photographer frames a panorama, so
// each set can be joined in full by a stitcher that finds what is there.
class RandomSet
{
public:
    // scale multiplies the photo size (tests render smaller copies).
    static RenderedSet draw(uint64_t seed, double scale = 1.0);
};

#endif // LUMIVANE_RANDOMSET_H
