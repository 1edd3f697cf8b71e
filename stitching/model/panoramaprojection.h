#ifndef LUMIVANE_PANORAMAPROJECTION_H
#define LUMIVANE_PANORAMAPROJECTION_H

#include <QString>

#include <opencv2/core.hpp>
#include <opencv2/stitching/detail/camera.hpp>

#include <vector>

// How an alignment is shown: the surface it is drawn on and where the panorama
// looks. The angles describe the panorama's view as a camera's pose in the
// alignment's world (the convention of the rendered test sets): yaw turns the
// view to the right, pitch up, roll clockwise as the viewer sees it, all in
// degrees. Every camera is drawn as R' = O * R with O the inverse of that pose,
// so the angles act on the whole panorama at once. The output image is then
// turned clockwise by quarterTurns times 90 degrees: a vertical strip stands up,
// and a quarter turn needs no roll through the poles of a spherical panorama.
struct PanoramaProjection
{
    QString surface = QStringLiteral("spherical");
    double yaw = 0;
    double pitch = 0;
    double roll = 0;
    int quarterTurns = 0; // 0..3

    // O: alignment world to panorama.
    cv::Matx33d rotation() const;
    // Sets the angles from O (any rotation); quarterTurns stays.
    void setRotation(const cv::Matx33d &rotation);
    // The cameras as the panorama draws them.
    std::vector<cv::detail::CameraParams>
    orient(const std::vector<cv::detail::CameraParams> &cameras) const;
    // Adds turns (negative: anticlockwise), kept in 0..3.
    void turn(int quarters);

    bool operator==(const PanoramaProjection &other) const;
    bool operator!=(const PanoramaProjection &other) const { return !(*this == other); }
};

#endif // LUMIVANE_PANORAMAPROJECTION_H
