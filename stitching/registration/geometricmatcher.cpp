#include "stitching/registration/geometricmatcher.h"

#include "stitching/registration/featurebudget.h"
#include "stitching/registration/nearestneighbours.h"
#include "stitching/registration/pairverdicts.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kRansacIterations = 2000;
constexpr double kRansacConfidence = 0.995;

// Nearest neighbours that pass the ratio test from a to b, then those from b to a
// that are not already in, as the library's matcher collects them.
std::vector<cv::DMatch> ratioMatches(const cv::Mat &a, const cv::Mat &b, float ratio)
{
    std::vector<cv::DMatch> matches;
    if (a.rows < 2 || b.rows < 2 || a.type() != b.type() || a.cols != b.cols)
        return matches;
    NearestNeighbours forward(a.rows), backward(b.rows);
    NearestNeighbours::search(a, b, forward, backward);
    for (int i = 0; i < a.rows; ++i)
        if (forward.passes(i, ratio))
            matches.emplace_back(i, forward.nearest(i), forward.distance(i));
    for (int j = 0; j < b.rows; ++j) {
        if (!backward.passes(j, ratio))
            continue;
        const int i = backward.nearest(j);
        if (!forward.passes(i, ratio) || forward.nearest(i) != j)
            matches.emplace_back(i, j, backward.distance(j));
    }
    return matches;
}

// Samples per side of the grid that measures how much of one photo the other sees.
constexpr int kOverlapSamples = 24;
// Corners that move less than this (pixels) make two photos one and the same view.
constexpr double kSameViewPixels = 1.0;

cv::Vec3d apply(const cv::Matx33d &H, const cv::Point2f &p)
{
    return H * cv::Vec3d(p.x, p.y, 1.0);
}

// Whether H carries every point in front of the other camera (all on one side of
// its horizon, returned in side) keeping the orientation, with a local change of
// area within maxScale either way. A homography's local change of area at a
// point is det(H) / w^3. Wide views may have corners beyond the other camera's
// horizon; only the matched points must behave.
bool keepsShape(const cv::Matx33d &H, const std::vector<cv::Point2f> &points, double maxScale,
                double &side)
{
    const double det = cv::determinant(H);
    side = 0;
    for (const cv::Point2f &p : points) {
        const double w = apply(H, p)[2];
        if (w == 0 || (side != 0 && (w > 0) != (side > 0)))
            return false;
        side = w;
        const double scale = det / (w * w * w);
        if (!(scale > 0) || scale > maxScale || scale * maxScale < 1.0)
            return false;
    }
    return side != 0;
}

// The share of a photo of the given size (centred) that H carries into the other
// photo, in front of its camera, from a grid of sample points.
double overlapShare(const cv::Matx33d &H, cv::Size from, cv::Size to, double side)
{
    int inside = 0;
    for (int i = 0; i < kOverlapSamples; ++i) {
        for (int j = 0; j < kOverlapSamples; ++j) {
            const cv::Point2f p(
                float((i + 0.5) * from.width / kOverlapSamples - 0.5 * from.width),
                float((j + 0.5) * from.height / kOverlapSamples - 0.5 * from.height));
            const cv::Vec3d q = apply(H, p);
            if (q[2] * side <= 0)
                continue;
            inside +=
                std::abs(q[0] / q[2]) <= 0.5 * to.width && std::abs(q[1] / q[2]) <= 0.5 * to.height;
        }
    }
    return double(inside) / (kOverlapSamples * kOverlapSamples);
}

// Two photos of one size whose corners H leaves where they are: the same view
// twice (a file added twice, an exposure bracket), which adds nothing to a panorama.
bool sameView(const cv::Matx33d &H, cv::Size a, cv::Size b)
{
    if (a != b)
        return false;
    const float w = 0.5f * a.width, h = 0.5f * a.height;
    for (const cv::Point2f &p :
         {cv::Point2f(-w, -h), cv::Point2f(w, -h), cv::Point2f(w, h), cv::Point2f(-w, h)}) {
        const cv::Vec3d q = apply(H, p);
        if (q[2] == 0 || std::hypot(q[0] / q[2] - p.x, q[1] / q[2] - p.y) >= kSameViewPixels)
            return false;
    }
    return true;
}

double hullArea(const std::vector<cv::Point2f> &points)
{
    if (points.size() < 3)
        return 0;
    std::vector<cv::Point2f> hull;
    cv::convexHull(points, hull);
    return cv::contourArea(hull);
}

cv::Point2f centred(const cv::KeyPoint &keypoint, cv::Size size)
{
    return {keypoint.pt.x - 0.5f * size.width, keypoint.pt.y - 0.5f * size.height};
}

} // namespace

GeometricMatcher::GeometricMatcher() : GeometricMatcher(Settings()) {}

GeometricMatcher::GeometricMatcher(const Settings &settings, bool threadSafe)
    : cv::detail::FeaturesMatcher(threadSafe), settings(settings)
{}

cv::detail::MatchesInfo GeometricMatcher::check(const cv::detail::ImageFeatures &a,
                                                const cv::detail::ImageFeatures &b,
                                                Report *report) const
{
    Report seen;
    cv::detail::MatchesInfo info;
    const std::vector<cv::DMatch> matches =
        ratioMatches(a.descriptors.getMat(cv::ACCESS_READ), b.descriptors.getMat(cv::ACCESS_READ),
                     settings.ratio);
    seen.matches = static_cast<int>(matches.size());

    std::vector<cv::Point2f> from, to;
    for (const cv::DMatch &m : matches) {
        from.push_back(centred(a.keypoints[static_cast<size_t>(m.queryIdx)], a.img_size));
        to.push_back(centred(b.keypoints[static_cast<size_t>(m.trainIdx)], b.img_size));
    }
    std::vector<uchar> mask;
    cv::Mat H;
    if (matches.size() >= 4)
        H = cv::findHomography(from, to, cv::RANSAC, settings.reprojection, mask, kRansacIterations,
                               kRansacConfidence);
    if (!H.empty() && std::abs(cv::determinant(H)) > std::numeric_limits<double>::epsilon())
        judge(cv::Matx33d(H), from, to, mask, a.img_size, b.img_size, seen);

    if (seen.accepted) {
        info.matches = matches;
        info.inliers_mask = mask;
        info.num_inliers = keepSpreadInliers(matches, a, info.inliers_mask);
        info.H = H;
        // Brown and Lowe's inlier share, kept for ordering, above the threshold for
        // every pair the geometry accepted; never zeroed for being too alike.
        info.confidence =
            kJoinThreshold + seen.inliers / (8.0 + 0.3 * static_cast<double>(seen.matches));
    }
    if (report)
        *report = seen;
    return info;
}

// Leaves at most maxInliers of the inliers marked, spread over the first photo
// (the closest matches of each cell first), and returns how many. The bundle
// adjustment's work grows with the inliers it is given, and a few hundred spread
// over the overlap pin a pair down as well as a thousand do.
int GeometricMatcher::keepSpreadInliers(const std::vector<cv::DMatch> &matches,
                                        const cv::detail::ImageFeatures &a,
                                        std::vector<uchar> &mask) const
{
    std::vector<cv::KeyPoint> points;
    std::vector<size_t> at;
    for (size_t i = 0; i < mask.size(); ++i) {
        if (!mask[i])
            continue;
        cv::KeyPoint point = a.keypoints[static_cast<size_t>(matches[i].queryIdx)];
        point.response = -matches[i].distance;
        points.push_back(point);
        at.push_back(i);
    }
    if (settings.maxInliers <= 0 || static_cast<int>(points.size()) <= settings.maxInliers)
        return static_cast<int>(points.size());
    std::fill(mask.begin(), mask.end(), uchar(0));
    const std::vector<int> kept = FeatureBudget(settings.maxInliers).select(points, a.img_size);
    for (int k : kept)
        mask[at[static_cast<size_t>(k)]] = 1;
    return static_cast<int>(kept.size());
}

// The homography's shape where the photos were matched, the same view twice, and
// how far the inliers spread over the overlap the homography predicts.
void GeometricMatcher::judge(const cv::Matx33d &H, const std::vector<cv::Point2f> &from,
                             const std::vector<cv::Point2f> &to, const std::vector<uchar> &mask,
                             cv::Size a, cv::Size b, Report &seen) const
{
    std::vector<cv::Point2f> inA, inB;
    for (size_t i = 0; i < mask.size(); ++i) {
        if (mask[i]) {
            inA.push_back(from[i]);
            inB.push_back(to[i]);
        }
    }
    seen.inliers = static_cast<int>(inA.size());
    double sideB = 0, sideA = 0;
    const cv::Matx33d back = H.inv();
    seen.plausible = keepsShape(H, inA, settings.maxScale, sideB) &&
                     keepsShape(back, inB, settings.maxScale, sideA);
    if (!seen.plausible)
        return;
    seen.sameView = sameView(H, a, b);
    const double shareA = overlapShare(H, a, b, sideB);
    const double shareB = overlapShare(back, b, a, sideA);
    seen.overlap = std::min(shareA, shareB);
    const double overlapA = shareA * a.area();
    const double overlapB = shareB * b.area();
    if (overlapA > 0 && overlapB > 0)
        seen.spread = std::min(hullArea(inA) / overlapA, hullArea(inB) / overlapB);
    seen.accepted =
        seen.inliers >= settings.minInliers && seen.spread >= settings.minSpread && !seen.sameView;
}

void GeometricMatcher::match(const cv::detail::ImageFeatures &a, const cv::detail::ImageFeatures &b,
                             cv::detail::MatchesInfo &info)
{
    Report report;
    info = check(a, b, &report);
    if (verdicts)
        verdicts->record(a.img_idx, b.img_idx, report);
}
