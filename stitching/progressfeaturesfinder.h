#ifndef LUMIVANE_PROGRESSFEATURESFINDER_H
#define LUMIVANE_PROGRESSFEATURESFINDER_H

#include <opencv2/features2d.hpp>

#include <functional>
#include <mutex>

// Feature finder handed to cv::Stitcher in place of the real one. It forwards
// every call to the wrapped finder, works on several images at once, and reports
// each finished image pass, so that a long feature search shows real progress.
//
// The stitcher asks for all keypoints first (detect) and all descriptors second
// (compute); each of those two passes reports once per image.
class ProgressFeaturesFinder : public cv::Feature2D
{
public:
    // onPass is called once per image and pass, serialised, possibly from one of
    // the library's pool threads.
    ProgressFeaturesFinder(cv::Ptr<cv::Feature2D> finder, std::function<void()> onPass);

    // Images in parallel (true) or one after the other, as the library itself would.
    void setParallel(bool parallel) { inParallel = parallel; }

    void detect(cv::InputArray image, std::vector<cv::KeyPoint> &keypoints,
                cv::InputArray mask = cv::noArray()) override;
    void detect(cv::InputArrayOfArrays images, std::vector<std::vector<cv::KeyPoint>> &keypoints,
                cv::InputArrayOfArrays masks = cv::noArray()) override;
    void compute(cv::InputArray image, std::vector<cv::KeyPoint> &keypoints,
                 cv::OutputArray descriptors) override;
    void compute(cv::InputArrayOfArrays images, std::vector<std::vector<cv::KeyPoint>> &keypoints,
                 cv::OutputArrayOfArrays descriptors) override;
    void detectAndCompute(cv::InputArray image, cv::InputArray mask,
                          std::vector<cv::KeyPoint> &keypoints, cv::OutputArray descriptors,
                          bool useProvidedKeypoints = false) override;

    int descriptorSize() const override { return finder->descriptorSize(); }
    int descriptorType() const override { return finder->descriptorType(); }
    int defaultNorm() const override { return finder->defaultNorm(); }
    bool empty() const override { return finder->empty(); }
    cv::String getDefaultName() const override { return finder->getDefaultName(); }

private:
    void forEachImage(int count, const std::function<void(int)> &work);
    void passDone();

    cv::Ptr<cv::Feature2D> finder;
    std::function<void()> onPass;
    std::mutex passMutex;
    bool inParallel = true;
};

#endif // LUMIVANE_PROGRESSFEATURESFINDER_H
