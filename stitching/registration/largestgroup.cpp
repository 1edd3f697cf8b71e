#include "stitching/registration/largestgroup.h"

#include <opencv2/stitching/detail/util.hpp>

#include <algorithm>

std::vector<int> LargestGroup::keep(std::vector<cv::detail::ImageFeatures> &features,
                                    std::vector<cv::detail::MatchesInfo> &pairwise,
                                    float confidenceThreshold)
{
    const size_t n = features.size();
    CV_Assert(pairwise.size() == n * n);
    // The groups and the choice among equal ones as the library makes them.
    cv::detail::DisjointSets groups(static_cast<int>(n));
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) {
            if (pairwise[i * n + j].confidence < confidenceThreshold)
                continue;
            const int a = groups.findSetByElem(int(i)), b = groups.findSetByElem(int(j));
            if (a != b)
                groups.mergeSets(a, b);
        }
    const int largest = static_cast<int>(std::max_element(groups.size.begin(), groups.size.end()) -
                                         groups.size.begin());
    std::vector<int> kept;
    for (size_t i = 0; i < n; ++i)
        if (groups.findSetByElem(int(i)) == largest)
            kept.push_back(int(i));
    if (kept.size() == n)
        return kept;

    // Row-major order: a kept cell only ever moves to a place at or before its
    // own, which every cell still to move lies after.
    const size_t m = kept.size();
    for (size_t a = 0; a < m; ++a) {
        features[a] = features[size_t(kept[a])];
        for (size_t b = 0; b < m; ++b) {
            const size_t from = size_t(kept[a]) * n + size_t(kept[b]);
            const size_t to = a * m + b;
            if (from != to) {
                pairwise[to] = pairwise[from];
                pairwise[from] = cv::detail::MatchesInfo();
            }
            pairwise[to].src_img_idx = int(a);
            pairwise[to].dst_img_idx = int(b);
        }
    }
    features.resize(m);
    pairwise.resize(m * m);
    return kept;
}
