#ifndef LUMIVANE_NEIGHBOURMATCHER_H
#define LUMIVANE_NEIGHBOURMATCHER_H

#include "stitching/registration/geometricmatcher.h"
#include "stitching/registration/pairselector.h"
#include "stitching/registration/pairverdicts.h"

#include <opencv2/stitching/detail/matchers.hpp>

#include <memory>
#include <vector>

class StitchProgress;

// Pairwise matching of a whole set at a cost that grows about linearly with the
// number of photos: the selector's pairs are matched in full, and while the
// accepted matches leave the photos in several groups, the pairs that could
// bridge them are matched too, best candidates first, until the groups join or
// no untried pair between them is left. So a photo is never left out that
// matching every pair would have joined through an accepted pair.
//
// Small sets, where each photo's best partners are nearly all the others, skip
// the first pass and match every pair.
class NeighbourMatcher
{
public:
    struct Statistics
    {
        int pairsPreviewed = 0;
        int pairsSelected = 0;
        int pairsBridged = 0;
        int pairsAccepted = 0;
        double previewSeconds = 0;
        double matchSeconds = 0;
    };

    NeighbourMatcher() = default;
    NeighbourMatcher(const GeometricMatcher::Settings &checks,
                     const PairSelector::Settings &selection)
        : checks(checks), selection(selection)
    {}

    // Pairs on every core (the default) or one after the other.
    void setParallel(bool parallel) { inParallel = parallel; }
    // Benchmarks: match every pair, as the library does.
    void setAllPairs(bool all) { everyPair = all; }

    // The n x n table the estimators read (see GeometricMatcher). Reports the
    // first pass as the comparing stage and the full matches, bridges included, as
    // the matching stage, a step per pair, and throws its Cancelled from a
    // checkpoint once the stitch is cancelled.
    std::vector<cv::detail::MatchesInfo>
    match(const std::vector<cv::detail::ImageFeatures> &features, StitchProgress &progress);

    const Statistics &statistics() const { return stats; }
    // Every pair matched in full, in the order matched.
    const std::vector<PairSelector::Pair> &matchedPairs() const { return tried; }
    // What the check saw in each of them.
    const PairVerdicts &verdicts() const { return *verdictTable; }
    // How much the last match() saw of two photos overlapping: the inliers of the
    // full match's homography, accepted or not, or else of the first pass's.
    int evidence(int a, int b) const;

private:
    std::vector<PairSelector::Pair>
    firstPairs(const std::vector<cv::detail::ImageFeatures> &features, StitchProgress &progress);
    void matchBatch(const std::vector<cv::detail::ImageFeatures> &features,
                    const std::vector<PairSelector::Pair> &pairs,
                    std::vector<cv::detail::MatchesInfo> &pairwise, StitchProgress &progress);

    GeometricMatcher::Settings checks;
    PairSelector::Settings selection;
    bool inParallel = true;
    bool everyPair = false;

    Statistics stats;
    std::vector<PairSelector::Pair> tried;
    std::shared_ptr<PairVerdicts> verdictTable = std::make_shared<PairVerdicts>();
    PairSelector selector;
};

#endif // LUMIVANE_NEIGHBOURMATCHER_H
