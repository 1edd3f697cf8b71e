/*
 * Estimates memory in two steps: estimate() turns the photos into a pixel total at the
 * registration scale and picks the limit, and bytes() prices pixels, features and pair cells.
 */
#include "stitching/registration/registrationbudget.h"

#include "stitching/composition/memorybudget.h"
#include "stitching/panoramaaligner.h"
#include "stitching/registration/finderpolicy.h"

#include <algorithm>

RegistrationBudget::Estimate RegistrationBudget::estimate(const std::vector<cv::Mat> &photos,
                                                          qint64 budget)
{
    Estimate estimate;
    if (photos.empty())
        return estimate;
    const double scale =
        PanoramaAligner::scaleFor(PanoramaAligner::kRegistrationMegapixels, photos.front());
    double workPixels = 0;
    // The scale applies to both sides, hence its square: at 0.5, 12 million pixels count as 3
    // million.
    for (const cv::Mat &photo : photos)
        workPixels += double(photo.total()) * scale * scale;
    estimate.bytes = bytes(qint64(photos.size()), workPixels);
    estimate.limit = budget > 0 ? budget : MemoryBudget::availableMemory();
    return estimate;
}

qint64 RegistrationBudget::bytes(qint64 photos, double workPixels)
{
    const qint64 features = std::max(FinderPolicy::standard(FinderPolicy::Kind::Orb).budget,
                                     FinderPolicy::standard(FinderPolicy::Kind::Sift).budget);
    // The copies at the registration scale are 8-bit BGR.
    const auto copies = qint64(workPixels * 3);
    // The last term grows with the square: 100 photos take 4.1 million bytes, 1000 photos 410
    // million.
    return copies + photos * features * kBytesPerFeature + photos * photos * kBytesPerPairCell;
}
