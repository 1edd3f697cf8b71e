#ifndef LUMIVANE_PANORAMASCORER_H
#define LUMIVANE_PANORAMASCORER_H

#include "truth/panoramaframe.h"

#include <opencv2/core.hpp>

#include <vector>

// How far a panorama is from the truth it was photographed from.
struct PanoramaScore
{
    bool ok = false;
    double rms = 0;   // of the residuals, in pixels of the photos (see unitScale)
    double p90 = 0;   // 90th percentile of the residual lengths
    double worst = 0; // largest residual
    int measured = 0; // patches whose place in the truth was found
    int textured = 0; // patches with texture enough to be measured at all
    int offBy = 0;    // of those, found only at the edge of the search: off by more
    int unlike = 0;   // of those, resembling nothing near their place in the truth
    PanoramaFrame frame;
    std::vector<cv::Point2d> points;    // panorama pixels measured
    std::vector<cv::Point2d> residuals; // panorama pixels, where each is off
};

// Measures a spherical panorama against the equirectangular panorama its photos
// were cut from. The panorama is first placed over the truth by features (a
// panorama's own frame is tilted, scaled and shifted against the world's), then
// every textured patch on a grid is looked up in the truth drawn in that frame,
// the frame is fitted again to those places, and what the frame cannot explain is
// the panorama's own error: misplaced photos, distortion left in, bent seams.
// Patches whose place lies beyond the search radius or that do not resemble the
// truth are not measured, and counted as such.
class PanoramaScorer
{
public:
    explicit PanoramaScorer(const cv::Mat &equirect);

    // Residuals are given in pixels of a photo whose focal length is
    // photoFocal (pixels); 0 keeps the panorama's own pixels.
    void setPhotoFocal(double focal) { photoFocal = focal; }

    PanoramaScore score(const cv::Mat &panorama) const;

    // The truth as a perfect stitch would show it in the given frame (CV_8UC3).
    static cv::Mat draw(const cv::Mat &equirect, const PanoramaFrame &frame, cv::Size size);

private:
    bool placeByFeatures(const cv::Mat &gray, const cv::Mat &mask, PanoramaFrame &frame) const;
    cv::Mat truthIn(const PanoramaFrame &frame, cv::Size size) const;
    void measure(const cv::Mat &gray, const cv::Mat &mask, const PanoramaFrame &frame, int radius,
                 PanoramaScore &score, std::vector<cv::Vec3d> &rays) const;
    void summarise(PanoramaScore &score, const std::vector<cv::Vec3d> &rays) const;

    cv::Mat truth;
    double photoFocal = 0;
};

#endif // LUMIVANE_PANORAMASCORER_H
