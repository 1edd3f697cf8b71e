#include "stitching/composition/exposuregains.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

void ExposureGains::apply(const cv::Mat &blockGains, cv::UMat &image)
{
    CV_Assert(image.type() == CV_8UC3 && blockGains.type() == CV_32F);
    cv::Mat gains;
    if (blockGains.size() == image.size())
        gains = blockGains;
    else
        cv::resize(blockGains, gains, image.size(), 0, 0, cv::INTER_LINEAR);

    cv::Mat pixels = image.getMat(cv::ACCESS_RW);
    cv::Mat spread;
    for (int top = 0; top < pixels.rows; top += kStripRows) {
        const cv::Range rows(top, std::min(top + kStripRows, pixels.rows));
        const cv::Mat strip = gains.rowRange(rows);
        cv::merge(std::vector<cv::Mat>{strip, strip, strip}, spread);
        cv::Mat target = pixels.rowRange(rows);
        cv::multiply(target, spread, target, 1, target.type());
    }
}
