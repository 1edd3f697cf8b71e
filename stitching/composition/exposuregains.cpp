/*
 * Multiplies an 8-bit photo, or a part of one, by its block gains in place, strip by strip. The
 * whole-photo overload is the part at offset zero, so both take the same path.
 */
#include "stitching/composition/exposuregains.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

void ExposureGains::apply(const cv::Mat &blockGains, cv::UMat &image)
{
    apply(blockGains, image, image.size(), cv::Point());
}

// The gain map is resized to the whole photo and cut, so that every part gets the
// values the whole gets.
void ExposureGains::apply(const cv::Mat &blockGains, cv::UMat &image, cv::Size whole,
                          cv::Point offset)
{
    CV_Assert(image.type() == CV_8UC3 && blockGains.type() == CV_32F);
    CV_Assert(cv::Rect(cv::Point(), whole).contains(offset) || image.empty());
    cv::Mat gains;
    if (blockGains.size() == whole)
        gains = blockGains;
    else
        cv::resize(blockGains, gains, whole, 0, 0, cv::INTER_LINEAR);
    // Cuts a view without copying; resizing the blocks straight to the part would interpolate
    // other values.
    gains = gains(cv::Rect(offset, image.size()));

    cv::Mat pixels = image.getMat(cv::ACCESS_RW);
    cv::Mat spread;
    for (int top = 0; top < pixels.rows; top += kStripRows) {
        const cv::Range rows(top, std::min(top + kStripRows, pixels.rows));
        const cv::Mat strip = gains.rowRange(rows);
        // The strip's single gain is repeated for three channels, as multiply works element by
        // element.
        cv::merge(std::vector<cv::Mat>{strip, strip, strip}, spread);
        cv::Mat target = pixels.rowRange(rows);
        cv::multiply(target, spread, target, 1, target.type());
    }
}
