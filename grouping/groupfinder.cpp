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
    // The stitch's finder at the stitch's corner threshold, with a budget that
    // suits the small copies: 500 features spread over 0.2 megapixels are as dense
    // as the stitch's 2000 over its 1.3.
    FinderPolicy::Finder finder = FinderPolicy::standard(FinderPolicy::Kind::Orb);
    finder.budget = 500;
    return finder;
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
            sketches[size_t(i)] = PhotoSketch::make(files[i], settings.finder, limit, cancelFlag);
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
    const std::vector<GeometricMatcher::Report> reports = check(sketches, pairs);
    if (cancelled()) {
        result.cancelled = true;
        return result;
    }
    PhotoGroups groups(int(sketches.size()));
    for (size_t k = 0; k < pairs.size(); ++k) {
        switch (judge(reports[k], settings.checks, settings.stackOverlap)) {
        case Link::Pan:
            groups.linkPan(pairs[k].first, pairs[k].second);
            break;
        case Link::Stack:
            groups.linkStack(pairs[k].first, pairs[k].second);
            break;
        case Link::None:
            break;
        }
    }
    result.grouping = groups.resolve(order);
    result.pairsChecked = int(pairs.size());
    for (const std::vector<int> &stack : result.grouping.stacks)
        result.brackets.push_back(isBracket(sketches, stack));
    return result;
}

std::vector<GeometricMatcher::Report>
GroupFinder::check(const std::vector<PhotoSketch> &sketches,
                   const std::vector<std::pair<int, int>> &pairs) const
{
    const GeometricMatcher matcher(settings.checks);
    std::vector<GeometricMatcher::Report> reports(pairs.size());
    const uint64 seed = cv::theRNG().state;
    std::mutex reporting;
    int done = 0;
    const int count = int(pairs.size());
    forEach(
        count,
        [&](int k) {
            // RANSAC draws from the thread's generator: a fixed state per pair keeps
            // the grouping the same whichever thread checks it.
            cv::theRNG() = cv::RNG(seed + uint64(k));
            const auto [a, b] = pairs[size_t(k)];
            matcher.check(sketches[size_t(a)].features, sketches[size_t(b)].features,
                          &reports[size_t(k)]);
        },
        [this] { return cancelled(); },
        [&] {
            const std::lock_guard<std::mutex> lock(reporting);
            ++done;
            if (progress)
                progress(Stage::Comparing, done, count);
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
