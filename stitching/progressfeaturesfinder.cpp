/*
 * Delegates feature detection and description to the wrapped finder and reports through onPass as
 * each image is done. The single-image calls forward directly, while the calls for many images
 * share one loop that runs either in order or on OpenCV's thread pool. Results go into slots
 * indexed by image, so the order in which threads finish does not change where they land. Reports
 * from all threads meet at one mutex.
 */
#include "stitching/progressfeaturesfinder.h"

#include <utility>

ProgressFeaturesFinder::ProgressFeaturesFinder(cv::Ptr<cv::Feature2D> finder,
                                               std::function<void()> onPass)
    : finder(std::move(finder)), onPass(std::move(onPass))
{}

void ProgressFeaturesFinder::detect(cv::InputArray image, std::vector<cv::KeyPoint> &keypoints,
                                    cv::InputArray mask)
{
    finder->detect(image, keypoints, mask);
    passDone();
}

// Each image is searched exactly as the library's own loop would search it; only
// the order in which images are taken changes, so the features stay the same.
void ProgressFeaturesFinder::detect(cv::InputArrayOfArrays images,
                                    std::vector<std::vector<cv::KeyPoint>> &keypoints,
                                    cv::InputArrayOfArrays masks)
{
    const int count = static_cast<int>(images.total());
    const bool noMasks = masks.empty();
    CV_Assert(noMasks || masks.total() == static_cast<size_t>(count));
    // Sized before the loop starts: each thread then writes only its own element, and the vector
    // is not reallocated under them.
    keypoints.resize(static_cast<size_t>(count));
    const bool matVector = images.isMatVector();
    forEachImage(count, [&](int i) {
        auto &found = keypoints[static_cast<size_t>(i)];
        if (matVector)
            finder->detect(images.getMat(i), found, noMasks ? cv::noArray() : masks.getMat(i));
        else
            finder->detect(images.getUMat(i), found, noMasks ? cv::noArray() : masks.getUMat(i));
        passDone();
    });
}

void ProgressFeaturesFinder::compute(cv::InputArray image, std::vector<cv::KeyPoint> &keypoints,
                                     cv::OutputArray descriptors)
{
    finder->compute(image, keypoints, descriptors);
    passDone();
}

void ProgressFeaturesFinder::compute(cv::InputArrayOfArrays images,
                                     std::vector<std::vector<cv::KeyPoint>> &keypoints,
                                     cv::OutputArrayOfArrays descriptors)
{
    // No descriptors wanted means no work, and no passes reported either.
    if (!descriptors.needed())
        return;
    const int count = static_cast<int>(images.total());
    // Keypoints must already hold one list per image, as detect leaves them.
    CV_Assert(keypoints.size() == static_cast<size_t>(count));
    if (descriptors.isMatVector()) {
        // The kind check above makes this cast valid. Writing to the caller's vector directly lets
        // each thread fill its own element.
        auto &out = *static_cast<std::vector<cv::Mat> *>(descriptors.getObj());
        out.resize(static_cast<size_t>(count));
        forEachImage(count, [&](int i) {
            const auto k = static_cast<size_t>(i);
            // The wrapped finder may drop keypoints it cannot describe, so the list is passed on
            // by reference to stay in step with the descriptor rows.
            finder->compute(images.getMat(i), keypoints[k], out[k]);
            passDone();
        });
    } else if (descriptors.isUMatVector()) {
        auto &out = *static_cast<std::vector<cv::UMat> *>(descriptors.getObj());
        out.resize(static_cast<size_t>(count));
        forEachImage(count, [&](int i) {
            const auto k = static_cast<size_t>(i);
            finder->compute(images.getUMat(i), keypoints[k], out[k]);
            passDone();
        });
    } else {
        CV_Error(cv::Error::StsBadArg, "descriptors must be vector<Mat> or vector<UMat>");
    }
}

void ProgressFeaturesFinder::detectAndCompute(cv::InputArray image, cv::InputArray mask,
                                              std::vector<cv::KeyPoint> &keypoints,
                                              cv::OutputArray descriptors,
                                              bool useProvidedKeypoints)
{
    finder->detectAndCompute(image, mask, keypoints, descriptors, useProvidedKeypoints);
    // One report covers both steps here, unlike separate detect and compute calls, which report
    // once each.
    passDone();
}

void ProgressFeaturesFinder::forEachImage(int count, const std::function<void(int)> &work)
{
    // With fewer than two images there is nothing to share out, so the work stays on the calling
    // thread.
    if (!inParallel || count < 2) {
        for (int i = 0; i < count; ++i)
            work(i);
        return;
    }
    // One stripe per image: the pool hands whole images to its threads.
    cv::parallel_for_(
        cv::Range(0, count),
        [&](const cv::Range &range) {
            for (int i = range.start; i < range.end; ++i)
                work(i);
        },
        count);
}

void ProgressFeaturesFinder::passDone()
{
    // The lock is held while the callback runs, so reports do not overlap. The callback must not
    // call back into this finder's detecting or computing methods, since the mutex is not
    // recursive.
    const std::lock_guard<std::mutex> lock(passMutex);
    if (onPass)
        onPass();
}
