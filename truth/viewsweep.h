#ifndef LUMIVANE_VIEWSWEEP_H
#define LUMIVANE_VIEWSWEEP_H

#include "truth/renderedset.h"

// A large set of one scene: `count` views in rows around the whole horizon and
// above and below it, as a motorised head shoots a gigapixel panorama, with a
// hand-held photographer's small jitter in pose and exposure. Photos of about
// 2 MP at scale 1. The sets that measure how registration grows with the number
// of photos ("sweep_N").
class ViewSweep
{
public:
    static RenderedSet draw(int count, double scale = 1.0);
};

#endif // LUMIVANE_VIEWSWEEP_H
