#ifndef LUMIVANE_TILEBLENDER_H
#define LUMIVANE_TILEBLENDER_H

#include "stitching/composition/pyramidblender.h"

#include <QtGlobal>

#include <opencv2/core.hpp>

#include <vector>

// The panorama's pyramid for one tile at a time, with the arithmetic of
// PyramidBlender: a tile's pixels come out exactly as the whole panorama's blend
// gives them there. Collapsing the pyramid over a tile needs each coarser level a
// couple of pixels beyond the tile's own, and each photo's bands there need its
// pyramid built over a window a little larger again (windowOf()); the sums are
// kept for those rectangles only, so memory follows the tile, not the panorama.
class TileBlender
{
public:
    // layout: the panorama's blender, laid out (its bands, rectangle and pyramid).
    explicit TileBlender(const PyramidBlender &layout);

    // tile: pyramid pixels of the first level, its corner aligned to 2^bands. Lays
    // out what the tile needs, without memory for its sums.
    void place(const cv::Rect &tile);
    // place(), with the sums made and cleared.
    void start(const cv::Rect &tile);
    // The window of a photo's padded area whose bands this tile needs (aligned, as
    // PyramidBlender::buildWindow takes it); empty when the photo does not reach
    // the tile.
    cv::Rect windowOf(const cv::Rect &paddedArea) const;
    // A contribution built over windowOf() its padded area; in the order the whole
    // panorama's blend adds them.
    void add(const PyramidBlender::Contribution &contribution);
    // The tile blended: pano CV_8UC3, black where no photo reached; mask CV_8U, 255
    // where one did. Returns where they lie in the panorama (the tile within it).
    cv::Rect blend(cv::Mat &pano, cv::Mat &mask);

    // Bytes the sums take for a tile of this size.
    static qint64 bytesFor(cv::Size tile, int bands);

private:
    const PyramidBlender &layout;
    cv::Rect tile;
    std::vector<cv::Rect> needed;    // per level: where the sums are kept
    cv::Rect source;                 // first level: what the photos' bands are built over
    std::vector<cv::Mat> sums;       // CV_16SC3, per level over needed
    std::vector<cv::Mat> weightSums; // CV_32F
};

#endif // LUMIVANE_TILEBLENDER_H
