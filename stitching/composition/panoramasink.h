#ifndef LUMIVANE_PANORAMASINK_H
#define LUMIVANE_PANORAMASINK_H

#include <opencv2/core.hpp>

// Where a panorama composed a tile at a time goes: into memory for a panorama that
// fits there, or into a tiled file on disk for one that does not. Tiles arrive in
// the order of their top rows, as a tiled file is written: a tile whose top is
// row y says that every row above y is complete.
class PanoramaSink
{
public:
    virtual ~PanoramaSink() = default;

    // size: the whole panorama's, as it will be shown; before the first tile.
    virtual bool begin(cv::Size size) = 0;
    // pixels: CV_8UC3; mask: CV_8U, 255 where a photo reached; topLeft: where they
    // lie in the panorama. False when the sink cannot take them (a full disk): the
    // panorama cannot be finished then.
    virtual bool write(const cv::Point &topLeft, const cv::Mat &pixels, const cv::Mat &mask) = 0;
};

#endif // LUMIVANE_PANORAMASINK_H
