#ifndef LUMIVANE_PAIRSELECTOR_H
#define LUMIVANE_PAIRSELECTOR_H

#include "stitching/registration/candidateindex.h"
#include "stitching/registration/geometricmatcher.h"

#include <opencv2/core.hpp>
#include <opencv2/stitching/detail/matchers.hpp>

#include <utility>
#include <vector>

class StitchProgress;

// Chooses the pairs of photos worth a full match. A panorama's photo has a few
// true neighbours, so matching every pair wastes most of the work, more so the
// more photos there are. A cheap first pass matches pairs on the first few
// hundred features of each photo (a spread selection, see FeatureBudget) and
// scores them by their RANSAC inliers; each photo then keeps its best-scored
// partners, together with the strongest pairs that tie all photos into one group.
// The first pass scores every pair of a set of modest size; in a larger one, whose
// pairs grow with the square of its photos, only the candidates an index of all
// first features proposes (see CandidateIndex), a few per photo.
//
// The full match can still leave groups apart (a neighbour that the first pass
// scored too low): bridges() then names the pairs not tried yet that could join
// them, best-scored first, so that in the end every pair that could join two
// groups has been tried: every pair of a set of modest size, down to pairs the
// first pass saw nothing in; every candidate of a larger one. Nothing depends on
// the order of the photos except which of two equal scores comes first (and, in a
// larger set, that a photo's neighbours in the order are among its candidates).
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
        // Sets of at least this many photos score only the index's candidates:
        // scoring every pair of 40 photos (780 pairs) costs about a second or two
        // of processor time, and every set up to here behaves as it always did.
        int indexFrom = 40;
        CandidateIndex::Settings index;
    };
    using Scores = std::vector<std::pair<Pair, int>>; // sorted by pair

    PairSelector() = default;
    explicit PairSelector(const Settings &settings) : settings(settings) {}

    // Scores the pairs worth a first look (on every core when parallel) as the
    // comparing stage of progress, a step each, and returns the pairs to match in
    // full, sorted. Stops scoring once progress says the stitch is cancelled (the
    // caller's checkpoint then ends it).
    std::vector<Pair> select(const std::vector<cv::detail::ImageFeatures> &features,
                             const GeometricMatcher &matcher, bool parallel,
                             StitchProgress *progress = nullptr);

    // Pairs not in `tried` whose photos lie in different groups of the accepted
    // matches in pairwise (n x n), best preview score first; at most `limit`. In a
    // set that used the index, only pairs the first pass scored.
    std::vector<Pair> bridges(const std::vector<cv::detail::MatchesInfo> &pairwise,
                              const std::vector<Pair> &tried, int limit) const;

    // Preview inliers of every pair the first pass scored (0 where no plausible
    // homography), and of any pair (0 where not scored).
    const Scores &scores() const { return scored; }
    int score(int a, int b) const;
    int previewedPairs() const { return static_cast<int>(scored.size()); }
    bool usedIndex() const { return indexed; }

private:
    std::vector<Pair> toScore(const std::vector<cv::detail::ImageFeatures> &heads,
                              bool parallel) const;
    void scoreAll(const std::vector<cv::detail::ImageFeatures> &heads, std::vector<Pair> pairs,
                  const GeometricMatcher &matcher, bool parallel, StitchProgress *progress);
    std::vector<Pair> bestPartners() const;
    std::vector<Pair> spanningPairs() const;

    Settings settings;
    int photos = 0;
    Scores scored;
    bool indexed = false;
};

#endif // LUMIVANE_PAIRSELECTOR_H
