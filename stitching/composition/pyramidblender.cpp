#include "stitching/composition/pyramidblender.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/stitching/detail/blenders.hpp>
#include <opencv2/stitching/detail/util.hpp>

#include <algorithm>
#include <cmath>

namespace {

// A weight below this counts as no photo at all.
constexpr float kWeightEpsilon = 1e-5f;

// The library's Laplacian pyramid of a 16-bit image, step by step, so that a large
// photo can be stopped between levels.
void laplacePyramid(cv::UMat &image, std::vector<cv::UMat> &bands,
                    const std::function<void()> &checkpoint)
{
    const size_t levels = bands.size() - 1;
    bands[0] = image;
    for (size_t i = 0; i < levels; ++i) {
        if (checkpoint)
            checkpoint();
        cv::pyrDown(bands[i], bands[i + 1]);
    }
    cv::UMat up;
    for (size_t i = 0; i < levels; ++i) {
        if (checkpoint)
            checkpoint();
        cv::pyrUp(bands[i + 1], up, bands[i].size());
        cv::subtract(bands[i], up, bands[i]);
    }
}

int roundUp(int value, int multiple)
{
    return value + (multiple - value % multiple) % multiple;
}

} // namespace

PyramidBlender::PyramidBlender(int bands) : bandsWanted(bands) {}

void PyramidBlender::prepare(const std::vector<cv::Point> &corners,
                             const std::vector<cv::Size> &sizes)
{
    panorama = cv::detail::resultRoi(corners, sizes);
    // No more bands than halvings of the panorama's longer side.
    const int longest = std::max(panorama.width, panorama.height);
    bandsUsed = std::min(bandsWanted, static_cast<int>(std::ceil(std::log2(double(longest)))));
    const int step = 1 << bandsUsed;
    paddedSize = cv::Size(roundUp(panorama.width, step), roundUp(panorama.height, step));

    sums.assign(size_t(bandsUsed) + 1, cv::Mat());
    weightSums.assign(size_t(bandsUsed) + 1, cv::Mat());
    cv::Size level = paddedSize;
    for (int i = 0; i <= bandsUsed; ++i) {
        sums[size_t(i)] = cv::Mat::zeros(level, CV_16SC3);
        weightSums[size_t(i)] = cv::Mat::zeros(level, CV_32F);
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
                                                   const std::function<void()> &checkpoint) const
{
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
    contribution.bands.resize(size_t(bandsUsed) + 1);
    laplacePyramid(bordered, contribution.bands, checkpoint);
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

void PyramidBlender::blend(cv::Mat &pano, cv::Mat &mask, const std::function<void()> &checkpoint)
{
    const auto check = [&checkpoint] {
        if (checkpoint)
            checkpoint();
    };
    for (size_t i = 0; i < sums.size(); ++i) {
        check();
        cv::detail::normalizeUsingWeightMap(weightSums[i], sums[i]);
    }
    // Collapse the pyramid from the coarsest band down.
    cv::Mat up;
    for (size_t i = sums.size() - 1; i > 0; --i) {
        check();
        cv::pyrUp(sums[i], up, sums[i - 1].size());
        cv::add(up, sums[i - 1], sums[i - 1]);
        sums[i].release();
    }
    up.release();

    const cv::Rect visible(0, 0, panorama.width, panorama.height);
    cv::compare(weightSums.front()(visible), kWeightEpsilon, mask, cv::CMP_GT);
    weightSums.clear();
    sums.front()(visible).copyTo(pano);
    sums.clear();
    pano.setTo(cv::Scalar::all(0), mask == 0);
}
