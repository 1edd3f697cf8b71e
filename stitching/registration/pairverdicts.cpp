/*
 * Keeps the latest report of each unordered pair of photos behind one mutex. Writing and looking
 * up both go through ordered(), so (5, 2) and (2, 5) reach the same entry, and reports leave as
 * copies that later records cannot change.
 */
#include "stitching/registration/pairverdicts.h"

#include <algorithm>

namespace {

PairVerdicts::Pair ordered(int a, int b)
{
    return {std::min(a, b), std::max(a, b)};
}

} // namespace

void PairVerdicts::record(int a, int b, const GeometricMatcher::Report &report)
{
    const std::lock_guard<std::mutex> lock(mutex);
    reports[ordered(a, b)] = report;
}

bool PairVerdicts::find(int a, int b, GeometricMatcher::Report *report) const
{
    const std::lock_guard<std::mutex> lock(mutex);
    const auto found = reports.find(ordered(a, b));
    if (found == reports.end())
        return false;
    if (report)
        *report = found->second;
    return true;
}

std::vector<std::pair<int, GeometricMatcher::Report>> PairVerdicts::of(int photo) const
{
    const std::lock_guard<std::mutex> lock(mutex);
    std::vector<std::pair<int, GeometricMatcher::Report>> found;
    // The photo can be either half of a key, so the whole map is walked.
    for (const auto &[pair, report] : reports) {
        if (pair.first == photo)
            found.emplace_back(pair.second, report);
        else if (pair.second == photo)
            found.emplace_back(pair.first, report);
    }
    return found;
}
