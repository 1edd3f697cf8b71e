#ifndef LUMIVANE_EXPOSUREGAINS_H
#define LUMIVANE_EXPOSUREGAINS_H

#include <opencv2/core.hpp>

// Applies a photo's block gains (one float per block, as the library's block gain
// compensator keeps them) to the photo warped at full size, with the library's
// arithmetic: the gain map resized bilinearly to the photo, each channel multiplied
// and rounded. The library spreads the whole map to three float channels first,
// 16 bytes per pixel beside the photo; here only a strip of rows at a time is
// spread, so the photo's gains cost 4 bytes per pixel and give the same pixels.
class ExposureGains
{
public:
    // image: CV_8UC3, changed in place. blockGains: CV_32F.
    static void apply(const cv::Mat &blockGains, cv::UMat &image);
    // The same for a part of the photo: image holds the photo's pixels from offset
    // on, of a photo of the whole size; they get the gains the whole photo would.
    static void apply(const cv::Mat &blockGains, cv::UMat &image, cv::Size whole, cv::Point offset);

    static constexpr int kStripRows = 64;
};

#endif // LUMIVANE_EXPOSUREGAINS_H
