/*
 * Matches a photo set in two phases that fill one n x n table: a first batch of pairs, then small
 * batches of bridging pairs while the accepted matches leave separate groups. match() resets the
 * state, takes the opening batch from firstPairs() and feeds every batch to matchBatch(), which
 * writes the table and appends to tried. The selector reads both to choose the next bridges, so a
 * batch must be stored before bridges() is asked again.
 */
#include "stitching/registration/neighbourmatcher.h"

#include "stitching/registration/pairmatcher.h"
#include "stitching/stitchprogress.h"

#include <QElapsedTimer>

namespace {

// Bridging pairs matched per round: enough to keep both cores busy, few enough
// that a round rarely matches pairs a join in the same round made needless.
constexpr int kBridgesPerRound = 4;

double seconds(const QElapsedTimer &clock)
{
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

} // namespace

std::vector<cv::detail::MatchesInfo>
NeighbourMatcher::match(const std::vector<cv::detail::ImageFeatures> &features,
                        StitchProgress &progress)
{
    stats = Statistics();
    tried.clear();
    verdictTable = std::make_shared<PairVerdicts>();
    selector = PairSelector(selection);
    const size_t n = features.size();
    std::vector<cv::detail::MatchesInfo> pairwise(n * n);
    const std::vector<PairSelector::Pair> first = firstPairs(features, progress);
    stats.pairsSelected = static_cast<int>(first.size());

    QElapsedTimer clock;
    clock.start();
    progress.begin(StitchProgress::Stage::Matching, stats.pairsSelected);
    matchBatch(features, first, pairwise, progress);
    // Zero previewed pairs means firstPairs() took the every-pair path: select() did not run, and
    // bridges() checks the table against the photo count select() stores. Otherwise the loop ends
    // because each round's pairs join tried and are not offered again.
    while (stats.pairsPreviewed > 0) {
        const std::vector<PairSelector::Pair> bridging =
            selector.bridges(pairwise, tried, kBridgesPerRound);
        if (bridging.empty())
            break;
        stats.pairsBridged += static_cast<int>(bridging.size());
        progress.extend(static_cast<int>(bridging.size()));
        matchBatch(features, bridging, pairwise, progress);
    }
    stats.matchSeconds = seconds(clock);
    return pairwise;
}

std::vector<PairSelector::Pair>
NeighbourMatcher::firstPairs(const std::vector<cv::detail::ImageFeatures> &features,
                             StitchProgress &progress)
{
    const int n = static_cast<int>(features.size());
    // A photo has n - 1 possible partners, so with 5 neighbours wanted and 6 photos that limit
    // would cut nothing.
    if (everyPair || n <= selection.everyPairUpTo || n - 1 <= selection.neighbours)
        return PairMatcher::allPairs(features);
    QElapsedTimer clock;
    clock.start();
    std::vector<PairSelector::Pair> pairs =
        selector.select(features, GeometricMatcher(checks), inParallel, &progress);
    // Cancelled workers leave scores at zero; the checkpoint throws before such a partial
    // selection is used.
    progress.checkpoint();
    stats.pairsPreviewed = selector.previewedPairs();
    stats.previewSeconds = seconds(clock);
    return pairs;
}

void NeighbourMatcher::matchBatch(const std::vector<cv::detail::ImageFeatures> &features,
                                  const std::vector<PairSelector::Pair> &pairs,
                                  std::vector<cv::detail::MatchesInfo> &pairwise,
                                  StitchProgress &progress)
{
    const size_t n = features.size();
    const cv::Ptr<GeometricMatcher> geometric = cv::makePtr<GeometricMatcher>(checks, inParallel);
    geometric->setVerdicts(verdictTable.get());
    const PairMatcher matcher(geometric);
    std::vector<cv::detail::MatchesInfo> round = matcher.matchEach(features, pairs, progress);
    for (size_t k = 0; k < pairs.size(); ++k) {
        const auto [i, j] = pairs[k];
        if (round[k].confidence > GeometricMatcher::kJoinThreshold)
            ++stats.pairsAccepted;
        // The mirror is copied out before the move empties the round's entry.
        pairwise[size_t(j) * n + size_t(i)] = PairMatcher::mirrored(round[k]);
        pairwise[size_t(i) * n + size_t(j)] = std::move(round[k]);
        tried.emplace_back(i, j);
    }
}

int NeighbourMatcher::evidence(int a, int b) const
{
    GeometricMatcher::Report report;
    // A full match without inliers falls back to the first pass's score.
    if (verdictTable->find(a, b, &report) && report.inliers > 0)
        return report.inliers;
    return selector.score(a, b);
}
