/*
 * Turns a folder's photos into the index pairs worth comparing, in two steps that keep no state
 * between them. sequence() drops the unusable photos and settles one order; pairs() slides a
 * window along that order, so it needs the same infos the indices came from.
 */
#include "grouping/neighbourproposals.h"

#include <algorithm>
#include <cstdlib>

std::vector<int> NeighbourProposals::sequence(const std::vector<CaptureInfo> &infos,
                                              const std::vector<bool> &usable)
{
    std::vector<int> order;
    bool allTimed = true;
    for (int i = 0; i < int(infos.size()); ++i) {
        if (!usable[size_t(i)])
            continue;
        order.push_back(i);
        allTimed = allTimed && infos[size_t(i)].hasTime();
    }
    // A folder that mixes photos with and without a time has no one clock to sort
    // by; the order given is then the better guess for all of them.
    if (allTimed) {
        // Stable, so that photos with the same takenMs stay in the order given.
        std::stable_sort(order.begin(), order.end(), [&infos](int a, int b) {
            return infos[size_t(a)].takenMs < infos[size_t(b)].takenMs;
        });
    }
    return order;
}

std::vector<std::pair<int, int>> NeighbourProposals::pairs(const std::vector<CaptureInfo> &infos,
                                                           const std::vector<int> &sequence,
                                                           const Settings &settings)
{
    std::vector<std::pair<int, int>> found;
    const int count = int(sequence.size());
    for (int p = 0; p < count; ++p) {
        const CaptureInfo &from = infos[size_t(sequence[size_t(p)])];
        // The window counts places in the sequence, so a photo skipped below still uses one up.
        // With window 2 and five photos, p = 1 meets q = 2 and 3, and p = 3 only q = 4.
        for (int q = p + 1; q < count && q <= p + settings.window; ++q) {
            const CaptureInfo &to = infos[size_t(sequence[size_t(q)])];
            if (from.rulesOut(to))
                continue;
            // A gap of exactly maxGapMs still passes.
            if (from.hasTime() && to.hasTime() &&
                std::llabs(to.takenMs - from.takenMs) > settings.maxGapMs)
                continue;
            // Smaller index first, whatever the order taken: neighbours 4 and 1 become (1, 4).
            found.emplace_back(std::min(sequence[size_t(p)], sequence[size_t(q)]),
                               std::max(sequence[size_t(p)], sequence[size_t(q)]));
        }
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}
