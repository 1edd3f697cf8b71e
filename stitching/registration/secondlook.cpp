/*
 * Groups the photos by their accepted pairs, then matches those outside the largest group again,
 * with another finder and a few partners each. Two numberings of photos meet here: the index in
 * the full set, used by the caller's features and pairwise table, and the position among the
 * photos searched, used by the second finder's results and their match table. run() translates
 * between them, and accept() moves the keypoint indices of the matches. The caller's data changes
 * only for accepted pairs.
 */
#include "stitching/registration/secondlook.h"

#include "stitching/registration/featurefinder.h"
#include "stitching/registration/geometricmatcher.h"
#include "stitching/registration/pairmatcher.h"
#include "stitching/stitchprogress.h"

#include <opencv2/stitching/detail/util.hpp>

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace {

using Pair = std::pair<int, int>;

// The comparison is strict, so a confidence equal to the threshold ties nothing. Grouping and the
// second look's acceptance both ask here and so cannot disagree.
bool accepted(const cv::detail::MatchesInfo &info)
{
    return info.confidence > GeometricMatcher::kJoinThreshold;
}

// The group of every photo: photos tied together by accepted pairs share one.
std::vector<int> groupsOf(const std::vector<cv::detail::MatchesInfo> &pairwise, int n)
{
    cv::detail::DisjointSets sets(n);
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (accepted(pairwise[size_t(i) * size_t(n) + size_t(j)])) {
                // mergeSets works on the representatives of two sets, not on arbitrary members, so
                // both are looked up first.
                const int a = sets.findSetByElem(i), b = sets.findSetByElem(j);
                if (a != b)
                    sets.mergeSets(a, b);
            }
    std::vector<int> groups(static_cast<size_t>(n));
    // Looked up once all merges are done, since a representative found earlier may have been
    // absorbed since. The result is itself a photo index, so it can index an array of n.
    for (int i = 0; i < n; ++i)
        groups[size_t(i)] = sets.findSetByElem(i);
    return groups;
}

// The seed of the second look's RANSAC: its pairs draw the same samples whatever
// ran before them on this thread.
constexpr uint64 kSeed = 0x5ec0d100c;

} // namespace

SecondLook::SecondLook(const Settings &settings) : settings(settings) {}

std::vector<int> SecondLook::leftOut(const std::vector<cv::detail::MatchesInfo> &pairwise, int n)
{
    const std::vector<int> groups = groupsOf(pairwise, n);
    std::vector<int> sizes(static_cast<size_t>(n), 0);
    for (int group : groups)
        ++sizes[size_t(group)];
    // The largest group; of equal ones, the one of the earliest photo.
    int biggest = -1;
    // Only a strictly larger group replaces the current one. With photos 0 and 1 tied, 2 and 3
    // tied and 4 alone, the first group stays and 2, 3 and 4 are left out.
    for (int group : groups)
        if (biggest < 0 || sizes[size_t(group)] > sizes[size_t(biggest)])
            biggest = group;
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
        if (groups[size_t(i)] != biggest)
            out.push_back(i);
    return out;
}

// The photos of other groups the first pass saw most of this one in; where it saw
// nothing, the photos next to it in the order given, which is mostly the order
// they were taken in.
std::vector<int> SecondLook::partnersOf(int photo, const std::vector<int> &groups, int n,
                                        const Evidence &evidence) const
{
    std::vector<std::tuple<int, int, int>> ranked; // -evidence, distance in order, index
    for (int j = 0; j < n; ++j)
        if (groups[size_t(j)] != groups[size_t(photo)])
            ranked.emplace_back(-evidence(photo, j), std::abs(j - photo), j);
    const size_t keep = std::min(ranked.size(), static_cast<size_t>(settings.partners));
    // The negated evidence puts the strongest partner first; ties go to the nearer photo, then to
    // the lower index. For photo 5, with evidence 12 for photo 9 and none for 3, 4 and 6, the
    // order is 9, 4, 6, 3.
    std::partial_sort(ranked.begin(), ranked.begin() + static_cast<long>(keep), ranked.end());
    std::vector<int> partners;
    for (size_t k = 0; k < keep; ++k)
        partners.push_back(std::get<2>(ranked[k]));
    return partners;
}

void SecondLook::run(const std::vector<cv::Mat> &images,
                     std::vector<cv::detail::ImageFeatures> &features,
                     std::vector<cv::detail::MatchesInfo> &pairwise, const Evidence &evidence,
                     StitchProgress &progress)
{
    const int n = static_cast<int>(features.size());
    // Reset before the early return, so that a run with nothing to do does not show the numbers of
    // the previous one.
    stats = Statistics();
    // This replaces the table, so a reference from verdicts() has to be taken after the run.
    verdictTable = std::make_shared<PairVerdicts>();
    counts.assign(static_cast<size_t>(n), -1);
    const std::vector<int> out = leftOut(pairwise, n);
    stats.photosLeftOut = static_cast<int>(out.size());
    if (out.empty() || n < 2)
        return;

    const std::vector<int> groups = groupsOf(pairwise, n);
    std::vector<Pair> pairs;
    for (int photo : out)
        for (int partner : partnersOf(photo, groups, n, evidence))
            pairs.emplace_back(std::min(photo, partner), std::max(photo, partner));
    // Two left-out photos can choose each other: 2 and 5 would both add (2, 5). Sorting brings the
    // duplicates together for unique to drop.
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());

    // The second finder on just the photos these pairs need.
    std::vector<int> needed;
    for (const Pair &pair : pairs) {
        needed.push_back(pair.first);
        needed.push_back(pair.second);
    }
    std::sort(needed.begin(), needed.end());
    needed.erase(std::unique(needed.begin(), needed.end()), needed.end());
    // Maps a photo to its place in the subset: if 2, 5 and 9 are needed, position[5] is 1. Photos
    // not searched stay at -1, and no pair refers to them.
    std::vector<int> position(static_cast<size_t>(n), -1);
    std::vector<cv::Mat> subset;
    for (size_t k = 0; k < needed.size(); ++k) {
        position[size_t(needed[k])] = static_cast<int>(k);
        subset.push_back(images[size_t(needed[k])]);
    }
    stats.photosSearched = static_cast<int>(needed.size());
    progress.begin(StitchProgress::Stage::Features, stats.photosSearched);
    FeatureFinder finder(FinderPolicy::create(settings.finder));
    finder.setBudget(FinderPolicy::budget(settings.finder));
    finder.setParallel(inParallel);
    std::vector<cv::detail::ImageFeatures> second = finder.find(subset, progress);
    for (size_t k = 0; k < needed.size(); ++k) {
        // accept() finds a photo's features by this index, so it has to be the one in the full
        // set, not the place in the subset.
        second[k].img_idx = needed[k];
        counts[size_t(needed[k])] = static_cast<int>(second[k].keypoints.size());
    }

    std::vector<Pair> local;
    // local[k] and pairs[k] name the same pair, which the acceptance loop relies on. As needed is
    // sorted, the smaller photo also keeps the smaller position.
    for (const Pair &pair : pairs)
        local.emplace_back(position[size_t(pair.first)], position[size_t(pair.second)]);
    progress.begin(StitchProgress::Stage::Matching, static_cast<int>(local.size()));
    const cv::Ptr<GeometricMatcher> geometric =
        cv::makePtr<GeometricMatcher>(GeometricMatcher::Settings(), inParallel);
    // The matcher gets a bare pointer; the table stays owned by this object, which outlives the
    // local matcher.
    geometric->setVerdicts(verdictTable.get());
    cv::theRNG() = cv::RNG(kSeed);
    const std::vector<cv::detail::MatchesInfo> table =
        PairMatcher(geometric).match(second, local, progress);
    stats.pairsMatched = static_cast<int>(local.size());

    const size_t m = needed.size();
    // Shared by the accept() calls of this run: where a photo's appended keypoints begin, or -1
    // while none were appended.
    std::vector<int> offsets(static_cast<size_t>(n), -1);
    for (size_t k = 0; k < pairs.size(); ++k) {
        // This table is m x m over the searched photos, so it is read by positions, while accept()
        // is given the photos' own indices.
        const cv::detail::MatchesInfo &info =
            table[size_t(local[k].first) * m + size_t(local[k].second)];
        if (!accepted(info))
            continue;
        accept(info, pairs[k].first, pairs[k].second, second, features, pairwise, offsets);
        ++stats.pairsAccepted;
    }
}

// The pair enters the table on keypoints appended to the first pass's, once per photo.
void SecondLook::accept(const cv::detail::MatchesInfo &info, int a, int b,
                        const std::vector<cv::detail::ImageFeatures> &second,
                        std::vector<cv::detail::ImageFeatures> &features,
                        std::vector<cv::detail::MatchesInfo> &pairwise, std::vector<int> &offsets)
{
    const auto at = [&second](int photo) {
        return std::find_if(second.begin(), second.end(),
                            [photo](const auto &f) { return f.img_idx == photo; });
    };
    for (int photo : {a, b}) {
        std::vector<cv::KeyPoint> &keypoints = features[size_t(photo)].keypoints;
        if (offsets[size_t(photo)] >= 0)
            continue;
        // Taken before the insert, while the size is still the index of the first new keypoint.
        // After 300 earlier keypoints, the second finder's keypoint 7 becomes number 307.
        offsets[size_t(photo)] = static_cast<int>(keypoints.size());
        // Used without a check for end(): every photo of a pair was searched, and run() has set
        // its img_idx.
        const auto found = at(photo);
        keypoints.insert(keypoints.end(), found->keypoints.begin(), found->keypoints.end());
    }
    cv::detail::MatchesInfo joined = info;
    joined.src_img_idx = a;
    joined.dst_img_idx = b;
    // Query indices belong to a and train indices to b, so each side moves by its own photo's
    // offset.
    for (cv::DMatch &match : joined.matches) {
        match.queryIdx += offsets[size_t(a)];
        match.trainIdx += offsets[size_t(b)];
    }
    const size_t n = features.size();
    // Both directions are replaced together, so the table reads the same pair from either photo.
    pairwise[size_t(a) * n + size_t(b)] = joined;
    pairwise[size_t(b) * n + size_t(a)] = PairMatcher::mirrored(joined);
}
