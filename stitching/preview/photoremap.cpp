/*
 * Turns feather-weighted colour sums into opaque pixels by dividing out the weight.
 */
#include "stitching/preview/photoremap.h"

void PhotoRemap::finish(const cv::Mat &sum, const cv::Mat &weight, cv::Mat out)
{
    for (int y = 0; y < sum.rows; ++y) {
        const auto *s = sum.ptr<cv::Vec3f>(y);
        const auto *w = weight.ptr<float>(y);
        auto *o = out.ptr<cv::Vec4b>(y);
        for (int x = 0; x < sum.cols; ++x) {
            // The sum also carries the gain: 300 over a weight of 2 gives 150. Zero weight gives
            // black.
            const float k = w[x] > 0 ? 1.0f / w[x] : 0.0f;
            o[x] = cv::Vec4b(cv::saturate_cast<uchar>(s[x][0] * k),
                             cv::saturate_cast<uchar>(s[x][1] * k),
                             cv::saturate_cast<uchar>(s[x][2] * k), 255);
        }
    }
}
