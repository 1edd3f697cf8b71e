#include "stitching/composition/seamsearch.h"

#include "stitching/stitchprogress.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/stitching/detail/seam_finders.hpp>
#include <opencv2/stitching/detail/util.hpp>

#include <cmath>

namespace {

constexpr float kTerminalCost = 10000.f;
constexpr float kBadRegionPenalty = 1000.f;
// The library's graph cut looks this far around an overlap.
constexpr int kGraphGap = 10;

// Where both photos really have pixels, within their rectangles' overlap, widened by
// the graph's margin: one rectangle per run of columns where the masks meet. Two
// photos across the panorama's wrap-around meet at both ends of the panorama, and
// one rectangle over both ends would hold the whole width.
std::vector<cv::Rect> sharedAreas(const cv::UMat &maskA, cv::Point cornerA, const cv::UMat &maskB,
                                  cv::Point cornerB)
{
    const cv::Rect overlap = cv::Rect(cornerA, maskA.size()) & cv::Rect(cornerB, maskB.size());
    if (overlap.empty())
        return {};
    cv::Mat both;
    cv::bitwise_and(maskA(overlap - cornerA), maskB(overlap - cornerB), both);
    cv::Mat columns;
    cv::reduce(both, columns, 0, cv::REDUCE_MAX);
    std::vector<cv::Rect> areas;
    int x = 0;
    while (x < both.cols) {
        if (!columns.at<uchar>(x)) {
            ++x;
            continue;
        }
        // Columns closer than two margins share one graph, as they would have.
        int end = x + 1, lastSet = x;
        while (end < both.cols && end - lastSet <= 2 * kGraphGap) {
            if (columns.at<uchar>(end))
                lastSet = end;
            ++end;
        }
        const cv::Rect run(x, 0, lastSet + 1 - x, both.rows);
        const cv::Rect found = cv::boundingRect(both(run)) + run.tl();
        areas.emplace_back(found.x + overlap.x - kGraphGap, found.y + overlap.y - kGraphGap,
                           found.width + 2 * kGraphGap, found.height + 2 * kGraphGap);
        x = lastSet + 1;
    }
    return areas;
}

// Cuts one pair within each part where both have pixels. The parts are headers on
// the photos' own data, so the cut narrows their masks in place. Parts with more
// nodes than the graph cut can take in reasonable time go to the cheaper finder.
// Returns how many parts did.
int cutPair(cv::detail::SeamFinder &graphCut, cv::detail::SeamFinder &cheaper, int maxGraphNodes,
            const std::vector<cv::UMat> &images, const std::vector<cv::Point> &corners,
            std::vector<cv::UMat> &masks, int i, int j)
{
    int cheaperParts = 0;
    for (const cv::Rect &shared :
         sharedAreas(masks[size_t(i)], corners[size_t(i)], masks[size_t(j)], corners[size_t(j)])) {
        std::vector<cv::UMat> pairImages, pairMasks;
        std::vector<cv::Point> pairCorners;
        for (const int k : {i, j}) {
            const cv::Rect whole(corners[size_t(k)], images[size_t(k)].size());
            const cv::Rect part = shared & whole;
            pairImages.push_back(images[size_t(k)](part - whole.tl()));
            pairMasks.push_back(masks[size_t(k)](part - whole.tl()));
            pairCorners.push_back(part.tl());
        }
        const bool tooLarge = shared.area() > maxGraphNodes;
        (tooLarge ? cheaper : graphCut).find(pairImages, pairCorners, pairMasks);
        cheaperParts += tooLarge ? 1 : 0;
    }
    return cheaperParts;
}

} // namespace

std::vector<std::pair<int, int>> SeamSearch::overlappingPairs(const std::vector<cv::Point> &corners,
                                                              const std::vector<cv::Size> &sizes)
{
    std::vector<std::pair<int, int>> pairs;
    const int n = static_cast<int>(corners.size());
    for (int i = 0; i + 1 < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            cv::Rect roi;
            if (cv::detail::overlapRoi(corners[size_t(i)], corners[size_t(j)], sizes[size_t(i)],
                                       sizes[size_t(j)], roi))
                pairs.emplace_back(i, j);
        }
    }
    return pairs;
}

// The library's graph-cut finder walks the same pairs in the same order when given
// all photos at once; given one pair at a time it cuts exactly that pair, which
// lets the search stop between pairs. It builds its graph over the whole overlap of
// the two rectangles, though: a photo across the panorama's wrap-around warps to a
// rectangle as wide as the panorama and made every pair with it a graph of a
// million nodes. Each pair is cut within the parts where both masks have pixels
// (and the graph's margin around them) instead; pixels outside belong to one photo
// only and would stay with it anyway.
double SeamSearch::scaleFor(double photoScale, cv::Size panorama)
{
    const double pixels =
        double(panorama.width) * double(panorama.height) * photoScale * photoScale;
    const double limit = maxPanoramaMegapixels * 1e6;
    return pixels > limit ? photoScale * std::sqrt(limit / pixels) : photoScale;
}

SeamSearch::SeamSearch(int maxGraphNodes) : maxGraphNodes(maxGraphNodes) {}

int SeamSearch::find(const std::vector<cv::UMat> &images, const std::vector<cv::Point> &corners,
                     std::vector<cv::UMat> &masks, StitchProgress &progress) const
{
    std::vector<cv::Size> sizes;
    for (const cv::UMat &image : images)
        sizes.push_back(image.size());
    const std::vector<std::pair<int, int>> pairs = overlappingPairs(corners, sizes);
    progress.begin(StitchProgress::Stage::Seams, static_cast<int>(pairs.size()));
    cv::detail::GraphCutSeamFinder graphCut(cv::detail::GraphCutSeamFinderBase::COST_COLOR,
                                            kTerminalCost, kBadRegionPenalty);
    cv::detail::DpSeamFinder cheaper(cv::detail::DpSeamFinder::COLOR_GRAD);
    int cheaperParts = 0;
    for (const auto &[i, j] : pairs) {
        progress.checkpoint();
        cheaperParts += cutPair(graphCut, cheaper, maxGraphNodes, images, corners, masks, i, j);
        progress.step();
    }
    progress.checkpoint();
    return cheaperParts;
}
