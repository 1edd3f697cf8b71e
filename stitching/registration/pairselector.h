#ifndef LUMIVANE_PAIRSELECTOR_H
#define LUMIVANE_PAIRSELECTOR_H

#include "stitching/registration/geometricmatcher.h"

#include <opencv2/core.hpp>
#include <opencv2/stitching/detail/matchers.hpp>

#include <utility>
#include <vector>

class StitchProgress;

// Chooses the pairs of photos worth a full match. A panorama's photo has a few
// true neighbours, so matching every pair wastes most of the work, more so the
// more photos there are. A cheap first pass matches every pair on the first few
// hundred features of each photo (a spread selection, see FeatureBudget) and
// scores it by its RANSAC inliers; each photo then keeps its best-scored
// partners, together with the strongest pairs that tie all photos into one group.
//
// The full match can still leave groups apart (a neighbour that the first pass
// scored too low): bridges() then names the pairs not tried yet that could join
// them, best-scored first, down to pairs the first pass saw nothing in, so that
// in the end every pair that could join two groups has been tried. Nothing
// depends on the order of the photos except which of two equal scores comes first.
class PairSelector
{
public:
    using Pair = std::pair<int, int>; // first < second

    struct Settings
    {
        int previewFeatures = 300;
        int neighbours = 4;        // best partners each photo keeps
        int minPreviewInliers = 6; // a lower score counts as no evidence
        // Sets this small match every pair: at most 28 pairs, and a ring of eight
        // photos needed pairs that the first pass ranked below wrong ones (its
        // panorama was 1.2 px off the truth instead of 0.2).
        int everyPairUpTo = 8;
    };

    PairSelector() = default;
    explicit PairSelector(const Settings &settings) : settings(settings) {}

    // Scores every pair (on every core when parallel), a step of progress each, and
    // returns the pairs to match in full, sorted. Stops scoring once progress says
    // the stitch is cancelled (the caller's checkpoint then ends it).
    std::vector<Pair> select(const std::vector<cv::detail::ImageFeatures> &features,
                             const GeometricMatcher &matcher, bool parallel,
                             StitchProgress *progress = nullptr);

    // Pairs not in `tried` whose photos lie in different groups of the accepted
    // matches in pairwise (n x n), best preview score first; at most `limit`.
    std::vector<Pair> bridges(const std::vector<cv::detail::MatchesInfo> &pairwise,
                              const std::vector<Pair> &tried, int limit) const;

    // Preview inliers per pair (symmetric, n x n, 0 where no plausible homography).
    const cv::Mat_<int> &scores() const { return score; }
    int previewedPairs() const { return previewed; }

private:
    void scoreAll(const std::vector<cv::detail::ImageFeatures> &features,
                  const GeometricMatcher &matcher, bool parallel, StitchProgress *progress);
    std::vector<Pair> bestPartners() const;
    std::vector<Pair> spanningPairs() const;

    Settings settings;
    cv::Mat_<int> score;
    int previewed = 0;
};

#endif // LUMIVANE_PAIRSELECTOR_H
