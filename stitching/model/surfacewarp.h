#ifndef LUMIVANE_SURFACEWARP_H
#define LUMIVANE_SURFACEWARP_H

#include "stitching/model/lensmodel.h"

#include <QString>

#include <opencv2/core.hpp>

#include <functional>
#include <vector>

// Photos warped onto a panorama surface at a scale, any rectangle of the surface at
// a time: the library's warpers build the maps of a photo's whole rectangle at once,
// here a part of it can be built, with the same values. A photo across the back of
// a surface that wraps around (spherical, cylindrical, Mercator) lands at both ends
// of the panorama; warped whole it would fill a rectangle as wide as the panorama,
// empty but for its ends, and every later step would pay for that width. pieces()
// says where it really lands: the two ends, warped and blended as two parts.
class SurfaceWarp
{
public:
    // A photo as the warp sees it: its size, its camera at the warp's scale (K as
    // CV_32F, as the warpers take it; R) and its lens.
    struct Camera
    {
        cv::Size size;
        cv::Mat K;
        cv::Mat R;
        LensModel lens;
    };

    // scale: the warper's, surface pixels per radian.
    SurfaceWarp(const QString &surface, double scale);

    // Whether the surface's two sides meet behind the viewer.
    static bool wraps(const QString &surface);

    // The rectangle the library's warper gives the whole photo.
    cv::Rect roi(const Camera &camera) const;
    // The parts of roi() the photo lands in: roi() itself, or the two ends for a
    // photo across the back of a surface that wraps.
    std::vector<cv::Rect> pieces(const Camera &camera) const;

    // xmap and ymap (CV_32F) of a rectangle of the surface, pointing into the photo
    // as it was taken (lens included): for any part of roi() the values the library's
    // maps of the whole have there.
    void maps(const Camera &camera, const cv::Rect &rect, cv::Mat &xmap, cv::Mat &ymap) const;

    // The photo remapped over the rectangle, with its mask (CV_8U: 255 where the
    // photo is). The maps are built a band of rows at a time, and done hears the
    // share of the warp done after each band (it may throw to stop).
    using Progress = std::function<void(double done)>;
    void warp(const Camera &camera, const cv::Mat &photo, const cv::Rect &rect, int interpolation,
              int border, cv::OutputArray warped, cv::OutputArray mask,
              const Progress &done = {}) const;

private:
    QString surface;
    double scale;
};

#endif // LUMIVANE_SURFACEWARP_H
