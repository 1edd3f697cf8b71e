#include "stitching/cameras/panoramalevel.h"

#include "stitching/cameras/wrapplacement.h"

#include <opencv2/stitching/detail/motion_estimators.hpp>

#include <cmath>

namespace {

cv::Matx33d rotationOf(const cv::detail::CameraParams &camera)
{
    cv::Matx33d R;
    camera.R.convertTo(R, CV_64F);
    return R;
}

} // namespace

PanoramaLevel::Result PanoramaLevel::level(const std::vector<cv::detail::CameraParams> &cameras,
                                           const std::vector<LensModel> &lenses)
{
    Result result;
    if (cameras.size() < 2)
        return result;
    std::vector<cv::Mat> rotations;
    for (const cv::detail::CameraParams &camera : cameras) {
        cv::Mat R;
        camera.R.convertTo(R, CV_32F);
        rotations.push_back(R);
    }
    const cv::detail::WaveCorrectKind kind = cv::detail::autoDetectWaveCorrectKind(rotations);
    std::vector<cv::Mat> levelled;
    for (const cv::Mat &R : rotations)
        levelled.push_back(R.clone());
    cv::detail::waveCorrect(levelled, kind);
    // Every camera is turned by the same rotation; the first one tells it.
    const cv::Matx33d before = rotationOf(cameras.front());
    cv::Matx33d after;
    levelled.front().convertTo(after, CV_64F);
    result.rotation = after * before.t();
    result.vertical = kind == cv::detail::WAVE_CORRECT_VERT;

    std::vector<cv::detail::CameraParams> turned = cameras;
    apply(turned, result.rotation);
    const double wrap = WrapPlacement::bestTurn(turned, lenses);
    const double c = std::cos(wrap), s = std::sin(wrap);
    result.rotation = cv::Matx33d(c, 0, s, 0, 1, 0, -s, 0, c) * result.rotation;
    apply(turned, cv::Matx33d(c, 0, s, 0, 1, 0, -s, 0, c));
    result.quarterTurns = uprightTurns(turned);
    return result;
}

// Where each photo's own downward axis points on the surface around its centre:
// along the surface's horizontal (east) or vertical. A photo looking straight up
// or down has no east and says nothing.
int PanoramaLevel::uprightTurns(const std::vector<cv::detail::CameraParams> &cameras)
{
    const cv::Vec3d down(0, 1, 0);
    double across = 0, along = 0;
    for (const cv::detail::CameraParams &camera : cameras) {
        const cv::Matx33d R = rotationOf(camera);
        const cv::Vec3d sight(R(0, 2), R(1, 2), R(2, 2));
        const cv::Vec3d photoDown(R(0, 1), R(1, 1), R(2, 1));
        const cv::Vec3d east = down.cross(sight);
        const double weight = cv::norm(east);
        if (weight < 1e-3)
            continue;
        const cv::Vec3d surfaceDown = cv::normalize(down - down.dot(sight) * sight);
        across += photoDown.dot(east / weight) * weight;
        along += photoDown.dot(surfaceDown) * weight;
    }
    // A turn clockwise brings what points right to point down.
    if (std::abs(across) > std::abs(along))
        return across > 0 ? 1 : 3;
    return along >= 0 ? 0 : 2;
}

void PanoramaLevel::apply(std::vector<cv::detail::CameraParams> &cameras,
                          const cv::Matx33d &rotation)
{
    for (cv::detail::CameraParams &camera : cameras)
        cv::Mat(rotation * rotationOf(camera)).convertTo(camera.R, CV_32F);
}
