#ifndef LUMIVANE_PAIRVERDICTS_H
#define LUMIVANE_PAIRVERDICTS_H

#include "stitching/registration/geometricmatcher.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

// What the geometric check saw in every pair matched in full, accepted or not,
// kept by the photos' indices (the smaller first) from any thread. A pair that was
// refused leaves nothing in the table the estimators read; here it still says how
// close it came, which tells a photo's second look where to search and the user
// why a photo was left out.
class PairVerdicts
{
public:
    using Pair = std::pair<int, int>;

    void record(int a, int b, const GeometricMatcher::Report &report);
    // The report of the pair, and whether it was matched at all.
    bool find(int a, int b, GeometricMatcher::Report *report) const;
    // Every pair of the photo matched so far, with its partner.
    std::vector<std::pair<int, GeometricMatcher::Report>> of(int photo) const;

private:
    mutable std::mutex mutex;
    std::map<Pair, GeometricMatcher::Report> reports;
};

#endif // LUMIVANE_PAIRVERDICTS_H
