/*
 * Runs a feature matcher over a list of photo pairs and returns the results per pair or as an n x
 * n table. match() calls matchEach() and files each result twice, once as it is and once through
 * mirrored(). matchEach() shares the pairs out over threads if the matcher allows it, and each job
 * writes just its own slot, so the results need no lock.
 */
#include "stitching/registration/pairmatcher.h"

#include "stitching/stitchprogress.h"

cv::detail::MatchesInfo PairMatcher::mirrored(const cv::detail::MatchesInfo &info)
{
    cv::detail::MatchesInfo dual = info;
    std::swap(dual.src_img_idx, dual.dst_img_idx);
    // The homography maps one photo onto the other, so the mirror needs its inverse; a pair
    // without one keeps the empty matrix, which cannot be inverted.
    if (!info.H.empty())
        dual.H = info.H.inv();
    for (cv::DMatch &m : dual.matches)
        std::swap(m.queryIdx, m.trainIdx);
    return dual;
}

PairMatcher::PairMatcher(cv::Ptr<cv::detail::FeaturesMatcher> matcher) : matcher(std::move(matcher))
{}

std::vector<std::pair<int, int>>
PairMatcher::allPairs(const std::vector<cv::detail::ImageFeatures> &features)
{
    std::vector<std::pair<int, int>> pairs;
    const int n = static_cast<int>(features.size());
    for (int i = 0; i + 1 < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (!features[size_t(i)].keypoints.empty() && !features[size_t(j)].keypoints.empty())
                pairs.emplace_back(i, j);
    return pairs;
}

std::vector<cv::detail::MatchesInfo>
PairMatcher::match(const std::vector<cv::detail::ImageFeatures> &features,
                   const std::vector<std::pair<int, int>> &pairs, StitchProgress &progress) const
{
    const size_t n = features.size();
    std::vector<cv::detail::MatchesInfo> table(n * n);
    std::vector<cv::detail::MatchesInfo> each = matchEach(features, pairs, progress);
    for (size_t k = 0; k < pairs.size(); ++k) {
        const auto [from, to] = pairs[k];
        // Mirror first: the move on the next line leaves the source entry unusable.
        table[size_t(to) * n + size_t(from)] = mirrored(each[k]);
        table[size_t(from) * n + size_t(to)] = std::move(each[k]);
    }
    return table;
}

std::vector<cv::detail::MatchesInfo>
PairMatcher::matchEach(const std::vector<cv::detail::ImageFeatures> &features,
                       const std::vector<std::pair<int, int>> &pairs,
                       StitchProgress &progress) const
{
    std::vector<cv::detail::MatchesInfo> each(pairs.size());
    // Read once up front, since the jobs overwrite the generator of whatever thread runs them.
    // Pair 7 starts from seed + 7 on any thread.
    const uint64 seed = cv::theRNG().state;
    auto work = [&](int k) {
        if (progress.cancelled())
            return;
        const auto [from, to] = pairs[size_t(k)];
        // Homography RANSAC draws from the thread's generator.
        cv::theRNG() = cv::RNG(seed + uint64(k));
        cv::detail::MatchesInfo &info = each[size_t(k)];
        (*matcher)(features[size_t(from)], features[size_t(to)], info);
        info.src_img_idx = from;
        info.dst_img_idx = to;
        progress.step();
    };
    const int count = static_cast<int>(pairs.size());
    if (matcher->isThreadSafe()) {
        cv::parallel_for_(cv::Range(0, count), [&](const cv::Range &range) {
            for (int k = range.start; k < range.end; ++k)
                work(k);
        });
    } else {
        for (int k = 0; k < count; ++k)
            work(k);
    }
    // Cancelled jobs return early and leave default entries, so this throws on the calling thread
    // before a partial result gets out.
    progress.checkpoint();
    matcher->collectGarbage();
    return each;
}
