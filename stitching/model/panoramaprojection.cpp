#include "stitching/model/panoramaprojection.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDegree = CV_PI / 180.0;

// The view's pose, camera to world: yaw about the vertical, then pitch about the
// view's horizontal axis, then roll about its axis of sight.
cv::Matx33d viewPose(double yaw, double pitch, double roll)
{
    const double y = yaw * kDegree, p = pitch * kDegree, r = roll * kDegree;
    const cv::Matx33d Y(std::cos(y), 0, std::sin(y), 0, 1, 0, -std::sin(y), 0, std::cos(y));
    const cv::Matx33d P(1, 0, 0, 0, std::cos(p), -std::sin(p), 0, std::sin(p), std::cos(p));
    const cv::Matx33d R(std::cos(r), -std::sin(r), 0, std::sin(r), std::cos(r), 0, 0, 0, 1);
    return Y * P * R;
}

} // namespace

cv::Matx33d PanoramaProjection::rotation() const
{
    return viewPose(yaw, pitch, roll).t();
}

// V = Y(yaw) P(pitch) R(roll): V(1,2) = -sin(pitch), V(0,2)/V(2,2) gives yaw and
// V(1,0)/V(1,1) roll; at pitch +-90 degrees yaw and roll turn about one axis, and
// the whole turn is put in yaw.
void PanoramaProjection::setRotation(const cv::Matx33d &o)
{
    const cv::Matx33d v = o.t();
    const double sp = std::clamp(-v(1, 2), -1.0, 1.0);
    pitch = std::asin(sp) / kDegree;
    if (std::abs(sp) < 1 - 1e-12) {
        yaw = std::atan2(v(0, 2), v(2, 2)) / kDegree;
        roll = std::atan2(v(1, 0), v(1, 1)) / kDegree;
    } else {
        yaw = std::atan2(-v(2, 0), v(0, 0)) / kDegree;
        roll = 0;
    }
}

std::vector<cv::detail::CameraParams>
PanoramaProjection::orient(const std::vector<cv::detail::CameraParams> &cameras) const
{
    const cv::Matx33d o = rotation();
    std::vector<cv::detail::CameraParams> oriented = cameras;
    if (yaw == 0 && pitch == 0 && roll == 0)
        return oriented;
    for (cv::detail::CameraParams &camera : oriented) {
        cv::Matx33d R;
        camera.R.convertTo(R, CV_64F);
        cv::Mat(o * R).convertTo(camera.R, CV_32F);
    }
    return oriented;
}

void PanoramaProjection::turn(int quarters)
{
    quarterTurns = ((quarterTurns + quarters) % 4 + 4) % 4;
}

bool PanoramaProjection::operator==(const PanoramaProjection &other) const
{
    return surface == other.surface && yaw == other.yaw && pitch == other.pitch &&
           roll == other.roll && quarterTurns == other.quarterTurns;
}
