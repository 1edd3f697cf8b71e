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
        return std::tie(b.score, a.pair.first, a.pair.second) <
               std::tie(a.score, b.pair.first, b.pair.second);
    });
}

Pair ordered(int i, int j)
{
    return i < j ? Pair{i, j} : Pair{j, i};
}

} // namespace

std::vector<Pair> PairSelector::select(const std::vector<cv::detail::ImageFeatures> &features,
                                       const GeometricMatcher &matcher, bool parallel,
                                       StitchProgress *progress)
{
    scoreAll(features, matcher, parallel, progress);
    std::vector<Pair> chosen = bestPartners();
    const std::vector<Pair> spanning = spanningPairs();
    chosen.insert(chosen.end(), spanning.begin(), spanning.end());
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    return chosen;
}

void PairSelector::scoreAll(const std::vector<cv::detail::ImageFeatures> &features,
                            const GeometricMatcher &matcher, bool parallel,
                            StitchProgress *progress)
{
    const int n = static_cast<int>(features.size());
    score = cv::Mat_<int>::zeros(n, n);
    std::vector<cv::detail::ImageFeatures> heads;
    for (const cv::detail::ImageFeatures &f : features)
        heads.push_back(FeatureBudget::prefix(f, settings.previewFeatures));
    std::vector<Pair> all;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            all.emplace_back(i, j);
    previewed = static_cast<int>(all.size());

    // Each pair writes only its own two cells, and draws its RANSAC samples from
    // its own generator, so the scores do not depend on which thread took it.
    const uint64 seed = cv::theRNG().state;
    auto work = [&](const cv::Range &range) {
        for (int k = range.start; k < range.end; ++k) {
            if (progress && progress->cancelled())
                return;
            cv::theRNG() = cv::RNG(seed + uint64(k));
            const auto [i, j] = all[size_t(k)];
            GeometricMatcher::Report report;
            matcher.check(heads[size_t(i)], heads[size_t(j)], &report);
            const int value = report.plausible ? report.inliers : 0;
            score(i, j) = value;
            score(j, i) = value;
            if (progress)
                progress->step();
        }
    };
    const cv::Range range(0, previewed);
    if (parallel && previewed > 1)
        cv::parallel_for_(range, work);
    else
        work(range);
}

std::vector<Pair> PairSelector::bestPartners() const
{
    std::vector<Pair> chosen;
    for (int i = 0; i < score.rows; ++i) {
        std::vector<Scored> partners;
        for (int j = 0; j < score.cols; ++j)
            if (j != i && score(i, j) >= settings.minPreviewInliers)
                partners.push_back({score(i, j), {i, j}});
        sortByScore(partners);
        const size_t keep = std::min(partners.size(), static_cast<size_t>(settings.neighbours));
        for (size_t k = 0; k < keep; ++k)
            chosen.push_back(ordered(i, partners[k].pair.second));
    }
    return chosen;
}

// The strongest pairs that tie the photos into as few groups as the scores allow
// (a maximum spanning forest), so a photo whose best partners all lie on one side
// still links the two sides.
std::vector<Pair> PairSelector::spanningPairs() const
{
    std::vector<Scored> edges;
    for (int i = 0; i < score.rows; ++i)
        for (int j = i + 1; j < score.cols; ++j)
            if (score(i, j) >= settings.minPreviewInliers)
                edges.push_back({score(i, j), {i, j}});
    sortByScore(edges);
    cv::detail::DisjointSets groups(score.rows);
    std::vector<Pair> chosen;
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
    const int n = score.rows;
    CV_Assert(pairwise.size() == static_cast<size_t>(n) * static_cast<size_t>(n));
    cv::detail::DisjointSets groups(n);
    cv::Mat_<uchar> done = cv::Mat_<uchar>::zeros(n, n);
    for (const Pair &pair : tried)
        done(pair.first, pair.second) = 1;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (pairwise[static_cast<size_t>(i * n + j)].confidence >
                GeometricMatcher::kJoinThreshold) {
                const int a = groups.findSetByElem(i), b = groups.findSetByElem(j);
                if (a != b)
                    groups.mergeSets(a, b);
            }

    std::vector<Scored> candidates;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (!done(i, j) && groups.findSetByElem(i) != groups.findSetByElem(j))
                candidates.push_back({score(i, j), {i, j}});
    sortByScore(candidates);
    std::vector<Pair> chosen;
    for (size_t k = 0; k < candidates.size() && static_cast<int>(k) < limit; ++k)
        chosen.push_back(candidates[k].pair);
    return chosen;
}
