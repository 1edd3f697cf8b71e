#ifndef LUMIVANE_FAILUREREASON_H
#define LUMIVANE_FAILUREREASON_H

#include "stitching/photostitcher.h"

#include <QString>

// What batch mode says when a run ends without a panorama: the window's own words
// for the same failures, from its catalogue context.
namespace FailureReason {

// A text of the window's, translated as the window shows it.
QString windowText(const char *text);

// Why the stitch or drawing gave no panorama; empty when it gave one.
QString of(const PhotoStitcher::Result &result);

} // namespace FailureReason

#endif // LUMIVANE_FAILUREREASON_H
