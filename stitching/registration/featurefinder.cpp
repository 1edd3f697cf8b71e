#include "stitching/registration/featurefinder.h"

#include "stitching/stitchprogress.h"

#include <utility>

FeatureFinder::FeatureFinder(cv::Ptr<cv::Feature2D> finder) : finder(std::move(finder)) {}

std::vector<cv::detail::ImageFeatures> FeatureFinder::find(const std::vector<cv::Mat> &images,
                                                           StitchProgress &progress) const
{
    const int count = static_cast<int>(images.size());
    std::vector<cv::detail::ImageFeatures> features(images.size());
    auto work = [&](int i) {
        // A cancel cannot interrupt the library inside a photo; it stops the next one.
        if (progress.cancelled())
            return;
        findOne(images[size_t(i)], features[size_t(i)]);
        features[size_t(i)].img_idx = i;
        progress.step();
    };
    if (inParallel && count > 1) {
        // One stripe per photo: the pool hands whole photos to its threads.
        cv::parallel_for_(
            cv::Range(0, count),
            [&](const cv::Range &range) {
                for (int i = range.start; i < range.end; ++i)
                    work(i);
            },
            count);
    } else {
        for (int i = 0; i < count; ++i)
            work(i);
    }
    progress.checkpoint();
    return features;
}

void FeatureFinder::findOne(const cv::Mat &image, cv::detail::ImageFeatures &features) const
{
    features.img_size = image.size();
    finder->detect(image, features.keypoints);
    if (budget.maxFeatures() > 0) {
        std::vector<cv::KeyPoint> kept;
        for (int index : budget.select(features.keypoints, features.img_size))
            kept.push_back(features.keypoints[size_t(index)]);
        features.keypoints = std::move(kept);
    }
    // Describing drops the few keypoints too close to the border for a
    // descriptor and keeps the order of the rest.
    finder->compute(image, features.keypoints, features.descriptors);
}
