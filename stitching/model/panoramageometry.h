#ifndef LUMIVANE_PANORAMAGEOMETRY_H
#define LUMIVANE_PANORAMAGEOMETRY_H

#include "stitching/model/alignment.h"
#include "stitching/model/panoramaprojection.h"

#include <opencv2/core.hpp>
#include <opencv2/stitching/detail/warpers.hpp>

// Where the pixels of a rendered panorama look: the canvas an alignment fills on
// its surface at a scale (1: the photos' full resolution), and the way between
// a pixel of the output image (quarter turns included) and a direction in the
// panorama's frame (after the orientation; x right, y down, z ahead). The canvas
// is the one the renderer fills: the union of the photos' warped rectangles.
class PanoramaGeometry
{
public:
    PanoramaGeometry() = default; // no canvas: isValid() is false
    // roiSide > 0 finds each photo's rectangle on a copy of at most that many
    // pixels on its longer side (a preview's canvas, fast but a pixel or so off);
    // 0 on the photo's own size, as the renderer does.
    PanoramaGeometry(const Alignment &alignment, const PanoramaProjection &projection, double scale,
                     int roiSide = 0);

    // The same canvas on the same surface, seen with another projection: the frame
    // a drag keeps while the panorama turns under it.
    PanoramaGeometry(const PanoramaProjection &projection, double surfaceScale,
                     const cv::Rect &canvas);
    PanoramaGeometry reprojected(const PanoramaProjection &projection) const;

    bool isValid() const { return !canvasRect.empty(); }
    // The output image's size, after the quarter turns.
    cv::Size size() const;
    // The canvas on the surface, in surface pixels, before the quarter turns.
    cv::Rect canvas() const { return canvasRect; }
    // The warper's scale: surface pixels per radian at the centre.
    double surfaceScale() const { return warperScale; }
    const PanoramaProjection &projection() const { return view; }

    // Output pixel (centres at whole numbers) to a unit direction in the panorama's
    // frame; false where the surface has no direction (beyond a plane's horizon).
    bool direction(const cv::Point2d &pixel, cv::Vec3d &ray) const;
    // A direction in the panorama's frame to its output pixel; false where the
    // surface cannot show it.
    bool pixel(const cv::Vec3d &ray, cv::Point2d &out) const;

    cv::Point2d outputFromCanvas(const cv::Point2d &canvas) const;
    cv::Point2d canvasFromOutput(const cv::Point2d &output) const;

private:
    bool surfacePoint(const cv::Vec3d &ray, cv::Point2d &uv) const;

    PanoramaProjection view;
    double warperScale = 1;
    cv::Ptr<cv::detail::RotationWarper> warper;
    cv::Rect canvasRect;
};

#endif // LUMIVANE_PANORAMAGEOMETRY_H
