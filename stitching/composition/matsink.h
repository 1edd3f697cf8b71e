#ifndef LUMIVANE_MATSINK_H
#define LUMIVANE_MATSINK_H

#include "stitching/composition/panoramasink.h"

// A panorama composed tile by tile, gathered in memory.
class MatSink : public PanoramaSink
{
public:
    bool begin(cv::Size size) override;
    bool write(const cv::Point &topLeft, const cv::Mat &pixels, const cv::Mat &mask) override;

    // CV_8UC3 and CV_8U, black and empty where no tile was written.
    cv::Mat pano;
    cv::Mat mask;
};

#endif // LUMIVANE_MATSINK_H
