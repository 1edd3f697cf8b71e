#include "grouping/groupfinder.h"

#include "photos/decoderpolicy.h"
#include "stitching/stitchjob.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// Frames of one view whose brightness differs by this factor (half a stop) or
// more were exposed differently on purpose: a bracket, not a burst.
constexpr double kBracketStops = 0.5;

// Runs work(i) for i in [0, count) on every core, one item at a time, and reports
// each item done; stops handing out items once cancelled says so.
template <typename Work, typename Cancelled, typename Step>
void forEach(int count, Work work, Cancelled cancelled, Step step)
{
    cv::parallel_for_(
        cv::Range(0, count),
        [&](const cv::Range &range) {
            for (int i = range.start; i < range.end; ++i) {
                if (cancelled())
                    return;
                work(i);
                step();
            }
        },
        count);
}

} // namespace

FinderPolicy::Finder GroupFinder::defaultFinder()
{
    // The stitch's finder with the stitch's budget, so that the second look sees
    // as much of an overlap as the stitch will.
    return FinderPolicy::standard(FinderPolicy::Kind::Orb);
}

GroupFinder::Link GroupFinder::judge(const GeometricMatcher::Report &report,
                                     const GeometricMatcher::Settings &checks, double stackOverlap)
{
    // The check refuses the same view twice, which is just what a stack is: so a
    // pair counts by its inliers, their spread and the homography's shape alone,
    // and what it refused for being one view is a stack.
    const bool sound = report.plausible && report.inliers >= checks.minInliers &&
                       report.spread >= checks.minSpread;
    if (!sound)
        return Link::None;
    if (report.sameView || report.overlap >= stackOverlap)
        return Link::Stack;
    return report.accepted ? Link::Pan : Link::None;
}

GroupFinder::Result GroupFinder::find(const QStringList &files) const
{
    const std::vector<PhotoSketch> sketches = sketch(files);
    if (cancelled()) {
        Result stopped;
        stopped.cancelled = true;
        return stopped;
    }
    return group(sketches);
}

std::vector<PhotoSketch> GroupFinder::sketch(const QStringList &files) const
{
    const int count = int(files.size());
    std::vector<PhotoSketch> sketches(size_t(files.size()));
    const qint64 limit =
        DecoderPolicy::photoLimit(memoryBudget > 0 ? memoryBudget : StitchJob::availableMemory());
    std::mutex reporting;
    int done = 0;
    forEach(
        count,
        [&](int i) {
            sketches[size_t(i)] = PhotoSketch::make(files[i], settings.finder,
                                                    settings.firstLookFeatures, limit, cancelFlag);
        },
        [this] { return cancelled(); },
        [&] {
            const std::lock_guard<std::mutex> lock(reporting);
            ++done;
            if (progress)
                progress(Stage::Reading, done, count);
        });
    return sketches;
}

GroupFinder::Result GroupFinder::group(const std::vector<PhotoSketch> &sketches) const
{
    Result result;
    std::vector<CaptureInfo> infos;
    std::vector<bool> usable;
    for (size_t i = 0; i < sketches.size(); ++i) {
        infos.push_back(sketches[i].capture);
        usable.push_back(sketches[i].readable);
        if (!sketches[i].readable)
            result.unreadable.push_back(int(i));
    }
    const std::vector<int> order = NeighbourProposals::sequence(infos, usable);
    const std::vector<std::pair<int, int>> pairs =
        NeighbourProposals::pairs(infos, order, settings.proposals);
    const int firstSteps = int(pairs.size());
    const uint64_t seed = cv::theRNG().state;
    const std::vector<GeometricMatcher::Report> reports =
        check(sketches, pairs, {true, 0, firstSteps, seed});
    if (cancelled()) {
        result.cancelled = true;
        return result;
    }
    PhotoGroups groups(int(sketches.size()));
    std::vector<Link> links;
    link(groups, pairs, reports, &links);
    const std::vector<std::pair<int, int>> again = secondLookPairs(order, pairs, links, groups);
    const std::vector<GeometricMatcher::Report> second =
        check(sketches, again, {false, firstSteps, firstSteps + int(again.size()), seed});
    if (cancelled()) {
        result.cancelled = true;
        return result;
    }
    link(groups, again, second);
    result.grouping = groups.resolve(order);
    result.pairsChecked = int(pairs.size());
    result.pairsLookedAgain = int(again.size());
    for (const std::vector<int> &stack : result.grouping.stacks)
        result.brackets.push_back(isBracket(sketches, stack));
    return result;
}

void GroupFinder::link(PhotoGroups &groups, const std::vector<std::pair<int, int>> &pairs,
                       const std::vector<GeometricMatcher::Report> &reports,
                       std::vector<Link> *links) const
{
    for (size_t k = 0; k < pairs.size(); ++k) {
        const Link kind = judge(reports[k], settings.checks, settings.stackOverlap);
        if (links)
            links->push_back(kind);
        if (kind == Link::Pan)
            groups.linkPan(pairs[k].first, pairs[k].second);
        else if (kind == Link::Stack)
            groups.linkStack(pairs[k].first, pairs[k].second);
    }
}

// A sweep is shot frame after frame, so where two photos taken one after the
// other ended in different groups, the first look may have missed a narrow
// overlap between them. Only these pairs, at most one a photo, are looked at
// again: the second look costs many times the first, and the photos further apart
// in time are less likely to overlap than to share a chance pattern.
std::vector<std::pair<int, int>>
GroupFinder::secondLookPairs(const std::vector<int> &order,
                             const std::vector<std::pair<int, int>> &pairs,
                             const std::vector<GroupFinder::Link> &links, const PhotoGroups &groups)
{
    std::vector<std::pair<int, int>> again;
    for (size_t p = 0; p + 1 < order.size(); ++p) {
        const std::pair<int, int> pair(std::min(order[p], order[p + 1]),
                                       std::max(order[p], order[p + 1]));
        const auto proposed = std::lower_bound(pairs.begin(), pairs.end(), pair);
        if (proposed == pairs.end() || *proposed != pair ||
            links[size_t(proposed - pairs.begin())] != Link::None ||
            groups.together(pair.first, pair.second))
            continue;
        again.push_back(pair);
    }
    return again;
}

std::vector<GeometricMatcher::Report>
GroupFinder::check(const std::vector<PhotoSketch> &sketches,
                   const std::vector<std::pair<int, int>> &pairs, const Look &look) const
{
    const GeometricMatcher matcher(settings.checks);
    std::vector<GeometricMatcher::Report> reports(pairs.size());
    std::mutex reporting;
    int done = look.stepsBefore;
    const int count = int(pairs.size());
    forEach(
        count,
        [&](int k) {
            // RANSAC draws from the thread's generator: a fixed state per pair keeps
            // the grouping the same whichever thread checks it.
            cv::theRNG() = cv::RNG(look.seed + uint64_t(look.stepsBefore + k));
            const auto [a, b] = pairs[size_t(k)];
            const PhotoSketch &first = sketches[size_t(a)], &second = sketches[size_t(b)];
            matcher.check(look.firstLook ? first.firstLook : first.features,
                          look.firstLook ? second.firstLook : second.features, &reports[size_t(k)]);
        },
        [this] { return cancelled(); },
        [&] {
            const std::lock_guard<std::mutex> lock(reporting);
            ++done;
            if (progress)
                progress(Stage::Comparing, done, look.steps);
        });
    return reports;
}

// Where every frame states its exposure, the camera's word decides; otherwise the
// brightness of the small copies, which for frames of one view is the exposure.
bool GroupFinder::isBracket(const std::vector<PhotoSketch> &sketches,
                            const std::vector<int> &stack) const
{
    double low = HUGE_VAL, high = -HUGE_VAL;
    bool stated = true;
    for (int photo : stack)
        stated = stated && sketches[size_t(photo)].capture.hasExposure();
    for (int photo : stack) {
        const PhotoSketch &frame = sketches[size_t(photo)];
        const double stops =
            stated ? frame.capture.exposureValue : std::log2(std::max(1.0, frame.brightness));
        low = std::min(low, stops);
        high = std::max(high, stops);
    }
    return high - low >= kBracketStops;
}
