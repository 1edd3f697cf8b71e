#ifndef LUMIVANE_PHOTOSKETCH_H
#define LUMIVANE_PHOTOSKETCH_H

#include "grouping/captureinfo.h"
#include "stitching/registration/finderpolicy.h"

#include <QString>

#include <opencv2/stitching/detail/matchers.hpp>

#include <atomic>

// What grouping keeps of one photo once its small copy is gone: what its EXIF
// says, the features the stitch's own finder sees in the copy, and how bright the
// copy is (an exposure bracket's frames differ in that alone). A few tens of
// kilobytes a photo, so a card of hundreds of photos is held at once.
class PhotoSketch
{
public:
    CaptureInfo capture;
    cv::detail::ImageFeatures features;
    double brightness = 0; // mean grey level of the small copy, 0 to 255
    bool readable = false;

    // Reads the EXIF and a small copy (PhotoPreview) and finds the features in it.
    static PhotoSketch make(const QString &fileName, const FinderPolicy::Finder &finder,
                            qint64 photoLimit, const std::atomic_bool *cancelled = nullptr);
};

#endif // LUMIVANE_PHOTOSKETCH_H
