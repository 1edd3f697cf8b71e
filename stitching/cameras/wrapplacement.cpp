/*
 * Finds which longitudes the photos cover and how far to turn the panorama so that its back
 * crosses as few of them as possible. Every query first reduces each camera and its lens to a
 * Span, a centre longitude and a reach either side, and then works on those angles alone.
 * bestTurn() only returns an angle; turn() applies one to the cameras.
 */
#include "stitching/cameras/wrapplacement.h"

#include <algorithm>
#include <cmath>

namespace {

// Half a degree apart.
constexpr int kSteps = 720; // candidate longitudes around the circle

double wrapped(double radians)
{
    // The result lies between -pi and pi, so differences across the back come out short: 350
    // degrees becomes -10.
    return std::remainder(radians, 2 * CV_PI);
}

// The longitude of a photo's centre and how far its border reaches from it.
struct Span
{
    double centre = 0;
    // The larger of the two sides, in radians, so the span is symmetric and may cover a little
    // more than a lopsided photo does.
    double reach = 0;
};

double longitudeOf(const cv::Matx33d &R, const cv::Point2d &ideal)
{
    const cv::Vec3d ray = R * cv::Vec3d(ideal.x, ideal.y, 1.0);
    // Zero is along z and a quarter turn along x; the height of the ray does not matter.
    return std::atan2(ray[0], ray[2]);
}

Span spanOf(const cv::detail::CameraParams &camera, const LensModel &lens)
{
    cv::Matx33d R;
    camera.R.convertTo(R, CV_64F);
    Span span;
    span.centre = longitudeOf(R, {0, 0});
    // The principal point is the photo's centre, so the border is found from it.
    const double w = 2 * camera.ppx, h = 2 * camera.ppy;
    // About 32 steps along the longer side, but never less than a pixel.
    const double step = std::max(1.0, std::max(w, h) / 32);
    auto reach = [&](double u, double v) {
        const cv::Point2d ideal =
            lens.undistort({(u - camera.ppx) / camera.focal, (v - camera.ppy) / camera.focal});
        span.reach = std::max(span.reach, std::abs(wrapped(longitudeOf(R, ideal) - span.centre)));
    };
    // One loop walks all four sides. For 3200 by 2400 the step is 100, and v stays at 2400 once t
    // has passed it, repeating a corner at no harm.
    for (double t = 0; t <= std::max(w, h); t += step) {
        const double u = std::min(t, w), v = std::min(t, h);
        reach(u, 0);
        reach(u, h);
        reach(0, v);
        reach(w, v);
    }
    return span;
}

std::vector<Span> spansOf(const std::vector<cv::detail::CameraParams> &cameras,
                          const std::vector<LensModel> &lenses)
{
    std::vector<Span> spans;
    // A photo without a lens of its own is taken with a default one.
    for (size_t i = 0; i < cameras.size(); ++i)
        spans.push_back(spanOf(cameras[i], i < lenses.size() ? lenses[i] : LensModel()));
    return spans;
}

int across(const std::vector<Span> &spans, double longitude)
{
    return int(std::count_if(spans.begin(), spans.end(), [&](const Span &span) {
        return std::abs(wrapped(longitude - span.centre)) < span.reach;
    }));
}

// How far the longitude is from the nearest edge of a photo.
double clearance(const std::vector<Span> &spans, double longitude)
{
    // Half a circle is the farthest anything can be. The outer absolute value measures from inside
    // a span as well as outside: for centre 0 and reach 0.5, both 0.3 and 0.7 are 0.2 from the
    // edge.
    double nearest = CV_PI;
    for (const Span &span : spans)
        nearest =
            std::min(nearest, std::abs(std::abs(wrapped(longitude - span.centre)) - span.reach));
    return nearest;
}

} // namespace

int WrapPlacement::photosAcross(const std::vector<cv::detail::CameraParams> &cameras,
                                const std::vector<LensModel> &lenses, double longitude)
{
    return across(spansOf(cameras, lenses), longitude);
}

std::vector<int> WrapPlacement::photosAround(const std::vector<cv::detail::CameraParams> &cameras,
                                             const std::vector<LensModel> &lenses, int steps)
{
    const std::vector<Span> spans = spansOf(cameras, lenses);
    std::vector<int> counts(size_t(std::max(0, steps)));
    for (int step = 0; step < steps; ++step)
        counts[size_t(step)] = across(spans, -CV_PI + 2 * CV_PI * step / steps);
    return counts;
}

double WrapPlacement::bestTurn(const std::vector<cv::detail::CameraParams> &cameras,
                               const std::vector<LensModel> &lenses)
{
    const std::vector<Span> spans = spansOf(cameras, lenses);
    std::vector<int> counts(kSteps);
    for (int step = 0; step < kSteps; ++step)
        counts[size_t(step)] = across(spans, -CV_PI + 2 * CV_PI * step / kSteps);
    const int fewest = *std::min_element(counts.begin(), counts.end());
    // Turning must bring strictly fewer photos across the back, otherwise the panorama stays as it
    // is. This also covers an empty list.
    if (fewest >= across(spans, CV_PI))
        return 0;
    double best = CV_PI, bestClearance = -1;
    for (int step = 0; step < kSteps; ++step) {
        const double longitude = -CV_PI + 2 * CV_PI * step / kSteps;
        const double room = clearance(spans, longitude);
        // Among equally good longitudes the one farthest from any photo's edge wins, and the first
        // of those on a tie.
        if (counts[size_t(step)] == fewest && room > bestClearance) {
            best = longitude;
            bestClearance = room;
        }
    }
    // A turn adds its angle to every longitude, so this one carries best to pi. For best = -pi/2
    // the difference 3pi/2 wraps to -pi/2, the shorter way round.
    return wrapped(CV_PI - best);
}

void WrapPlacement::turn(std::vector<cv::detail::CameraParams> &cameras, double radians)
{
    if (radians == 0)
        return;
    const double c = std::cos(radians), s = std::sin(radians);
    const cv::Matx33d turn(c, 0, s, 0, 1, 0, -s, 0, c);
    for (cv::detail::CameraParams &camera : cameras) {
        cv::Matx33d R;
        camera.R.convertTo(R, CV_64F);
        // The turn goes on the left because R leads from camera to world and the vertical is a
        // world axis.
        cv::Mat(turn * R).convertTo(camera.R, CV_32F);
    }
}
