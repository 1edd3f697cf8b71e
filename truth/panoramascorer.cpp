/*
 * Measures how far a stitched panorama strays from the equirectangular picture its photos show.
 * score() drives the steps, and the frame inside the result carries the state between them:
 * placeByFeatures() gives it a first value, measure() draws the truth in it and pairs panorama
 * pixels with world rays, and PanoramaFrame::fit() refines it from those pairs. This happens once
 * per search radius, so the order matters: a narrow search only works from a frame that is already
 * close. summarise() then turns what the last fit leaves over into figures. A step that fails ends
 * the run with ok still false.
 */
#include "truth/panoramascorer.h"

#include "truth/equirectrenderer.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Patches: 21 x 21 pixels every 24, textured when the weaker direction of their
// gradients is strong enough to place them in both axes.
constexpr int kPatchRadius = 10;
// Larger than the patch side of 21, so neighbouring patches never share pixels and each gives its
// own measurement.
constexpr int kGridStep = 24;
constexpr double kMinEigen = 6.0; // mean squared gradient (grey levels per pixel)
// Compared with a normalised correlation, where 1 means equal up to brightness and contrast.
constexpr double kMinCorrelation = 0.9;
// A first pass wide enough for what features leave over, then a narrow one.
constexpr int kSearchRadii[] = {12, 5};
// Panoramas wider than this are reduced to it before the feature search; narrower ones keep their
// size.
constexpr int kFeatureWidth = 1600;

cv::Mat grayOf(const cv::Mat &image)
{
    cv::Mat gray;
    cv::cvtColor(image, gray, cv::COLOR_BGR2GRAY);
    return gray;
}

// Pixels that belong to the panorama: libraries fill the rest with black.
cv::Mat contentMask(const cv::Mat &image)
{
    // Only pixels that are exactly 0 in all three channels count as fill, so a pure black pixel
    // inside a photo is masked out as well.
    cv::Mat mask;
    cv::inRange(image, cv::Scalar(0, 0, 0), cv::Scalar(0, 0, 0), mask);
    cv::bitwise_not(mask, mask);
    return mask;
}

cv::Vec3d equirectRay(cv::Point2d pixel, cv::Size size)
{
    // The half pixel puts the sample at the pixel's centre. In a 2048 x 1024 image, pixel (1023.5,
    // 511.5) gives longitude 0 and latitude 0; row 0 lies just below the upper pole.
    const double longitude = (pixel.x + 0.5) / size.width * 2 * kPi - kPi;
    const double latitude = 0.5 * kPi - (pixel.y + 0.5) / size.height * kPi;
    return EquirectRenderer::direction(longitude, latitude);
}

double subpixel(float before, float at, float after)
{
    // Vertex of the parabola through three neighbouring correlations, as an offset from the middle
    // one. With 0.90, 0.96 and 0.94 the denominator is -0.08 and the offset 0.25, towards the
    // larger neighbour. A denominator of 0 or more means there is no maximum to refine.
    const double denominator = before - 2.0 * at + after;
    if (denominator >= 0)
        return 0;
    return std::clamp(0.5 * (before - after) / denominator, -0.5, 0.5);
}

// The weaker eigenvalue of the patch's gradient structure tensor, per pixel.
double minEigen(const cv::Mat &gx, const cv::Mat &gy, cv::Rect patch)
{
    const cv::Mat x = gx(patch), y = gy(patch);
    // Sums over the patch of the products of gradients. A single straight edge gives one large
    // eigenvalue and one near 0, so it is rejected: such a patch could slide along the edge
    // unnoticed.
    const double xx = x.dot(x), yy = y.dot(y), xy = x.dot(y);
    const double half = 0.5 * (xx + yy);
    const double root = std::sqrt(0.25 * (xx - yy) * (xx - yy) + xy * xy);
    return (half - root) / patch.area();
}

} // namespace

// Copying a cv::Mat shares its pixels, so the caller must not draw into the equirect while the
// scorer is in use.
PanoramaScorer::PanoramaScorer(const cv::Mat &equirect) : truth(equirect) {}

// The panorama and a reduced truth matched by SIFT; a similarity between the two
// images gives scale and shift, the frame fit on all matches then takes the tilt.
bool PanoramaScorer::placeByFeatures(const cv::Mat &gray, const cv::Mat &mask,
                                     PanoramaFrame &frame) const
{
    // Factor from the full panorama to the reduced one, at most 1. Every position found in the
    // reduced image is divided by it to get back.
    const double a = std::min(1.0, double(kFeatureWidth) / gray.cols);
    cv::Mat small, smallMask, truthSmall;
    cv::resize(gray, small, cv::Size(), a, a, cv::INTER_AREA);
    cv::resize(mask, smallMask, small.size(), 0, 0, cv::INTER_NEAREST);
    // Three erosions keep keypoints off the border between photo and black fill, whose strong edge
    // has no counterpart in the truth.
    cv::erode(smallMask, smallMask, cv::Mat(), cv::Point(-1, -1), 3);
    const int truthWidth = std::min(2048, truth.cols);
    cv::resize(grayOf(truth), truthSmall, cv::Size(truthWidth, truthWidth / 2), 0, 0,
               cv::INTER_AREA);

    cv::Ptr<cv::SIFT> sift = cv::SIFT::create(8000);
    std::vector<cv::KeyPoint> kp1, kp2;
    cv::Mat d1, d2;
    sift->detectAndCompute(small, smallMask, kp1, d1);
    sift->detectAndCompute(truthSmall, cv::noArray(), kp2, d2);
    if (kp1.size() < 8 || kp2.size() < 8)
        return false;
    std::vector<std::vector<cv::DMatch>> knn;
    // Two neighbours per descriptor allow the ratio test below: distances of 100 and 130 pass,
    // since 100 < 104, while 100 and 120 are too alike to tell apart and are dropped.
    cv::BFMatcher(cv::NORM_L2).knnMatch(d1, d2, knn, 2);
    std::vector<cv::Point2f> from, to;
    for (const auto &m : knn) {
        if (m.size() == 2 && m[0].distance < 0.8f * m[1].distance) {
            from.push_back(kp1[static_cast<size_t>(m[0].queryIdx)].pt);
            to.push_back(kp2[static_cast<size_t>(m[0].trainIdx)].pt);
        }
    }
    if (from.size() < 8)
        return false;
    // Maps reduced panorama pixels to reduced truth pixels by rotation, one scale and a shift.
    // RANSAC counts matches within 3 truth pixels as agreeing, and the matrix is empty when no
    // model is found.
    const cv::Mat A = cv::estimateAffinePartial2D(from, to, cv::noArray(), cv::RANSAC, 3.0);
    if (A.empty())
        return false;
    // The first column is the scale times (cos, sin), so its length is the scale whatever the
    // rotation.
    const double sigma = std::hypot(A.at<double>(0, 0), A.at<double>(1, 0));
    // Where longitude 0 meets the horizon in the reduced truth, taken back
    // through the similarity into the full panorama.
    const cv::Point2d centre(0.5 * truthSmall.cols - 0.5, 0.5 * truthSmall.rows - 0.5);
    cv::Mat inverse;
    cv::invertAffineTransform(A, inverse);
    const cv::Matx23d Ai(inverse);
    const cv::Point2d originSmall(Ai(0, 0) * centre.x + Ai(0, 1) * centre.y + Ai(0, 2),
                                  Ai(1, 0) * centre.x + Ai(1, 1) * centre.y + Ai(1, 2));
    frame = PanoramaFrame();
    // Truth pixels per radian, divided by the similarity's scale and then by the reduction. A
    // truth 2048 wide has 326 pixels per radian; with sigma 0.5 and a 0.4 the frame starts at
    // about 1630.
    frame.scale = truthSmall.cols / (2 * kPi) / sigma / a;
    frame.origin = originSmall / a;

    std::vector<cv::Point2d> pixels;
    std::vector<cv::Vec3d> rays;
    for (size_t i = 0; i < from.size(); ++i) {
        pixels.emplace_back(from[i].x / a, from[i].y / a);
        rays.push_back(equirectRay(to[i], truthSmall.size()));
    }
    // All ratio-tested matches go in, not just the RANSAC inliers; the Cauchy loss keeps wrong
    // ones from pulling the frame. Its scale is 3 pixels of the reduced panorama, expressed in
    // full ones.
    return frame.fit(pixels, rays, 3.0 / a);
}

// The truth drawn as the photos were: from a source not much finer than the
// samples, two samples a pixel side averaged, so that fine texture (windows,
// gravel) looks in the drawing as it does in a stitched photo instead of aliasing.
cv::Mat PanoramaScorer::truthIn(const PanoramaFrame &frame, cv::Size size) const
{
    return grayOf(draw(truth, frame, size));
}

cv::Mat PanoramaScorer::draw(const cv::Mat &truth, const PanoramaFrame &frame, cv::Size size)
{
    constexpr int ss = 2;
    PanoramaFrame fine = frame;
    fine.scale *= ss;
    // Pixel p covers fine pixels 2p and 2p + 1, so its centre lies at 2p + 0.5: an origin at 100
    // moves to 200.5. Without the half, the whole drawing would be shifted.
    fine.origin = frame.origin * ss + cv::Point2d(0.5 * (ss - 1), 0.5 * (ss - 1));
    cv::Mat source = truth;
    const double have = truth.cols / (2 * kPi);
    if (have > 2 * fine.scale) {
        // Keeps at least two source pixels per fine sample. A fine scale of 100 gives a width of
        // 1258, or 200.2 pixels per radian; the width is even so that the height is exactly half.
        const int width = 2 * static_cast<int>(std::ceil(2 * fine.scale * kPi));
        cv::resize(truth, source, cv::Size(width, width / 2), 0, 0, cv::INTER_AREA);
    }
    const cv::Size fineSize(size.width * ss, size.height * ss);
    cv::Mat mapX(fineSize, CV_32F), mapY(fineSize, CV_32F);
    for (int row = 0; row < fineSize.height; ++row) {
        auto *mx = mapX.ptr<float>(row);
        auto *my = mapY.ptr<float>(row);
        for (int col = 0; col < fineSize.width; ++col) {
            const cv::Point2d at = EquirectRenderer::equirectPixel(
                fine.ray({double(col), double(row)}), source.size());
            mx[col] = static_cast<float>(at.x);
            // Columns may run past the edge, because BORDER_WRAP joins longitude -180 to 180. Rows
            // are clamped, as wrapping them would blend one pole with the other.
            my[col] = static_cast<float>(std::clamp(at.y, 0.0, source.rows - 1.0));
        }
    }
    cv::Mat drawn, reduced;
    cv::remap(source, drawn, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_WRAP);
    cv::resize(drawn, reduced, size, 0, 0, cv::INTER_AREA);
    return reduced;
}

// Looks every textured patch of the panorama up in the truth drawn in the current
// frame, within radius pixels of where the frame puts it.
void PanoramaScorer::measure(const cv::Mat &gray, const cv::Mat &mask, const PanoramaFrame &frame,
                             int radius, PanoramaScore &score, std::vector<cv::Vec3d> &rays) const
{
    const cv::Mat drawn = truthIn(frame, gray.size());
    cv::Mat gx, gy, inside;
    cv::Sobel(gray, gx, CV_32F, 1, 0);
    cv::Sobel(gray, gy, CV_32F, 0, 1);
    // The 3 x 3 Sobel kernel answers 8 to a ramp of one grey level per pixel, so this gives the
    // gradient the unit kMinEigen is in.
    gx /= 8.0;
    gy /= 8.0;
    // Half the side of the search window plus one pixel: 23 for a radius of 12. The loop bounds
    // use it to keep windows inside the image, and the erosion by as many steps keeps the black
    // fill out of them.
    const int reach = kPatchRadius + radius + 1;
    cv::erode(mask, inside, cv::Mat(), cv::Point(-1, -1), reach);
    // The score is reused from pass to pass, so only the last pass's counts and points remain.
    // score() passes score.frame as frame, so it must not be reset here.
    score.points.clear();
    rays.clear();
    score.textured = 0;
    score.offBy = 0;
    score.unlike = 0;
    for (int y = reach; y + reach < gray.rows; y += kGridStep) {
        for (int x = reach; x + reach < gray.cols; x += kGridStep) {
            if (!inside.at<uchar>(y, x))
                continue;
            const cv::Rect patch(x - kPatchRadius, y - kPatchRadius, 2 * kPatchRadius + 1,
                                 2 * kPatchRadius + 1);
            if (minEigen(gx, gy, patch) < kMinEigen)
                continue;
            ++score.textured;
            const cv::Rect window(patch.x - radius, patch.y - radius, patch.width + 2 * radius,
                                  patch.height + 2 * radius);
            cv::Mat response;
            // The response has 2 * radius + 1 places each way, and index radius means no shift.
            // Subtracting means and normalising makes the match indifferent to a photo's exposure.
            cv::matchTemplate(drawn(window), gray(patch), response, cv::TM_CCOEFF_NORMED);
            double best = 0;
            cv::Point peak;
            cv::minMaxLoc(response, nullptr, &best, nullptr, &peak);
            if (best < kMinCorrelation) {
                ++score.unlike;
                continue;
            }
            // At the border the true peak may lie further out, and subpixel() would lack a
            // neighbour to read. Each textured patch ends up in exactly one of unlike, offBy and
            // measured.
            if (peak.x == 0 || peak.y == 0 || peak.x == response.cols - 1 ||
                peak.y == response.rows - 1) {
                ++score.offBy;
                continue;
            }
            // With radius 12, a peak at column 15 and a refinement of 0.25, the patch is found
            // 3.25 pixels to the right.
            const double dx = peak.x - radius +
                              subpixel(response.at<float>(peak.y, peak.x - 1), float(best),
                                       response.at<float>(peak.y, peak.x + 1));
            const double dy = peak.y - radius +
                              subpixel(response.at<float>(peak.y - 1, peak.x), float(best),
                                       response.at<float>(peak.y + 1, peak.x));
            score.points.emplace_back(x, y);
            // Stored as a world direction rather than a pixel, so that it stays valid when the
            // frame is fitted again.
            rays.push_back(frame.ray({x + dx, y + dy}));
        }
    }
    score.measured = static_cast<int>(score.points.size());
}

void PanoramaScorer::summarise(PanoramaScore &score, const std::vector<cv::Vec3d> &rays) const
{
    // Both values are pixels per radian: with a focal length of 1200 and a scale of 800, 2
    // panorama pixels count as 3 photo pixels.
    const double unit = photoFocal > 0 ? photoFocal / score.frame.scale : 1.0;
    std::vector<double> lengths;
    double sum = 0;
    score.residuals.clear();
    for (size_t i = 0; i < rays.size(); ++i) {
        const cv::Point2d r =
            score.frame.difference(score.points[i], score.frame.project(rays[i])) * unit;
        score.residuals.push_back(r);
        lengths.push_back(std::hypot(r.x, r.y));
        sum += r.dot(r);
    }
    if (lengths.empty())
        return;
    std::sort(lengths.begin(), lengths.end());
    score.rms = std::sqrt(sum / double(lengths.size()));
    // With 50 residuals this is index 45, the 46th smallest.
    score.p90 = lengths[std::min(lengths.size() - 1, size_t(0.9 * double(lengths.size())))];
    score.worst = lengths.back();
    score.ok = true;
}

PanoramaScore PanoramaScorer::score(const cv::Mat &panorama) const
{
    PanoramaScore score;
    if (panorama.empty() || panorama.type() != CV_8UC3 || truth.empty())
        return score;
    const cv::Mat gray = grayOf(panorama);
    const cv::Mat mask = contentMask(panorama);
    if (!placeByFeatures(gray, mask, score.frame))
        return score;
    std::vector<cv::Vec3d> rays;
    for (int radius : kSearchRadii) {
        measure(gray, mask, score.frame, radius, score, rays);
        // The last fit is on the same points that summarise() reads, so the residuals belong to
        // the final frame. On failure the counts of this pass are still returned, with ok false.
        if (!score.frame.fit(score.points, rays, 1.0))
            return score;
    }
    summarise(score, rays);
    return score;
}
