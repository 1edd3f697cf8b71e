/*
 * Passes a panorama's tiles to a TiledImageBuilder as they come and folds their masks into one
 * reduced mask; begin() must have succeeded before write(), and finish() gives up the builder, so
 * later writes fail.
 */
#include "stitching/composition/tiledsink.h"

#include "tiles/tiledimage.h"
#include "tiles/tiledimagebuilder.h"

#include <cmath>

TiledSink::TiledSink(const QString &folder, const QColorSpace &space) : folder(folder), space(space)
{}

TiledSink::~TiledSink() = default;

bool TiledSink::begin(cv::Size size)
{
    builder = std::make_unique<TiledImageBuilder>(QSize(size.width, size.height), folder);
    if (!builder->isOpen())
        return false;
    builder->setColorSpace(space);
    const double pixels = double(size.width) * double(size.height);
    // Rounding up keeps the mask near maskPixels: 40000 x 10000 pixels are 25 times as many, which
    // gives factor 5 and a mask of 8000 x 2000.
    factor = std::max(1, int(std::ceil(std::sqrt(pixels / maskPixels))));
    reduced.create((size.height + factor - 1) / factor, (size.width + factor - 1) / factor, CV_8U);
    reduced.setTo(cv::Scalar::all(255));
    return true;
}

bool TiledSink::write(const cv::Point &topLeft, const cv::Mat &pixels, const cv::Mat &mask)
{
    if (!builder || !builder->write(QPoint(topLeft.x, topLeft.y), pixels, mask))
        return false;
    // One empty pixel clears its whole reduced pixel and nothing sets it again, so the order of
    // the tiles does not matter.
    for (int y = 0; y < mask.rows; ++y) {
        const uchar *row = mask.ptr<uchar>(y);
        uchar *target = reduced.ptr<uchar>((topLeft.y + y) / factor);
        for (int x = 0; x < mask.cols; ++x)
            if (!row[x])
                target[(topLeft.x + x) / factor] = 0;
    }
    return true;
}

std::shared_ptr<TiledImage> TiledSink::finish()
{
    if (!builder)
        return {};
    std::shared_ptr<TiledImage> image = builder->finish();
    builder.reset();
    return image;
}
