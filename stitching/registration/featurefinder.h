#ifndef LUMIVANE_FEATUREFINDER_H
#define LUMIVANE_FEATUREFINDER_H

#include "stitching/registration/featurebudget.h"

#include <opencv2/features2d.hpp>
#include <opencv2/stitching/detail/matchers.hpp>

#include <vector>

class StitchProgress;

// Finds the features of every photo, several photos at once. Each photo is searched
// exactly as the library's own loop would search it (keypoints, then descriptors),
// so the features do not depend on how many threads took part. With a budget,
// only the keypoints the budget keeps are described.
class FeatureFinder
{
public:
    explicit FeatureFinder(cv::Ptr<cv::Feature2D> finder);

    void setParallel(bool parallel) { inParallel = parallel; }
    void setBudget(const FeatureBudget &featureBudget) { budget = featureBudget; }

    // One entry per image, img_idx set to its position. Reports a step per photo;
    // once the stitch is cancelled the remaining photos are skipped and it throws.
    std::vector<cv::detail::ImageFeatures> find(const std::vector<cv::Mat> &images,
                                                StitchProgress &progress) const;

private:
    void findOne(const cv::Mat &image, cv::detail::ImageFeatures &features) const;

    cv::Ptr<cv::Feature2D> finder;
    FeatureBudget budget{0};
    bool inParallel = true;
};

#endif // LUMIVANE_FEATUREFINDER_H
