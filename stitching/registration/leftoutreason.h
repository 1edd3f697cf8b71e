#ifndef LUMIVANE_LEFTOUTREASON_H
#define LUMIVANE_LEFTOUTREASON_H

#include "stitching/registration/geometricmatcher.h"

#include <vector>

// Why registration left a photo out, as far as what it saw tells: the user can act
// on "too little texture" (another photo, a longer exposure) or "too small an
// overlap" (more overlap when shooting) where "overlaps none of the others" sends
// them looking for a fault that is not there.
class LeftOutReason
{
public:
    enum class Reason
    {
        Joined,
        NoOverlap,     // no pair showed a consistent overlap
        LittleTexture, // the photo holds too few features to match at all
        SmallOverlap,  // a consistent overlap, but too few matches or too small a part of it
        FailedCheck,   // many matches agreed, on a geometry no camera turn gives
        OtherGroup     // joined with photos that are themselves left out
    };

    // What one photo's pairs saw, first pass and second look together.
    struct Evidence
    {
        bool inOtherGroup = false;
        int features = -1; // kept by the second finder, -1 when it did not look
        std::vector<GeometricMatcher::Report> reports;
    };

    static Reason explain(const Evidence &evidence, const GeometricMatcher::Settings &checks);

    // A photo where the second finder keeps fewer features than this holds too
    // little texture to be matched; photos of any real scene keep hundreds.
    static constexpr int kLittleTexture = 100;
    // Inliers of a plausible homography that are more than chance gives two
    // photos that share nothing.
    static constexpr int kSomeOverlap = 8;
};

#endif // LUMIVANE_LEFTOUTREASON_H
