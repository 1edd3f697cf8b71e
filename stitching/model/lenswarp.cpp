/*
 * Warps photos taken through a distorting lens with OpenCV's rotation warpers, which know only
 * pinhole cameras. Each warp pretends the photo is a larger, undistorted one: idealFrame() sizes
 * that frame, idealK() moves the camera matrix into it, the warper builds maps into it, and
 * distortMaps() bends the maps back to the real photo's pixels before the remap. The same frame
 * offset has to go through all these steps. carry() takes a single point from camera to camera on
 * the same lens model, without maps.
 */
#include "stitching/model/lenswarp.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

// The part of a warp spent building the maps, as measured on makerspace's photos;
// bending them and remapping take the rest.
constexpr double kMapsShare = 0.45;
// Rows remapped at a time: about a megapixel.
constexpr int kBandPixels = 1 << 20;

} // namespace

// The frame that holds the whole photo once undistorted, and where the photo's origin lies in it.
// The bounds start from the photo's own, so the frame is never smaller than the photo and the
// offset never negative, even where the lens pulls the border inwards.
LensWarp::IdealFrame LensWarp::idealFrame(cv::Size size, const LensModel &lens, double focal,
                                          cv::Point2d principal)
{
    if (lens.isIdentity())
        return {size, {}};
    // The border of the distorted photo, taken back through the lens; the sides
    // bulge or sink between the corners, so every few pixels are looked at.
    double left = 0, top = 0, right = size.width - 1.0, bottom = size.height - 1.0;
    auto include = [&](double u, double v) {
        const cv::Point2d ideal =
            lens.undistort({(u - principal.x) / focal, (v - principal.y) / focal});
        const double x = ideal.x * focal + principal.x, y = ideal.y * focal + principal.y;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    };
    const double w = size.width - 1.0, h = size.height - 1.0;
    for (double u = 0; u <= w; u += std::max(1.0, w / 64)) {
        include(u, 0);
        include(u, h);
    }
    for (double v = 0; v <= h; v += std::max(1.0, h / 64)) {
        include(0, v);
        include(w, v);
    }
    include(w, h);
    // Rounded outwards so that no border point falls outside. With left = -12.3 and right = 1011.3
    // the offset is 13 and the width 1012 + 13 + 1 = 1026: the points land at columns 0.7 and
    // 1024.3.
    const cv::Point offset(static_cast<int>(std::ceil(-left)), static_cast<int>(std::ceil(-top)));
    const cv::Size grown(static_cast<int>(std::ceil(right)) + offset.x + 1,
                         static_cast<int>(std::ceil(bottom)) + offset.y + 1);
    return {grown, offset};
}

// Only the principal point moves, since the offset shifts pixels without changing the focal
// length. The conversion to float makes a separate matrix, so the caller's K stays as it was.
cv::Mat LensWarp::idealK(const cv::Mat &K, cv::Point offset)
{
    cv::Mat_<float> moved;
    K.convertTo(moved, CV_32F);
    moved(0, 2) += static_cast<float>(offset.x);
    moved(1, 2) += static_cast<float>(offset.y);
    return std::move(moved);
}

// Rewrites the maps in place, from positions in the ideal frame to positions in the photo, so each
// map entry may go through here only once.
void LensWarp::distortMaps(cv::Mat &xmap, cv::Mat &ymap, const LensModel &lens, double focal,
                           cv::Point2d principal, cv::Point offset)
{
    CV_Assert(xmap.type() == CV_32F && ymap.type() == CV_32F && xmap.size() == ymap.size());
    // Incoming positions include the offset and outgoing ones do not, hence two centres. With
    // focal 1000, k1 = -0.1, k2 = 0, principal x 500 and offset 13, x = 1013 level with the centre
    // is radius 0.5, scaled by 0.975 to 0.4875, and ends at 987.5.
    const cv::Point2d centre = principal + cv::Point2d(offset);
    // Past the radius where the lens folds back no photo pixel is seen: such
    // coordinates are sent outside the photo so that the remap leaves them empty.
    const double limit = lens.maxRadius();
    for (int row = 0; row < xmap.rows; ++row) {
        auto *x = xmap.ptr<float>(row);
        auto *y = ymap.ptr<float>(row);
        for (int col = 0; col < xmap.cols; ++col) {
            const cv::Point2d ideal((x[col] - centre.x) / focal, (y[col] - centre.y) / focal);
            // A lens that never folds has an infinite limit, and then no finite point is dropped
            // here.
            if (ideal.dot(ideal) >= limit * limit) {
                x[col] = y[col] = -1e6f;
                continue;
            }
            const cv::Point2d seen = lens.distort(ideal);
            x[col] = static_cast<float>(seen.x * focal + principal.x);
            y[col] = static_cast<float>(seen.y * focal + principal.y);
        }
    }
}

cv::Point LensWarp::warp(cv::detail::RotationWarper &warper, const cv::Mat &image, const cv::Mat &K,
                         const cv::Mat &R, const LensModel &lens, int interpolation, int border,
                         cv::Mat &warped)
{
    const cv::Mat_<float> k = K;
    const cv::Point2d principal(k(0, 2), k(1, 2));
    const IdealFrame frame = idealFrame(image.size(), lens, k(0, 0), principal);
    cv::Mat xmap, ymap;
    const cv::Rect roi = warper.buildMaps(frame.size, idealK(K, frame.offset), R, xmap, ymap);
    distortMaps(xmap, ymap, lens, k(0, 0), principal, frame.offset);
    cv::remap(image, warped, xmap, ymap, interpolation, border);
    return roi.tl();
}

cv::Point LensWarp::warpWithMask(cv::detail::RotationWarper &warper, cv::InputArray image,
                                 const cv::Mat &K, const cv::Mat &R, const LensModel &lens,
                                 int interpolation, int border, cv::OutputArray warped,
                                 cv::OutputArray mask, const Progress &done)
{
    const cv::Mat_<float> k = K;
    const cv::Point2d principal(k(0, 2), k(1, 2));
    const cv::Size size = image.size();
    const IdealFrame frame = idealFrame(size, lens, k(0, 0), principal);
    cv::Mat xmap, ymap;
    const cv::Rect roi = warper.buildMaps(frame.size, idealK(K, frame.offset), R, xmap, ymap);
    // Bending and remapping share the rest by rows: halfway down, the progress is 0.45 + 0.55 *
    // 0.5 = 0.725.
    if (done)
        done(kMapsShare);
    // Every output pixel depends only on its own map entry: bands give the same
    // pixels as one remap of the whole.
    warped.create(xmap.size(), image.type());
    mask.create(xmap.size(), CV_8U);
    cv::Mat out = warped.getMat();
    cv::Mat outMask = mask.getMat();
    const cv::Mat source = image.getMat();
    // A photo of nothing but 255, sent through the same maps. Nearest sampling and a constant zero
    // border keep the mask at 0 or 255, even when the photo itself is warped with another border
    // mode.
    const cv::Mat whole(size, CV_8U, cv::Scalar::all(255));
    // Maps 4096 columns wide give bands of 256 rows. A map wider than kBandPixels still advances
    // one row at a time.
    const int rows = std::max(1, kBandPixels / std::max(1, xmap.cols));
    for (int top = 0; top < xmap.rows; top += rows) {
        const cv::Range band(top, std::min(top + rows, xmap.rows));
        // These headers share the full maps' data, so bending a band changes only its own rows and
        // the bands must not overlap.
        cv::Mat x = xmap.rowRange(band), y = ymap.rowRange(band);
        distortMaps(x, y, lens, k(0, 0), principal, frame.offset);
        cv::Mat target = out.rowRange(band), targetMask = outMask.rowRange(band);
        cv::remap(source, target, x, y, interpolation, border);
        cv::remap(whole, targetMask, x, y, cv::INTER_NEAREST, cv::BORDER_CONSTANT);
        if (done)
            done(kMapsShare + (1.0 - kMapsShare) * double(band.end) / double(xmap.rows));
    }
    return roi.tl();
}

// The camera matrix for photos resized by aspect: focal length and principal point are in pixels
// and scale together. The camera is copied first, so the caller's stays at its own scale.
cv::Mat LensWarp::scaledK(const cv::detail::CameraParams &camera, double aspect)
{
    cv::detail::CameraParams scaled = camera;
    scaled.focal *= aspect;
    scaled.ppx *= aspect;
    scaled.ppy *= aspect;
    cv::Mat K;
    scaled.K().convertTo(K, CV_32F);
    return K;
}

// Uses the same frame and shifted matrix as the warps, so the rectangle allows for the lens's
// bulge without any maps being built.
cv::Rect LensWarp::warpRoi(cv::detail::RotationWarper &warper, cv::Size size, const cv::Mat &K,
                           const cv::Mat &R, const LensModel &lens)
{
    const cv::Mat_<float> k = K;
    const IdealFrame frame = idealFrame(size, lens, k(0, 0), {k(0, 2), k(1, 2)});
    return warper.warpRoi(frame.size, idealK(K, frame.offset), R);
}

// Where a pixel of one camera's photo appears in the other's: back through the first lens to a
// ray, turned into the second camera's axes, then out through the second lens.
cv::Point2d LensWarp::carry(const cv::Point2f &point, const cv::detail::CameraParams &from,
                            const LensModel &fromLens, const cv::detail::CameraParams &to,
                            const LensModel &toLens)
{
    cv::Matx33d K1, K2, R1, R2;
    from.K().convertTo(K1, CV_64F);
    to.K().convertTo(K2, CV_64F);
    from.R.convertTo(R1, CV_64F);
    to.R.convertTo(R2, CV_64F);
    const cv::Vec3d seen = K1.inv() * cv::Vec3d(point.x, point.y, 1);
    const cv::Point2d ideal = fromLens.undistort({seen[0] / seen[2], seen[1] / seen[2]});
    // R1 turns the ray from the first camera into the shared frame; the transpose of R2, being a
    // rotation's inverse, turns it from there into the second camera.
    const cv::Vec3d ray = R2.t() * R1 * cv::Vec3d(ideal.x, ideal.y, 1);
    const cv::Point2d there = toLens.distort({ray[0] / ray[2], ray[1] / ray[2]});
    const cv::Vec3d q = K2 * cv::Vec3d(there.x, there.y, 1);
    return {q[0] / q[2], q[1] / q[2]};
}
