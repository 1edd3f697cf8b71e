#ifndef LUMIVANE_PROGRESSBLENDER_H
#define LUMIVANE_PROGRESSBLENDER_H

#include <opencv2/stitching/detail/blenders.hpp>

#include <functional>

// Blender handed to cv::Stitcher in place of the real one: it forwards every call
// and reports each image fed, which is the rhythm of the long compositing stage.
class ProgressBlender : public cv::detail::Blender
{
public:
    ProgressBlender(cv::Ptr<cv::detail::Blender> blender, std::function<void()> onFeed);

    void prepare(const std::vector<cv::Point> &corners,
                 const std::vector<cv::Size> &sizes) override;
    void prepare(cv::Rect dstRoi) override;
    void feed(cv::InputArray img, cv::InputArray mask, cv::Point tl) override;
    void blend(cv::InputOutputArray dst, cv::InputOutputArray dstMask) override;

private:
    cv::Ptr<cv::detail::Blender> blender;
    std::function<void()> onFeed;
};

#endif // LUMIVANE_PROGRESSBLENDER_H
