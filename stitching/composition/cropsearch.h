#ifndef LUMIVANE_CROPSEARCH_H
#define LUMIVANE_CROPSEARCH_H

#include <QRect>

#include <opencv2/core.hpp>

// Where a panorama's crop should start: the largest axis-aligned rectangle that
// holds only pixels that came from a photo. The search is exact and linear in the
// number of pixels (the largest rectangle under each row's column histogram), so it
// costs a small fraction of composing the panorama it runs on.
class CropSearch
{
public:
    struct Suggestion
    {
        QRect rect;          // in panorama pixels
        bool filled = false; // true: rect holds only filled pixels; false: the whole image
    };

    // A filled rectangle that keeps less than this share of the panorama's pixels
    // (a thin diagonal strip) is no useful start; the whole image is offered instead.
    static constexpr double minimumShare = 0.5;

    // mask: CV_8UC1, non-zero where a photo contributes. Empty rect when nothing is filled.
    static QRect largestFilledRect(const cv::Mat &mask);
    static Suggestion suggest(const cv::Mat &mask);
};

#endif // LUMIVANE_CROPSEARCH_H
