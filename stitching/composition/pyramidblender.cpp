#include "stitching/composition/pyramidblender.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/stitching/detail/blenders.hpp>
#include <opencv2/stitching/detail/util.hpp>

#include <algorithm>
#include <cmath>

namespace {

// A weight below this counts as no photo at all.
constexpr float kWeightEpsilon = 1e-5f;

// Shares of a build's work, counted in pixels of its first level: the border copy,
// then every pyrDown and pyrUp with its subtraction on a level a quarter of the one
// before, then the weights' pyramid. Costs measured on boat; they only spread the
// progress over the steps (the first touch of fresh memory makes the border copy
// and the first pyrUp dearer than their arithmetic).
constexpr double kBorderCost = 0.8;
constexpr double kDownCost = 0.2;
constexpr double kUpCost = 1.4;
constexpr double kWeightCost = 0.7;
// And of the final blend: normalising each level, adding each level onto the one
// below, and cutting out the panorama: its mask, its pixels, the black outside.
constexpr double kNormaliseCost = 0.16;
constexpr double kCollapseCost = 0.17;
constexpr double kMaskCost = 0.18;
constexpr double kCopyCost = 1.07;
constexpr double kBlackCost = 0.19;
// Pixels cleared at a time.
constexpr int kClearBandPixels = 1 << 20;

// The levels' pixels relative to the first: 1, 1/4, 1/16 ...
double levelShare(size_t level)
{
    return std::ldexp(1.0, -2 * int(level));
}

// Adds each step's cost as it is reached and tells the checkpoint the share done.
class ShareCounter
{
public:
    ShareCounter(const PyramidBlender::Checkpoint &checkpoint, double total)
        : checkpoint(checkpoint), total(total)
    {}

    void reach(double cost)
    {
        done += cost;
        if (checkpoint)
            checkpoint(std::min(1.0, done / total));
    }

private:
    const PyramidBlender::Checkpoint &checkpoint;
    double total;
    double done = 0;
};

// All levels' pixels relative to the first.
double pyramidShare(size_t levels)
{
    double share = 0;
    for (size_t i = 0; i < levels; ++i)
        share += levelShare(i);
    return share;
}

double pyramidCost(size_t levels)
{
    double cost = 0;
    for (size_t i = 0; i < levels; ++i)
        cost += (kDownCost + kUpCost) * levelShare(i);
    return cost;
}

// The library's Laplacian pyramid of a 16-bit image, step by step, so that a large
// photo can be stopped between levels.
void laplacePyramid(cv::UMat &image, std::vector<cv::UMat> &bands, ShareCounter &counter)
{
    const size_t levels = bands.size() - 1;
    bands[0] = image;
    for (size_t i = 0; i < levels; ++i) {
        cv::pyrDown(bands[i], bands[i + 1]);
        counter.reach(kDownCost * levelShare(i));
    }
    cv::UMat up;
    for (size_t i = 0; i < levels; ++i) {
        cv::pyrUp(bands[i + 1], up, bands[i].size());
        cv::subtract(bands[i], up, bands[i]);
        counter.reach(kUpCost * levelShare(i));
    }
}

int roundUp(int value, int multiple)
{
    return value + (multiple - value % multiple) % multiple;
}

} // namespace

PyramidBlender::PyramidBlender(int bands) : bandsWanted(bands) {}

void PyramidBlender::layout(const std::vector<cv::Point> &corners,
                            const std::vector<cv::Size> &sizes)
{
    panorama = cv::detail::resultRoi(corners, sizes);
    // No more bands than halvings of the panorama's longer side.
    const int longest = std::max(panorama.width, panorama.height);
    bandsUsed = std::min(bandsWanted, static_cast<int>(std::ceil(std::log2(double(longest)))));
    const int step = 1 << bandsUsed;
    paddedSize = cv::Size(roundUp(panorama.width, step), roundUp(panorama.height, step));
}

void PyramidBlender::prepare(const std::vector<cv::Point> &corners,
                             const std::vector<cv::Size> &sizes)
{
    layout(corners, sizes);
    clear();
}

// The pyramid is a quarter of a gigabyte for a large panorama, most of it the first
// level, whose fresh memory costs more to touch than to fill: it is cleared a band
// of rows at a time, and the checkpoint hears how far.
void PyramidBlender::clear(const Checkpoint &checkpoint)
{
    sums.assign(size_t(bandsUsed) + 1, cv::Mat());
    weightSums.assign(size_t(bandsUsed) + 1, cv::Mat());
    const double total = pyramidShare(size_t(bandsUsed) + 1);
    double done = 0;
    cv::Size level = paddedSize;
    for (size_t i = 0; i <= size_t(bandsUsed); ++i) {
        sums[i].create(level, CV_16SC3);
        weightSums[i].create(level, CV_32F);
        const int rows = std::max(1, kClearBandPixels / std::max(1, level.width));
        for (int top = 0; top < level.height; top += rows) {
            const cv::Range band(top, std::min(top + rows, level.height));
            sums[i].rowRange(band).setTo(cv::Scalar::all(0));
            weightSums[i].rowRange(band).setTo(cv::Scalar::all(0));
            if (checkpoint)
                checkpoint(std::min(1.0, (done + levelShare(i) * band.end / level.height) / total));
        }
        done += levelShare(i);
        level = cv::Size((level.width + 1) / 2, (level.height + 1) / 2);
    }
}

// The photo's rectangle widened by a margin for the coarse bands, aligned to 2^bands
// so that every level halves exactly, and kept inside the padded panorama.
cv::Rect PyramidBlender::paddedArea(cv::Point tl, cv::Size size) const
{
    const int step = 1 << bandsUsed;
    const int margin = 3 * step;
    cv::Point from(std::max(0, tl.x - panorama.x - margin),
                   std::max(0, tl.y - panorama.y - margin));
    cv::Point to(std::min(paddedSize.width, tl.x - panorama.x + size.width + margin),
                 std::min(paddedSize.height, tl.y - panorama.y + size.height + margin));
    from.x -= from.x % step;
    from.y -= from.y % step;
    to.x = from.x + roundUp(to.x - from.x, step);
    to.y = from.y + roundUp(to.y - from.y, step);
    const int dx = std::max(to.x - paddedSize.width, 0);
    const int dy = std::max(to.y - paddedSize.height, 0);
    return cv::Rect(from.x - dx, from.y - dy, to.x - from.x, to.y - from.y);
}

PyramidBlender::Contribution PyramidBlender::build(cv::UMat image, cv::UMat mask, cv::Point tl,
                                                   const Checkpoint &checkpoint) const
{
    const size_t levels = size_t(bandsUsed);
    ShareCounter counter(checkpoint, kBorderCost + pyramidCost(levels) + kWeightCost);
    counter.reach(0);
    Contribution contribution;
    contribution.area = paddedArea(tl, image.size());
    const cv::Rect &area = contribution.area;
    const int top = tl.y - panorama.y - area.y;
    const int left = tl.x - panorama.x - area.x;
    const int bottom = area.height - top - image.rows;
    const int right = area.width - left - image.cols;

    cv::UMat bordered;
    cv::copyMakeBorder(image, bordered, top, bottom, left, right, cv::BORDER_REFLECT);
    image.release();
    counter.reach(kBorderCost);
    contribution.bands.resize(levels + 1);
    laplacePyramid(bordered, contribution.bands, counter);
    bordered.release();

    cv::UMat weight;
    mask.convertTo(weight, CV_32F, 1. / 255.);
    mask.release();
    contribution.weights.resize(size_t(bandsUsed) + 1);
    cv::copyMakeBorder(weight, contribution.weights[0], top, bottom, left, right,
                       cv::BORDER_CONSTANT);
    weight.release();
    for (size_t i = 0; i < size_t(bandsUsed); ++i)
        cv::pyrDown(contribution.weights[i], contribution.weights[i + 1]);
    return contribution;
}

// The sums truncate each weighted value to 16 bits, as the library's blender does,
// so that both give the same panorama.
void PyramidBlender::add(const Contribution &contribution)
{
    cv::Rect area = contribution.area;
    for (size_t i = 0; i <= size_t(bandsUsed); ++i) {
        const cv::Mat band = contribution.bands[i].getMat(cv::ACCESS_READ);
        const cv::Mat weight = contribution.weights[i].getMat(cv::ACCESS_READ);
        cv::Mat sum = sums[i](area);
        cv::Mat weightSum = weightSums[i](area);
        for (int y = 0; y < area.height; ++y) {
            const auto *src = band.ptr<cv::Point3_<short>>(y);
            const float *w = weight.ptr<float>(y);
            auto *dst = sum.ptr<cv::Point3_<short>>(y);
            float *dstWeight = weightSum.ptr<float>(y);
            for (int x = 0; x < area.width; ++x) {
                dst[x].x = short(dst[x].x + static_cast<short>(src[x].x * w[x]));
                dst[x].y = short(dst[x].y + static_cast<short>(src[x].y * w[x]));
                dst[x].z = short(dst[x].z + static_cast<short>(src[x].z * w[x]));
                dstWeight[x] += w[x];
            }
        }
        area = cv::Rect(area.x / 2, area.y / 2, (area.x + area.width) / 2 - area.x / 2,
                        (area.y + area.height) / 2 - area.y / 2);
    }
}

void PyramidBlender::blend(cv::Mat &pano, cv::Mat &mask, const Checkpoint &checkpoint)
{
    double total = kMaskCost + kCopyCost + kBlackCost;
    for (size_t i = 0; i < sums.size(); ++i)
        total += kNormaliseCost * levelShare(i) + (i > 0 ? kCollapseCost * levelShare(i - 1) : 0);
    ShareCounter counter(checkpoint, total);
    counter.reach(0);
    for (size_t i = 0; i < sums.size(); ++i) {
        cv::detail::normalizeUsingWeightMap(weightSums[i], sums[i]);
        counter.reach(kNormaliseCost * levelShare(i));
    }
    // Collapse the pyramid from the coarsest band down.
    cv::Mat up;
    for (size_t i = sums.size() - 1; i > 0; --i) {
        cv::pyrUp(sums[i], up, sums[i - 1].size());
        cv::add(up, sums[i - 1], sums[i - 1]);
        sums[i].release();
        counter.reach(kCollapseCost * levelShare(i - 1));
    }
    up.release();

    const cv::Rect visible(0, 0, panorama.width, panorama.height);
    cv::compare(weightSums.front()(visible), kWeightEpsilon, mask, cv::CMP_GT);
    weightSums.clear();
    counter.reach(kMaskCost);
    sums.front()(visible).copyTo(pano);
    sums.clear();
    counter.reach(kCopyCost);
    pano.setTo(cv::Scalar::all(0), mask == 0);
}
