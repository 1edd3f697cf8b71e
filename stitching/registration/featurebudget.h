#ifndef LUMIVANE_FEATUREBUDGET_H
#define LUMIVANE_FEATUREBUDGET_H

#include <opencv2/core.hpp>
#include <opencv2/stitching/detail/matchers.hpp>

#include <vector>

// Keeps at most a fixed number of a photo's features, the strongest ones, spread
// over a grid of cells. Matching costs grow with the square of the features per
// photo, and a finder left to itself spends them where the texture is richest: on
// text, foliage or a facade, while the part of a sky or lake view that overlaps
// the next photo keeps none. Here every cell gets an equal share, and what a
// sparse cell cannot use goes to the others.
//
// The kept features come in rounds: the strongest feature of every cell, then the
// second strongest of every cell, and so on, each round strongest first. So every
// prefix of the selection is itself spread over the photo, and a cheap first
// pass can take just the first few hundred.
class FeatureBudget
{
public:
    // maxFeatures <= 0 keeps every feature (still in round order).
    explicit FeatureBudget(int maxFeatures, int cells = kDefaultCells);

    int maxFeatures() const { return limit; }
    int cells() const { return cellCount; }

    // Indices into keypoints of the features kept, in round order.
    std::vector<int> select(const std::vector<cv::KeyPoint> &keypoints, cv::Size imageSize) const;
    // Keeps the selected keypoints and their descriptor rows, in round order.
    void apply(cv::detail::ImageFeatures &features) const;

    // The grid for an image: about `cells` cells of roughly square shape.
    static cv::Size gridFor(cv::Size imageSize, int cells);
    // The first `count` features of an applied selection: itself a spread selection.
    static cv::detail::ImageFeatures prefix(const cv::detail::ImageFeatures &features, int count);

    static constexpr int kDefaultCells = 48;

private:
    int limit;
    int cellCount;
};

#endif // LUMIVANE_FEATUREBUDGET_H
