#ifndef LUMIVANE_ORIENTATIONEDITS_H
#define LUMIVANE_ORIENTATIONEDITS_H

#include "stitching/model/alignment.h"
#include "stitching/model/panoramageometry.h"
#include "stitching/model/panoramaprojection.h"

#include <opencv2/core.hpp>

// The turns a person makes to a panorama after it is aligned, each a small
// change of its projection that leaves the alignment as it is. Pixels are those
// of the image the geometry describes (a preview or the full render).
class OrientationEdits
{
public:
    // Levels from the cameras as the projection shows them (see PanoramaLevel): a
    // side-to-side pan gets its horizon straight, an up-and-down pan (or photos
    // lying on their side) a long strip standing upright; the back goes where the
    // fewest photos are.
    static PanoramaProjection levelled(const Alignment &alignment,
                                       const PanoramaProjection &projection);

    // Turns the panorama about the middle of the line from a to b so that the line
    // ends level (the two points at one height: a horizon, a roof line) when it
    // runs more across than up, or vertical (one above the other: a wall's edge)
    // otherwise. The line's middle stays where it is.
    static PanoramaProjection straightened(const PanoramaGeometry &geometry, cv::Point2d a,
                                           cv::Point2d b);

    // The yaw and pitch that bring what was under from to the pixel to, roll kept:
    // the panorama follows the pointer. Unchanged where either pixel has no
    // direction.
    static PanoramaProjection dragged(const PanoramaGeometry &geometry, cv::Point2d from,
                                      cv::Point2d to);

    // The pixel a roll turns the panorama about: where its centre of view lies, or
    // the middle of the image when that direction is not on it.
    static cv::Point2d rollCentre(const PanoramaGeometry &geometry);

    // Turns the panorama about rollCentre() by the angle the pointer swept around
    // it from from to to, clockwise on screen as the pointer went clockwise. About
    // the centre of view that is the roll alone; what was under the pointer then
    // stays under it exactly on the surfaces symmetric about their centre (plane,
    // fisheye, stereographic) and closely near the centre on the others.
    static PanoramaProjection rolled(const PanoramaGeometry &geometry, cv::Point2d from,
                                     cv::Point2d to);

    // A quarter turn of the output, clockwise (1) or anticlockwise (-1).
    static PanoramaProjection turned(const PanoramaProjection &projection, int quarters);

    // Turns the panorama about its vertical so that the photos' horizontal span is
    // centred (for a full circle: the back where the fewest photos are). The
    // renderer always fits the canvas to the photos, so this is all a fit needs.
    static PanoramaProjection centred(const Alignment &alignment,
                                      const PanoramaProjection &projection);
};

#endif // LUMIVANE_ORIENTATIONEDITS_H
