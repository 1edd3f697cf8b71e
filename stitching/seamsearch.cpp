#include "stitching/seamsearch.h"

#include "stitching/stitchprogress.h"

#include <opencv2/stitching/detail/seam_finders.hpp>
#include <opencv2/stitching/detail/util.hpp>

namespace {

constexpr float kTerminalCost = 10000.f;
constexpr float kBadRegionPenalty = 1000.f;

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
// lets the search stop between pairs.
void SeamSearch::find(const std::vector<cv::UMat> &images, const std::vector<cv::Point> &corners,
                      std::vector<cv::UMat> &masks, StitchProgress &progress) const
{
    std::vector<cv::Size> sizes;
    for (const cv::UMat &image : images)
        sizes.push_back(image.size());
    const std::vector<std::pair<int, int>> pairs = overlappingPairs(corners, sizes);
    progress.begin(StitchProgress::Stage::Seams, static_cast<int>(pairs.size()));
    cv::detail::GraphCutSeamFinder finder(cv::detail::GraphCutSeamFinderBase::COST_COLOR,
                                          kTerminalCost, kBadRegionPenalty);
    for (const auto &[i, j] : pairs) {
        progress.checkpoint();
        std::vector<cv::UMat> pairImages = {images[size_t(i)], images[size_t(j)]};
        std::vector<cv::Point> pairCorners = {corners[size_t(i)], corners[size_t(j)]};
        // Headers on the same data: the cut narrows the photos' own masks.
        std::vector<cv::UMat> pairMasks = {masks[size_t(i)], masks[size_t(j)]};
        finder.find(pairImages, pairCorners, pairMasks);
        progress.step();
    }
    progress.checkpoint();
}
