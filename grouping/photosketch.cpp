/*
 * Boils a photo down to its capture data, brightness and features, going through a small grey
 * preview that is dropped on return. When no preview can be made, the sketch comes back with
 * capture set but readable still false.
 */
#include "grouping/photosketch.h"

#include "grouping/photopreview.h"
#include "stitching/registration/featurebudget.h"
#include "stitching/registration/featurefinder.h"
#include "stitching/stitchprogress.h"

#include <opencv2/core.hpp>

PhotoSketch PhotoSketch::make(const QString &fileName, const FinderPolicy::Finder &finder,
                              int firstLookFeatures, qint64 photoLimit,
                              const std::atomic_bool *cancelled)
{
    PhotoSketch sketch;
    PhotoMetadata metadata;
    const QImage preview = PhotoPreview::read(fileName, photoLimit, cancelled, &metadata);
    sketch.capture = CaptureInfo::fromMetadata(metadata);
    if (preview.isNull())
        return sketch;
    // Wraps the preview's pixels without copying them, so preview must outlive grey. The row step
    // is passed because QImage pads rows to four bytes: 510 pixels take 512.
    const cv::Mat grey(preview.height(), preview.width(), CV_8UC1,
                       const_cast<uchar *>(preview.constBits()),
                       static_cast<size_t>(preview.bytesPerLine()));
    sketch.brightness = cv::mean(grey)[0];
    FeatureFinder features(FinderPolicy::create(finder));
    features.setBudget(FinderPolicy::budget(finder));
    features.setParallel(false);
    StitchProgress quiet;
    sketch.features = features.find({grey}, quiet).front();
    sketch.firstLook = FeatureBudget::prefix(sketch.features, firstLookFeatures);
    sketch.readable = true;
    return sketch;
}
