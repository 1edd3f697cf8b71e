#include "stitching/composition/pyramidblender.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/stitching/detail/blenders.hpp>
#include <opencv2/stitching/detail/util.hpp>

#include <algorithm>
#include <cmath>

namespace {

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
    const cv::Rect photo(tl, image.size());
    return buildWindow(std::move(image), std::move(mask), photo,
                       paddedArea(photo.tl(), photo.size()), checkpoint);
}

namespace {

// One side of sourceOf(): the photo's columns (or rows) [from, to) in pyramid pixels
// that make the window's [low, high).
cv::Range sourceRange(int from, int to, int low, int high)
{
    const int length = to - from;
    const int before = std::max(0, from - low), after = std::max(0, high - to);
    // A border wider than the photo reflects it more than once: all of it.
    if (before >= length || after >= length)
        return {from, to};
    int first = std::max(low, from), last = std::min(high, to);
    if (before > 0) {
        first = from;
        last = std::max(last, from + before);
    }
    if (after > 0) {
        last = to;
        first = std::min(first, to - after);
    }
    return {first, last};
}

} // namespace

cv::Rect PyramidBlender::sourceOf(const cv::Rect &photo, const cv::Rect &window) const
{
    const cv::Rect inPyramid = photo - panorama.tl();
    const cv::Range x = sourceRange(inPyramid.x, inPyramid.br().x, window.x, window.br().x);
    const cv::Range y = sourceRange(inPyramid.y, inPyramid.br().y, window.y, window.br().y);
    return cv::Rect(x.start, y.start, x.size(), y.size()) + panorama.tl();
}

// The window is cut from the photo's part bordered as build() borders the whole
// photo: the border reflects the photo at its own edges, so a part that reaches an
// edge gets the same border there.
PyramidBlender::Contribution PyramidBlender::buildWindow(cv::UMat part, cv::UMat mask,
                                                         const cv::Rect &photo,
                                                         const cv::Rect &window,
                                                         const Checkpoint &checkpoint) const
{
    const size_t levels = size_t(bandsUsed);
    ShareCounter counter(checkpoint, kBorderCost + pyramidCost(levels) + kWeightCost);
    counter.reach(0);
    const cv::Rect source = sourceOf(photo, window) - panorama.tl();
    const cv::Rect inPyramid = photo - panorama.tl();
    CV_Assert(part.size() == source.size() && mask.size() == source.size());
    const int left = source.x == inPyramid.x ? std::max(0, inPyramid.x - window.x) : 0;
    const int top = source.y == inPyramid.y ? std::max(0, inPyramid.y - window.y) : 0;
    const int right =
        source.br().x == inPyramid.br().x ? std::max(0, window.br().x - inPyramid.br().x) : 0;
    const int bottom =
        source.br().y == inPyramid.br().y ? std::max(0, window.br().y - inPyramid.br().y) : 0;
    const cv::Rect cut = window - (source.tl() - cv::Point(left, top));

    Contribution contribution;
    contribution.area = window;
    cv::UMat bordered;
    cv::copyMakeBorder(part, bordered, top, bottom, left, right, cv::BORDER_REFLECT);
    part.release();
    if (cut != cv::Rect(cv::Point(), bordered.size()))
        bordered = bordered(cut).clone();
    counter.reach(kBorderCost);
    contribution.bands.resize(levels + 1);
    laplacePyramid(bordered, contribution.bands, counter);
    bordered.release();

    cv::UMat weight;
    mask.convertTo(weight, CV_32F, 1. / 255.);
    mask.release();
    contribution.weights.resize(levels + 1);
    cv::copyMakeBorder(weight, contribution.weights[0], top, bottom, left, right,
                       cv::BORDER_CONSTANT);
    weight.release();
    if (cut != cv::Rect(cv::Point(), contribution.weights[0].size()))
        contribution.weights[0] = contribution.weights[0](cut).clone();
    for (size_t i = 0; i < levels; ++i)
        cv::pyrDown(contribution.weights[i], contribution.weights[i + 1]);
    return contribution;
}

void PyramidBlender::accumulate(const cv::Mat &band, const cv::Mat &weight, cv::Mat &sum,
                                cv::Mat &weightSum)
{
    for (int y = 0; y < band.rows; ++y) {
        const auto *src = band.ptr<cv::Point3_<short>>(y);
        const float *w = weight.ptr<float>(y);
        auto *dst = sum.ptr<cv::Point3_<short>>(y);
        float *dstWeight = weightSum.ptr<float>(y);
        for (int x = 0; x < band.cols; ++x) {
            dst[x].x = short(dst[x].x + static_cast<short>(src[x].x * w[x]));
            dst[x].y = short(dst[x].y + static_cast<short>(src[x].y * w[x]));
            dst[x].z = short(dst[x].z + static_cast<short>(src[x].z * w[x]));
            dstWeight[x] += w[x];
        }
    }
}

cv::Rect PyramidBlender::halved(const cv::Rect &rect)
{
    return cv::Rect(rect.x / 2, rect.y / 2, (rect.x + rect.width) / 2 - rect.x / 2,
                    (rect.y + rect.height) / 2 - rect.y / 2);
}

void PyramidBlender::normalise(const cv::Mat &weightSum, cv::Mat &sum)
{
    cv::detail::normalizeUsingWeightMap(weightSum, sum);
}

// The sums truncate each weighted value to 16 bits, as the library's blender does,
// so that both give the same panorama.
void PyramidBlender::add(const Contribution &contribution)
{
    cv::Rect area = contribution.area;
    for (size_t i = 0; i <= size_t(bandsUsed); ++i) {
        cv::Mat sum = sums[i](area);
        cv::Mat weightSum = weightSums[i](area);
        accumulate(contribution.bands[i].getMat(cv::ACCESS_READ),
                   contribution.weights[i].getMat(cv::ACCESS_READ), sum, weightSum);
        area = halved(area);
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
        normalise(weightSums[i], sums[i]);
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
    cv::compare(weightSums.front()(visible), weightEpsilon, mask, cv::CMP_GT);
    weightSums.clear();
    counter.reach(kMaskCost);
    sums.front()(visible).copyTo(pano);
    sums.clear();
    counter.reach(kCopyCost);
    pano.setTo(cv::Scalar::all(0), mask == 0);
}
