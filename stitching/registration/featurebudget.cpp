/*
 * Thins a photo's features to a budget by ranking them inside grid cells and drawing from the
 * cells rank by rank. select() makes the choice and returns only indices; apply() uses them to
 * reorder keypoints and descriptor rows together, and prefix() cuts the head off such a result.
 * Throughout, descriptor row i belongs to keypoint i, so the two must change together.
 */
#include "stitching/registration/featurebudget.h"

#include <algorithm>
#include <cmath>

namespace {

// Strongest first; equal responses in the finder's order, so the selection never
// depends on how a sort happens to treat ties.
void sortByStrength(std::vector<int> &indices, const std::vector<cv::KeyPoint> &keypoints)
{
    std::sort(indices.begin(), indices.end(), [&keypoints](int a, int b) {
        const float ra = keypoints[static_cast<size_t>(a)].response;
        const float rb = keypoints[static_cast<size_t>(b)].response;
        return ra != rb ? ra > rb : a < b;
    });
}

int cellIndex(const cv::Point2f &pt, cv::Size imageSize, cv::Size grid)
{
    // The clamp keeps points on or past the border in an edge cell: with 8 columns over a width of
    // 4000, x = 4000 gives 8 and becomes 7.
    const int column = std::clamp(static_cast<int>(std::floor(pt.x * grid.width / imageSize.width)),
                                  0, grid.width - 1);
    const int row = std::clamp(static_cast<int>(std::floor(pt.y * grid.height / imageSize.height)),
                               0, grid.height - 1);
    return row * grid.width + column;
}

} // namespace

FeatureBudget::FeatureBudget(int maxFeatures, int cells)
    : limit(maxFeatures), cellCount(std::max(1, cells))
{}

cv::Size FeatureBudget::gridFor(cv::Size imageSize, int cells)
{
    if (imageSize.width <= 0 || imageSize.height <= 0)
        return cv::Size(1, 1);
    const double aspect = double(imageSize.width) / imageSize.height;
    // Columns over rows should match the aspect: 48 cells on 3000 x 2000 give sqrt(72), rounded to
    // 8 columns, then 6 rows. Rounding makes the cell count approximate.
    const int columns = std::max(1, static_cast<int>(std::lround(std::sqrt(cells * aspect))));
    const int rows = std::max(1, static_cast<int>(std::lround(double(cells) / columns)));
    return cv::Size(columns, rows);
}

std::vector<int> FeatureBudget::select(const std::vector<cv::KeyPoint> &keypoints,
                                       cv::Size imageSize) const
{
    const cv::Size grid = gridFor(imageSize, cellCount);
    std::vector<std::vector<int>> byCell(static_cast<size_t>(grid.area()));
    for (size_t i = 0; i < keypoints.size(); ++i)
        byCell[static_cast<size_t>(cellIndex(keypoints[i].pt, imageSize, grid))].push_back(
            static_cast<int>(i));
    size_t deepest = 0;
    for (std::vector<int> &cell : byCell) {
        sortByStrength(cell, keypoints);
        deepest = std::max(deepest, cell.size());
    }

    const size_t wanted =
        limit > 0 ? std::min(keypoints.size(), static_cast<size_t>(limit)) : keypoints.size();
    std::vector<int> kept;
    kept.reserve(wanted);
    std::vector<int> round;
    // Cells with fewer features than the rank drop out, which passes their share on. Cells holding
    // 5, 1 and 0 features with a limit of 4 yield 2, 1 and 1 over three rounds.
    for (size_t rank = 0; rank < deepest && kept.size() < wanted; ++rank) {
        round.clear();
        for (const std::vector<int> &cell : byCell)
            if (rank < cell.size())
                round.push_back(cell[rank]);
        // The last round may be cut short, and this order makes the cut fall on its weakest
        // features.
        sortByStrength(round, keypoints);
        const size_t take = std::min(round.size(), wanted - kept.size());
        kept.insert(kept.end(), round.begin(), round.begin() + static_cast<long>(take));
    }
    return kept;
}

void FeatureBudget::apply(cv::detail::ImageFeatures &features) const
{
    const std::vector<int> kept = select(features.keypoints, features.img_size);
    std::vector<cv::KeyPoint> keypoints;
    keypoints.reserve(kept.size());
    for (int index : kept)
        keypoints.push_back(features.keypoints[static_cast<size_t>(index)]);

    if (!features.descriptors.empty()) {
        cv::Mat rows;
        {
            // The mapping must end before the descriptors are replaced.
            const cv::Mat all = features.descriptors.getMat(cv::ACCESS_READ);
            // A mismatch throws here, while the features are still unchanged.
            CV_Assert(all.rows == static_cast<int>(features.keypoints.size()));
            rows.create(static_cast<int>(kept.size()), all.cols, all.type());
            for (size_t i = 0; i < kept.size(); ++i)
                all.row(kept[i]).copyTo(rows.row(static_cast<int>(i)));
        }
        features.descriptors.release();
        rows.copyTo(features.descriptors);
    }
    // Replaced last, because the row check above needs the original keypoint count.
    features.keypoints = std::move(keypoints);
}

cv::detail::ImageFeatures FeatureBudget::prefix(const cv::detail::ImageFeatures &features,
                                                int count)
{
    cv::detail::ImageFeatures head;
    head.img_idx = features.img_idx;
    head.img_size = features.img_size;
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // size.
    const size_t n = std::min(features.keypoints.size(), static_cast<size_t>(std::max(0, count)));
    head.keypoints.assign(features.keypoints.begin(),
                          features.keypoints.begin() + static_cast<long>(n));
    // The rows are copied, so the prefix does not share descriptor data with its source.
    if (!features.descriptors.empty() && n > 0)
        features.descriptors.rowRange(0, static_cast<int>(n)).copyTo(head.descriptors);
    return head;
}
