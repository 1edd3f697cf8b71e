#ifndef LUMIVANE_FINDERPOLICY_H
#define LUMIVANE_FINDERPOLICY_H

#include "stitching/registration/featurebudget.h"

#include <opencv2/features2d.hpp>

#include <vector>

// Which feature finder registers a set of photos, with how many features per
// photo, and what runs when it leaves photos out. The choice and the numbers
// come from the sweep over the shared photo sets in docs/benchmarks.md.
class FinderPolicy
{
public:
    enum class Kind
    {
        Orb,
        Sift,
        Akaze
    };

    struct Finder
    {
        Kind kind = Kind::Orb;
        int budget = 0; // features kept per photo; 0 keeps all
        // ORB's corner threshold: lower finds corners in faint texture (sky, snow).
        int fastThreshold = 20;
        int cells = FeatureBudget::kDefaultCells; // grid cells the budget spreads over
    };

    // The finders in the order they are tried, each next one only while
    // tryNext() says so.
    static std::vector<Finder> plan();
    // Whether the next finder of the plan should run after the best attempt so
    // far placed `joined` of `photos` photos.
    static bool tryNext(int joined, int photos);
    // The measured settings of one kind, for a plan of that kind alone.
    static Finder standard(Kind kind);
    // The finder that looks again at the photos an attempt left out, and at how
    // many candidate partners of each (see SecondLook).
    static Finder secondLook();
    static constexpr int kSecondLookPartners = 4;

    static cv::Ptr<cv::Feature2D> create(const Finder &finder);
    static FeatureBudget budget(const Finder &finder);

    static const char *name(Kind kind);
    static bool fromName(const char *name, Kind *kind);
};

#endif // LUMIVANE_FINDERPOLICY_H
