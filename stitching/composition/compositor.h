#ifndef LUMIVANE_COMPOSITOR_H
#define LUMIVANE_COMPOSITOR_H

#include "stitching/composition/pyramidblender.h"
#include "stitching/model/alignment.h"

#include <opencv2/core.hpp>
#include <opencv2/stitching/warpers.hpp>

#include <mutex>
#include <vector>

class StitchProgress;

// Draws the joined photos onto the panorama surface: warps them, evens out their
// exposure, cuts seams where they overlap and blends across the seams in several
// frequency bands. The result comes with its mask: the pixels a photo reached.
class Compositor
{
public:
    Compositor(cv::Ptr<cv::WarperCreator> surface, double seamScale);

    // photos: the job's full-size inputs; only those named by alignment.indices are used,
    // and each is let go once it is warped, so that the panorama's pyramid grows as the
    // photos go.
    void compose(std::vector<cv::Mat> &photos, const Alignment &alignment, cv::Mat &pano,
                 cv::Mat &mask, StitchProgress &progress) const;

    // How many photos are warped and built into bands at once.
    static int defaultWorkers();
    void setWorkers(int count);

private:
    struct SeamData;

    SeamData findSeams(const std::vector<cv::Mat> &photos, const Alignment &alignment,
                       StitchProgress &progress) const;
    void blend(std::vector<cv::Mat> &photos, const Alignment &alignment, SeamData &seams,
               cv::Mat &pano, cv::Mat &mask, StitchProgress &progress) const;
    PyramidBlender::Contribution contribution(cv::Mat &photo, const Alignment &alignment, size_t i,
                                              cv::Point corner, SeamData &seams,
                                              const PyramidBlender &blender, std::mutex &warping,
                                              const StitchProgress &progress) const;

    cv::Ptr<cv::WarperCreator> surface;
    double seamScale;
    int workers;
};

#endif // LUMIVANE_COMPOSITOR_H
