#ifndef LUMIVANE_LARGESTGROUP_H
#define LUMIVANE_LARGESTGROUP_H

#include <opencv2/stitching/detail/matchers.hpp>

#include <vector>

// Keeps the photos of the largest group that the accepted pairs tie together, as
// cv::detail::leaveBiggestComponent does (the same group, in the same order, the
// same cells), but in the table it is given: the library builds a second table
// of the kept photos and copies it back, which for a large set doubles the peak
// of the one table the estimators need (168 bytes a cell: 42 MB for 500 photos).
// Here the kept cells move forward within the n x n table, which then shrinks.
class LargestGroup
{
public:
    // Returns the indices of the photos kept; features and pairwise hold just
    // those photos afterwards (pairwise m x m, its pairs renumbered).
    static std::vector<int> keep(std::vector<cv::detail::ImageFeatures> &features,
                                 std::vector<cv::detail::MatchesInfo> &pairwise,
                                 float confidenceThreshold);
};

#endif // LUMIVANE_LARGESTGROUP_H
