#ifndef LUMIVANE_PHOTOSKETCH_H
#define LUMIVANE_PHOTOSKETCH_H

#include "grouping/captureinfo.h"
#include "stitching/registration/finderpolicy.h"

#include <QString>

#include <opencv2/stitching/detail/matchers.hpp>

#include <atomic>

// What grouping keeps of one photo once its small copy is gone: what its EXIF
// says, the features the stitch's own finder sees in the copy, and how bright the
// copy is (an exposure bracket's frames differ in that alone). About a hundred
// kilobytes a photo, so a card of hundreds of photos is held at once.
class PhotoSketch
{
public:
    CaptureInfo capture;
    // As many features as the finder's budget allows, strongest and spread first,
    // and the first few of them (still spread over the copy: see
    // FeatureBudget::prefix), which most comparisons need alone.
    cv::detail::ImageFeatures features;
    cv::detail::ImageFeatures firstLook;
    double brightness = 0; // mean grey level of the small copy, 0 to 255
    bool readable = false;

    // Reads the EXIF and a small copy (PhotoPreview) and finds the features in it;
    // the first firstLookFeatures of them are the first look.
    static PhotoSketch make(const QString &fileName, const FinderPolicy::Finder &finder,
                            int firstLookFeatures, qint64 photoLimit,
                            const std::atomic_bool *cancelled = nullptr);
};

#endif // LUMIVANE_PHOTOSKETCH_H
