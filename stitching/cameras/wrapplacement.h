#ifndef LUMIVANE_WRAPPLACEMENT_H
#define LUMIVANE_WRAPPLACEMENT_H

#include "stitching/model/lensmodel.h"

#include <opencv2/stitching/detail/camera.hpp>

#include <vector>

// Where the back of the panorama (the longitude where a spherical or cylindrical
// panorama wraps, and where the other surfaces are undefined) lies among the
// photos. A photo across it is warped into a rectangle as wide as the whole
// panorama, and every seam with it is searched over that width: on denny two
// photos across the back made one seam take four seconds instead of a tenth.
// Turning the panorama about the vertical moves the back to where the fewest
// photos are (a gap, or the middle of one photo all around); the panorama is the
// same, begun at another longitude.
class WrapPlacement
{
public:
    // How many photos (cameras as the estimator leaves them, levelled: y is up)
    // reach across the longitude given in radians (pi is the back).
    static int photosAcross(const std::vector<cv::detail::CameraParams> &cameras,
                            const std::vector<LensModel> &lenses, double longitude);
    // photosAcross() at steps longitudes evenly around the circle from -pi.
    static std::vector<int> photosAround(const std::vector<cv::detail::CameraParams> &cameras,
                                         const std::vector<LensModel> &lenses, int steps);
    // The turn about the vertical, in radians, that leaves the fewest photos across
    // the back; 0 when none are across it already, or turning would not help.
    static double bestTurn(const std::vector<cv::detail::CameraParams> &cameras,
                           const std::vector<LensModel> &lenses);
    // Turns every camera about the vertical by the angle.
    static void turn(std::vector<cv::detail::CameraParams> &cameras, double radians);
};

#endif // LUMIVANE_WRAPPLACEMENT_H
