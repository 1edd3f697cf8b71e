#ifndef LUMIVANE_PAIRMATCHER_H
#define LUMIVANE_PAIRMATCHER_H

#include <opencv2/stitching/detail/matchers.hpp>

#include <utility>
#include <vector>

class StitchProgress;

// Matches photos pair by pair, several pairs at once, and fills the table the
// estimator and the bundle adjustment read: n x n entries, the pair (i, j) at
// i * n + j and its mirror at j * n + i; or hands back just the pairs matched,
// for a caller that fills its own table (n x n entries cost about 170 bytes each,
// most of them empty: 0.7 GB for 2,000 photos). Every pair starts from its own
// fixed random state, so the result does not depend on which thread matched it.
class PairMatcher
{
public:
    explicit PairMatcher(cv::Ptr<cv::detail::FeaturesMatcher> matcher);

    // The pairs i < j to match; all pairs of photos that have features when empty.
    static std::vector<std::pair<int, int>>
    allPairs(const std::vector<cv::detail::ImageFeatures> &features);
    // The pair seen from its other photo: the same matches with query and train swapped.
    static cv::detail::MatchesInfo mirrored(const cv::detail::MatchesInfo &info);

    std::vector<cv::detail::MatchesInfo>
    match(const std::vector<cv::detail::ImageFeatures> &features,
          const std::vector<std::pair<int, int>> &pairs, StitchProgress &progress) const;
    // One entry per pair, in the pairs' order, seen from the pair's first photo.
    std::vector<cv::detail::MatchesInfo>
    matchEach(const std::vector<cv::detail::ImageFeatures> &features,
              const std::vector<std::pair<int, int>> &pairs, StitchProgress &progress) const;

private:
    cv::Ptr<cv::detail::FeaturesMatcher> matcher;
};

#endif // LUMIVANE_PAIRMATCHER_H
