#ifndef LUMIVANE_NEIGHBOURPROPOSALS_H
#define LUMIVANE_NEIGHBOURPROPOSALS_H

#include "grouping/captureinfo.h"

#include <utility>
#include <vector>

// Which photos of a folder are worth comparing by their features. A panorama is
// shot in one go, so its photos follow one another on the card: each photo is
// compared with the next few in the order they were taken (by the EXIF time where
// every photo has one, else in the order given, which for a camera's file names is
// the same). A few more than one, so that a sweep interrupted by a burst, or two
// panoramas shot in turn, still find their next frame. What the EXIF of both
// photos rules out (another camera, another zoom setting, hours apart) is not
// compared at all. Comparing only these keeps the work linear in the photos
// instead of quadratic.
class NeighbourProposals
{
public:
    struct Settings
    {
        int window = 8; // photos after each one that it is compared with
        // Photos taken further apart than this (when both say when) are not one
        // panorama: no sweep pauses this long.
        qint64 maxGapMs = 30 * 60 * 1000;
    };

    // The photos in the order they were taken: indices into infos, the usable ones
    // only (usable[i] false leaves photo i out).
    static std::vector<int> sequence(const std::vector<CaptureInfo> &infos,
                                     const std::vector<bool> &usable);

    // The pairs (first < second) to compare, each once, sorted.
    static std::vector<std::pair<int, int>> pairs(const std::vector<CaptureInfo> &infos,
                                                  const std::vector<int> &sequence,
                                                  const Settings &settings);
};

#endif // LUMIVANE_NEIGHBOURPROPOSALS_H
