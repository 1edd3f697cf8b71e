/*
 * Gathers written tiles into one panorama and mask, which begin() must size and clear first.
 */
#include "stitching/composition/matsink.h"

bool MatSink::begin(cv::Size size)
{
    pano.create(size, CV_8UC3);
    pano.setTo(cv::Scalar::all(0));
    mask.create(size, CV_8U);
    mask.setTo(cv::Scalar::all(0));
    return true;
}

bool MatSink::write(const cv::Point &topLeft, const cv::Mat &pixels, const cv::Mat &tileMask)
{
    const cv::Rect rect(topLeft, pixels.size());
    // A tile reaching outside the panorama is refused whole, before anything is copied.
    if ((rect & cv::Rect(cv::Point(), pano.size())) != rect)
        return false;
    pixels.copyTo(pano(rect));
    tileMask.copyTo(mask(rect));
    return true;
}
