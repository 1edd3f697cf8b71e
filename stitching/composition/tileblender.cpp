#include "stitching/composition/tileblender.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace {

// Rows (or columns) of a level within its size.
cv::Range clipped(const cv::Range &range, int size)
{
    return {std::clamp(range.start, 0, size), std::clamp(range.end, 0, size)};
}

cv::Range joined(const cv::Range &a, const cv::Range &b)
{
    return {std::min(a.start, b.start), std::max(a.end, b.end)};
}

int floorHalf(int value)
{
    return value >= 0 ? value / 2 : -((1 - value) / 2);
}

// The coarser level's rows that cv::pyrUp reads for the finer rows: each finer row
// 2i or 2i + 1 reads the coarser rows i - 1 to i + 1. One row more each way.
cv::Range coarserForUp(const cv::Range &finer)
{
    return {floorHalf(finer.start) - 2, floorHalf(finer.end - 1) + 3};
}

// The finer level's rows that cv::pyrDown reads for the coarser rows: coarser row i
// reads finer rows 2i - 2 to 2i + 2.
cv::Range finerForDown(const cv::Range &coarser)
{
    return {2 * coarser.start - 2, 2 * coarser.end + 2};
}

cv::Rect rectOf(const cv::Range &x, const cv::Range &y)
{
    return {x.start, y.start, x.size(), y.size()};
}

int alignDown(int value, int step)
{
    return value >= 0 ? value - value % step : -((-value + step - 1) / step) * step;
}

int alignUp(int value, int step)
{
    return -alignDown(-value, step);
}

// The ranges of one axis: where each level's sums are needed to collapse the tile
// exactly, and the first level's span the photos' pyramids must be built over for
// their bands there to be exact: each level's Laplacian reads its own rows and,
// through cv::pyrUp, the next coarser level's; each coarser level is made by
// cv::pyrDown from the finer one.
void axisNeeds(const cv::Range &tile, int padded, int bands, std::vector<cv::Range> &needed,
               cv::Range &source)
{
    needed.assign(size_t(bands) + 1, cv::Range());
    needed[0] = clipped(tile, padded);
    for (int k = 1; k <= bands; ++k)
        needed[size_t(k)] = clipped(coarserForUp(needed[size_t(k) - 1]), padded >> k);
    cv::Range gaussian = coarserForUp(needed[size_t(bands) - 1]);
    for (int k = bands - 1; k >= 1; --k)
        gaussian = joined(coarserForUp(needed[size_t(k) - 1]), finerForDown(gaussian));
    gaussian = joined(needed[0], finerForDown(gaussian));
    const int step = 1 << bands;
    source = clipped({alignDown(gaussian.start, step), alignUp(gaussian.end, step)}, padded);
}

} // namespace

TileBlender::TileBlender(const PyramidBlender &layout) : layout(layout) {}

void TileBlender::place(const cv::Rect &tile)
{
    this->tile = tile;
    const int bands = layout.bandCount();
    const cv::Size padded = layout.pyramidSize();
    std::vector<cv::Range> xs, ys;
    cv::Range sourceX, sourceY;
    axisNeeds({tile.x, tile.br().x}, padded.width, bands, xs, sourceX);
    axisNeeds({tile.y, tile.br().y}, padded.height, bands, ys, sourceY);
    source = rectOf(sourceX, sourceY);
    needed.resize(xs.size());
    for (size_t k = 0; k < xs.size(); ++k)
        needed[k] = rectOf(xs[k], ys[k]);
}

void TileBlender::start(const cv::Rect &tile)
{
    place(tile);
    sums.resize(needed.size());
    weightSums.resize(needed.size());
    for (size_t k = 0; k < needed.size(); ++k) {
        sums[k].create(needed[k].size(), CV_16SC3);
        sums[k].setTo(cv::Scalar::all(0));
        weightSums[k].create(needed[k].size(), CV_32F);
        weightSums[k].setTo(cv::Scalar::all(0));
    }
}

cv::Rect TileBlender::windowOf(const cv::Rect &paddedArea) const
{
    const cv::Rect window = source & paddedArea;
    if (window.empty())
        return {};
    cv::Rect area = paddedArea;
    for (const cv::Rect &level : needed) {
        if (!(level & area).empty())
            return window;
        area = PyramidBlender::halved(area);
    }
    return {};
}

void TileBlender::add(const PyramidBlender::Contribution &contribution)
{
    cv::Rect area = contribution.area;
    for (size_t k = 0; k < needed.size(); ++k) {
        const cv::Rect common = needed[k] & area;
        if (!common.empty()) {
            cv::Mat sum = sums[k](common - needed[k].tl());
            cv::Mat weightSum = weightSums[k](common - needed[k].tl());
            const cv::Mat band = contribution.bands[k].getMat(cv::ACCESS_READ);
            const cv::Mat weight = contribution.weights[k].getMat(cv::ACCESS_READ);
            PyramidBlender::accumulate(band(common - area.tl()), weight(common - area.tl()), sum,
                                       weightSum);
        }
        area = PyramidBlender::halved(area);
    }
}

// As PyramidBlender::blend: every level normalised, then collapsed from the
// coarsest band down, each level's rectangle reaching past the finer one's by the
// rows cv::pyrUp reads.
cv::Rect TileBlender::blend(cv::Mat &pano, cv::Mat &mask)
{
    for (size_t k = 0; k < sums.size(); ++k)
        PyramidBlender::normalise(weightSums[k], sums[k]);
    cv::Mat up;
    for (size_t k = sums.size() - 1; k > 0; --k) {
        cv::pyrUp(sums[k], up, sums[k].size() * 2);
        const cv::Rect inUp(needed[k - 1].tl() - needed[k].tl() * 2, needed[k - 1].size());
        cv::add(up(inUp), sums[k - 1], sums[k - 1]);
    }
    const cv::Rect visible(cv::Point(), layout.panoramaRect().size());
    const cv::Rect out = tile & visible;
    const cv::Rect inSums = out - needed[0].tl();
    cv::compare(weightSums[0](inSums), PyramidBlender::weightEpsilon, mask, cv::CMP_GT);
    cv::Mat blended = sums[0](inSums).clone();
    blended.setTo(cv::Scalar::all(0), mask == 0);
    blended.convertTo(pano, CV_8U);
    return out;
}

qint64 TileBlender::bytesFor(cv::Size tile, int bands)
{
    // Each level two or three pixels wider each way than half the finer one.
    qint64 bytes = 0;
    cv::Size level = tile;
    for (int k = 0; k <= bands; ++k) {
        bytes += qint64(level.width + 6) * (level.height + 6) * (3 * 2 + 4);
        level = cv::Size((level.width + 1) / 2 + 3, (level.height + 1) / 2 + 3);
    }
    return bytes;
}
