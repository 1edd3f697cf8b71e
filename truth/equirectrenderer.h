#ifndef LUMIVANE_EQUIRECTRENDERER_H
#define LUMIVANE_EQUIRECTRENDERER_H

#include "stitching/model/lensmodel.h"

#include <opencv2/core.hpp>

#include <string>

// Where one photo of a rendered set looks, and how bright it came out.
struct ViewPose
{
    double yaw = 0;   // degrees, positive to the right
    double pitch = 0; // degrees, positive up
    double roll = 0;  // degrees, positive turns the camera clockwise as its user sees it
    double gain = 1;  // exposure relative to the panorama
    // Per channel (blue, green, red) on top of the gain: the camera's white balance.
    cv::Vec3d balance{1, 1, 1};
    // Turned 90 degrees and saved upright: the photo is as tall as the camera is wide.
    bool portrait = false;
};

// The camera shared by the photos of a set: what a real one would add to the scene.
struct RenderCamera
{
    cv::Size size{640, 480};
    double hfovDegrees = 60;
    LensModel lens;
    double vignetting = 0; // brightness lost in the corners, 0..1
    double noiseSigma = 0; // grey levels of sensor noise
    int supersampling = 2; // samples per pixel side, against aliasing

    // From the field of view across the longer side, so that a portrait photo
    // of the same camera has the same focal length.
    double focal() const;
    cv::Point2d principalPoint() const;
    // The same camera turned for a portrait photo.
    RenderCamera turned() const;
};

// Cuts photos out of an equirectangular panorama (2:1, longitude -180..180 from
// left to right, latitude 90..-90 from top to bottom) as a camera with the given
// lens would have taken them. World axes follow the stitching library's cameras:
// x right, y down, z forward (longitude 0 on the horizon).
class EquirectRenderer
{
public:
    explicit EquirectRenderer(const cv::Mat &equirect);
    static EquirectRenderer fromFile(const std::string &file);

    bool isValid() const { return !panorama.empty(); }
    const cv::Mat &equirect() const { return panorama; }

    // seed makes the sensor noise repeatable per photo.
    cv::Mat render(const ViewPose &pose, const RenderCamera &camera, uint64_t seed) const;

    // Camera to world, as cv::detail::CameraParams::R holds it.
    static cv::Matx33d rotation(const ViewPose &pose);
    static cv::Vec3d direction(double longitude, double latitude);
    // Fractional pixel of the equirect (pixel centres at integers) that a ray hits.
    static cv::Point2d equirectPixel(const cv::Vec3d &ray, cv::Size equirectSize);

private:
    cv::Mat sampledFor(double pixelsPerRadian) const;
    void addPhotometry(cv::Mat &view, const ViewPose &pose, const RenderCamera &camera,
                       uint64_t seed) const;

    cv::Mat panorama;
};

#endif // LUMIVANE_EQUIRECTRENDERER_H
