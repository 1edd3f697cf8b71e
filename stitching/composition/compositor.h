#ifndef LUMIVANE_COMPOSITOR_H
#define LUMIVANE_COMPOSITOR_H

#include "stitching/composition/pyramidblender.h"
#include "stitching/model/alignment.h"

#include <opencv2/core.hpp>
#include <opencv2/stitching/warpers.hpp>

#include <mutex>
#include <vector>

class StitchProgress;
class WorkMeter;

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
    // The work of each step of blending, in the units the progress bar fills by.
    struct PhotoSteps
    {
        double warp = 0, gains = 0, mask = 0, bands = 0, sum = 0;
    };
    struct Plan
    {
        double setup = 0;
        std::vector<PhotoSteps> photos;
        double final = 0;
        double total = 0;
    };

    SeamData findSeams(const std::vector<cv::Mat> &photos, const Alignment &alignment,
                       StitchProgress &progress) const;
    void blend(std::vector<cv::Mat> &photos, const Alignment &alignment, SeamData &seams,
               cv::Mat &pano, cv::Mat &mask, StitchProgress &progress) const;
    PyramidBlender::Contribution contribution(cv::Mat &photo, const Alignment &alignment, size_t i,
                                              const cv::Rect &roi, const PhotoSteps &steps,
                                              SeamData &seams, const PyramidBlender &blender,
                                              std::mutex &warping, WorkMeter &meter,
                                              const StitchProgress &progress) const;
    Plan plan(const PyramidBlender &blender, const std::vector<cv::Rect> &rois) const;

    cv::Ptr<cv::WarperCreator> surface;
    double seamScale;
    int workers;
};

#endif // LUMIVANE_COMPOSITOR_H
