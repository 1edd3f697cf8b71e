/*
 * Passes each blending step on to the wrapped blender and calls onFeed after every image fed.
 */
#include "stitching/progressblender.h"

#include <utility>

ProgressBlender::ProgressBlender(cv::Ptr<cv::detail::Blender> blender, std::function<void()> onFeed)
    : blender(std::move(blender)), onFeed(std::move(onFeed))
{}

void ProgressBlender::prepare(const std::vector<cv::Point> &corners,
                              const std::vector<cv::Size> &sizes)
{
    blender->prepare(corners, sizes);
}

void ProgressBlender::prepare(cv::Rect dstRoi)
{
    blender->prepare(dstRoi);
}

void ProgressBlender::feed(cv::InputArray img, cv::InputArray mask, cv::Point tl)
{
    blender->feed(img, mask, tl);
    // Reported only once the wrapped feed has returned, so an image that throws is not counted. An
    // empty callback is allowed.
    if (onFeed)
        onFeed();
}

void ProgressBlender::blend(cv::InputOutputArray dst, cv::InputOutputArray dstMask)
{
    blender->blend(dst, dstMask);
}
