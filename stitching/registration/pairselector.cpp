/*
 * Chooses which photo pairs deserve a full match, from a cheaper check on a shortened feature list
 * per photo. select() cuts the features, collects pairs through toScore(), rates them in
 * scoreAll() and merges the picks of bestPartners() and spanningPairs(). bridges() comes later:
 * given the table of full matches and the pairs already tried, it proposes untried pairs between
 * groups still apart. It relies on photos, indexed and scored as select() left them, so select()
 * must run first.
 */
#include "stitching/registration/pairselector.h"

#include "stitching/registration/featurebudget.h"
#include "stitching/stitchprogress.h"

#include <opencv2/stitching/detail/util.hpp>

#include <algorithm>
#include <tuple>

namespace {

using Pair = PairSelector::Pair;

struct Scored
{
    int score;
    Pair pair;
};

// Highest score first, then by photo index: a stable order for equal scores.
void sortByScore(std::vector<Scored> &edges)
{
    std::sort(edges.begin(), edges.end(), [](const Scored &a, const Scored &b) {
        // Swapping a and b in the first element alone makes scores descend while indices ascend:
        // 20 for {1, 4}, then 20 for {2, 3}, then 15 for {0, 1}.
        return std::tie(b.score, a.pair.first, a.pair.second) <
               std::tie(a.score, b.pair.first, b.pair.second);
    });
}

Pair ordered(int i, int j)
{
    return i < j ? Pair{i, j} : Pair{j, i};
}

bool contains(const std::vector<Pair> &sorted, const Pair &pair)
{
    return std::binary_search(sorted.begin(), sorted.end(), pair);
}

} // namespace

std::vector<Pair> PairSelector::select(const std::vector<cv::detail::ImageFeatures> &features,
                                       const GeometricMatcher &matcher, bool parallel,
                                       StitchProgress *progress)
{
    std::vector<cv::detail::ImageFeatures> heads;
    for (const cv::detail::ImageFeatures &f : features)
        heads.push_back(FeatureBudget::prefix(f, settings.previewFeatures));
    // toScore() reads both fields, so they are set before it is called.
    photos = static_cast<int>(features.size());
    indexed = photos >= settings.indexFrom;
    std::vector<Pair> pairs = toScore(heads, parallel);
    if (progress)
        progress->begin(StitchProgress::Stage::Comparing, static_cast<int>(pairs.size()));
    scoreAll(heads, std::move(pairs), matcher, parallel, progress);
    std::vector<Pair> chosen = bestPartners();
    const std::vector<Pair> spanning = spanningPairs();
    chosen.insert(chosen.end(), spanning.begin(), spanning.end());
    // A pair can be picked by both its photos and by the forest too; unique() removes just
    // adjacent repeats, hence the sort.
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    return chosen;
}

std::vector<Pair> PairSelector::toScore(const std::vector<cv::detail::ImageFeatures> &heads,
                                        bool parallel) const
{
    if (indexed)
        return CandidateIndex(settings.index).propose(heads, parallel);
    std::vector<Pair> all;
    for (int i = 0; i < photos; ++i)
        for (int j = i + 1; j < photos; ++j)
            all.emplace_back(i, j);
    return all;
}

void PairSelector::scoreAll(const std::vector<cv::detail::ImageFeatures> &heads,
                            std::vector<Pair> pairs, const GeometricMatcher &matcher, bool parallel,
                            StitchProgress *progress)
{
    scored.clear();
    for (const Pair &pair : pairs)
        scored.emplace_back(pair, 0);

    // Each pair writes only its own entry, and draws its RANSAC samples from its
    // own generator, so the scores do not depend on which thread took it.
    const uint64 seed = cv::theRNG().state;
    auto work = [&](const cv::Range &range) {
        for (int k = range.start; k < range.end; ++k) {
            if (progress && progress->cancelled())
                return;
            cv::theRNG() = cv::RNG(seed + uint64(k));
            const auto [i, j] = scored[size_t(k)].first;
            GeometricMatcher::Report report;
            matcher.check(heads[size_t(i)], heads[size_t(j)], &report);
            // An implausible geometry scores 0 however many inliers agree on it, which ranks it
            // with pairs that share nothing.
            scored[size_t(k)].second = report.plausible ? report.inliers : 0;
            if (progress)
                progress->step();
        }
    };
    const cv::Range range(0, static_cast<int>(scored.size()));
    if (parallel && scored.size() > 1)
        cv::parallel_for_(range, work);
    else
        work(range);
}

int PairSelector::score(int a, int b) const
{
    const Pair pair = ordered(a, b);
    // The binary search needs scored in ascending pair order, which toScore()'s double loop
    // produces; proposals from the index must come sorted the same way. A pair that was not scored
    // gives 0.
    const auto at = std::lower_bound(
        scored.begin(), scored.end(), pair,
        [](const std::pair<Pair, int> &entry, const Pair &key) { return entry.first < key; });
    return at != scored.end() && at->first == pair ? at->second : 0;
}

std::vector<Pair> PairSelector::bestPartners() const
{
    std::vector<std::vector<Scored>> partners(static_cast<size_t>(photos));
    for (const auto &[pair, value] : scored)
        if (value >= settings.minPreviewInliers) {
            partners[size_t(pair.first)].push_back({value, pair});
            // The reversed copy puts the list's owner first again, so ties fall to the lower
            // partner index; ordered() restores the low-high form below.
            partners[size_t(pair.second)].push_back({value, {pair.second, pair.first}});
        }
    std::vector<Pair> chosen;
    for (std::vector<Scored> &own : partners) {
        sortByScore(own);
        // A pair is chosen when either photo ranks it among its best, so a photo can end up in
        // more pairs than neighbours.
        const size_t keep = std::min(own.size(), static_cast<size_t>(settings.neighbours));
        for (size_t k = 0; k < keep; ++k)
            chosen.push_back(ordered(own[k].pair.first, own[k].pair.second));
    }
    return chosen;
}

// The strongest pairs that tie the photos into as few groups as the scores allow
// (a maximum spanning forest), so a photo whose best partners all lie on one side
// still links the two sides.
std::vector<Pair> PairSelector::spanningPairs() const
{
    std::vector<Scored> edges;
    for (const auto &[pair, value] : scored)
        if (value >= settings.minPreviewInliers)
            edges.push_back({value, pair});
    sortByScore(edges);
    cv::detail::DisjointSets groups(photos);
    std::vector<Pair> chosen;
    // Strongest edges go first, and one whose ends already share a group is skipped: with 0-1 at
    // 50, 1-2 at 40 and 0-2 at 30, the first two are kept and the third adds nothing.
    for (const Scored &edge : edges) {
        const int a = groups.findSetByElem(edge.pair.first);
        const int b = groups.findSetByElem(edge.pair.second);
        if (a != b) {
            groups.mergeSets(a, b);
            chosen.push_back(edge.pair);
        }
    }
    return chosen;
}

std::vector<Pair> PairSelector::bridges(const std::vector<cv::detail::MatchesInfo> &pairwise,
                                        const std::vector<Pair> &tried, int limit) const
{
    const int n = photos;
    CV_Assert(pairwise.size() == static_cast<size_t>(n) * static_cast<size_t>(n));
    cv::detail::DisjointSets groups(n);
    // The upper half is enough, as the mirrored entries carry the same confidence.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (pairwise[size_t(i) * size_t(n) + size_t(j)].confidence >
                GeometricMatcher::kJoinThreshold) {
                const int a = groups.findSetByElem(i), b = groups.findSetByElem(j);
                if (a != b)
                    groups.mergeSets(a, b);
            }
    std::vector<Pair> done = tried;
    std::sort(done.begin(), done.end());
    const auto open = [&](int i, int j) {
        return groups.findSetByElem(i) != groups.findSetByElem(j) && !contains(done, {i, j});
    };

    std::vector<Scored> candidates;
    // With the index, just the pairs it proposed can become bridges; otherwise every pair is
    // considered. Pairs scored 0 come last instead of being dropped.
    if (indexed) {
        for (const auto &[pair, value] : scored)
            if (open(pair.first, pair.second))
                candidates.push_back({value, pair});
    } else {
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                if (open(i, j))
                    candidates.push_back({score(i, j), {i, j}});
    }
    sortByScore(candidates);
    std::vector<Pair> chosen;
    // The groups are not updated while picking, so several returned pairs may join the same two
    // groups.
    for (size_t k = 0; k < candidates.size() && static_cast<int>(k) < limit; ++k)
        chosen.push_back(candidates[k].pair);
    return chosen;
}
