#ifndef LUMIVANE_PYRAMIDBLENDER_H
#define LUMIVANE_PYRAMIDBLENDER_H

#include <opencv2/core.hpp>

#include <functional>
#include <vector>

// Blends warped photos across their seams in several frequency bands, with the same
// arithmetic as the library's multi-band blender (16-bit Laplacian bands, float
// weights), split in two so that composition can use every core: build() turns one
// photo into its bands and weights and may run for several photos at once; add()
// sums them into the panorama's pyramid and is called in a fixed order, so the
// result never depends on which thread finished first.
class PyramidBlender
{
public:
    // One photo's share of the panorama, ready to be summed.
    struct Contribution
    {
        std::vector<cv::UMat> bands;   // CV_16SC3 Laplacian pyramid
        std::vector<cv::UMat> weights; // CV_32F Gaussian pyramid of the seam mask
        cv::Rect area;                 // where bands[0] lies in the panorama's pyramid
    };

    // A weight below this counts as no photo at all.
    static constexpr float weightEpsilon = 1e-5f;

    // Runs between steps of a long call with the share of the call's work done so
    // far (0 to 1); it may throw to stop the call.
    using Checkpoint = std::function<void(double done)>;

    explicit PyramidBlender(int bands);

    // corners and sizes: every photo as warped; fixes the panorama's rectangle and
    // clears its pyramid.
    void prepare(const std::vector<cv::Point> &corners, const std::vector<cv::Size> &sizes);
    // The same in two steps: layout() fixes the rectangle, after which photos can be
    // built and the pyramid's size is known; clear() makes the pyramid, which add()
    // needs.
    void layout(const std::vector<cv::Point> &corners, const std::vector<cv::Size> &sizes);
    void clear(const Checkpoint &checkpoint = {});

    // image: CV_16SC3 warped photo; mask: CV_8U seam mask of the same size; tl: its
    // corner on the panorama. Touches nothing shared: safe on several threads.
    // Both are let go as soon as they are copied, so a caller that moves them in
    // does not hold a photo twice while its bands are built.
    // checkpoint runs between pyramid levels.
    Contribution build(cv::UMat image, cv::UMat mask, cv::Point tl,
                       const Checkpoint &checkpoint = {}) const;

    // The same over a window of the photo's padded area only (pyramid pixels, aligned
    // to 2^bands, as a tile asks for it): the bands there are the ones build() makes
    // of the whole photo wherever the window's own edges do not reach them. photo:
    // where the photo was warped to (surface pixels); part: the photo over
    // sourceOf(photo, window), and its mask.
    Contribution buildWindow(cv::UMat part, cv::UMat mask, const cv::Rect &photo,
                             const cv::Rect &window, const Checkpoint &checkpoint = {}) const;
    // The part of a photo warped to the rectangle (surface pixels) that a window of
    // its padded area is made from: the window's own pixels, and those its border
    // reflects where the window reaches past the photo.
    cv::Rect sourceOf(const cv::Rect &photo, const cv::Rect &window) const;

    void add(const Contribution &contribution);
    // Sums one level of a contribution into one level of a pyramid, as add() does:
    // each weighted value truncated to 16 bits, as the library's blender does.
    static void accumulate(const cv::Mat &band, const cv::Mat &weight, cv::Mat &sum,
                           cv::Mat &weightSum);
    // A rectangle of a level, one level down: halved, as the levels are.
    static cv::Rect halved(const cv::Rect &rect);
    // Normalises a level by its weights, as the final blend does.
    static void normalise(const cv::Mat &weightSum, cv::Mat &sum);

    // pano: CV_16SC3, black where no photo reached; mask: CV_8U, 255 where one did.
    // checkpoint runs between bands.
    void blend(cv::Mat &pano, cv::Mat &mask, const Checkpoint &checkpoint = {});

    int bandCount() const { return bandsUsed; }
    // The panorama's rectangle on the surface; pyramid pixel (0, 0) is its corner.
    cv::Rect panoramaRect() const { return panorama; }
    // Where a photo warped to this corner and size lies in the panorama's pyramid,
    // margin included: the pixels its bands and its sum cover.
    cv::Rect paddedArea(cv::Point tl, cv::Size size) const;
    // The panorama's pyramid at full resolution: the pixels the final blend covers.
    cv::Size pyramidSize() const { return paddedSize; }

private:
    int bandsWanted;
    int bandsUsed = 0;
    cv::Rect panorama;               // the panorama's rectangle on the warp surface
    cv::Size paddedSize;             // its size rounded up to a multiple of 2^bands
    std::vector<cv::Mat> sums;       // CV_16SC3 weighted bands
    std::vector<cv::Mat> weightSums; // CV_32F
};

#endif // LUMIVANE_PYRAMIDBLENDER_H
