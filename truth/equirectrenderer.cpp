/*
 * Renders a photo by mapping backwards: each output sample becomes a ray, the pose's rotation
 * carries it into the panorama's axes, and the colour is read where the ray lands. render drives
 * the steps: it shrinks the source to suit the focal length, fills the maps for cv::remap,
 * averages the supersampled result and passes it to addPhotometry for brightness and noise. Poses
 * hold degrees, while longitudes and latitudes here are in radians.
 */
#include "truth/equirectrenderer.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

double radians(double degrees)
{
    return degrees * kPi / 180.0;
}

} // namespace

double RenderCamera::focal() const
{
    // 640x480 at 60 degrees gives 320 / tan(30 degrees), about 554 pixels, and so does the turned
    // 480x640 camera.
    return 0.5 * std::max(size.width, size.height) / std::tan(0.5 * radians(hfovDegrees));
}

RenderCamera RenderCamera::turned() const
{
    RenderCamera portrait = *this;
    portrait.size = cv::Size(size.height, size.width);
    return portrait;
}

// Where the stitching library puts it for a camera it knows nothing about.
cv::Point2d RenderCamera::principalPoint() const
{
    return {0.5 * size.width, 0.5 * size.height};
}

EquirectRenderer::EquirectRenderer(const cv::Mat &equirect)
{
    // Anything but an 8-bit, three-channel 2:1 image leaves panorama empty, which makes render
    // return an empty image. That covers a file imread cannot read. The assignment shares the
    // caller's pixels instead of copying them.
    if (equirect.type() == CV_8UC3 && equirect.cols == 2 * equirect.rows)
        panorama = equirect;
}

EquirectRenderer EquirectRenderer::fromFile(const std::string &file)
{
    return EquirectRenderer(cv::imread(file, cv::IMREAD_COLOR));
}

cv::Matx33d EquirectRenderer::rotation(const ViewPose &pose)
{
    const double y = radians(pose.yaw), p = radians(pose.pitch), r = radians(pose.roll);
    const cv::Matx33d yaw(std::cos(y), 0, std::sin(y), 0, 1, 0, -std::sin(y), 0, std::cos(y));
    const cv::Matx33d pitch(1, 0, 0, 0, std::cos(p), -std::sin(p), 0, std::sin(p), std::cos(p));
    const cv::Matx33d roll(std::cos(r), -std::sin(r), 0, std::sin(r), std::cos(r), 0, 0, 0, 1);
    // Roll acts on the camera ray first, then pitch, then yaw; another order would give a
    // different view once two angles are set.
    return yaw * pitch * roll;
}

cv::Vec3d EquirectRenderer::direction(double longitude, double latitude)
{
    return {std::cos(latitude) * std::sin(longitude), -std::sin(latitude),
            std::cos(latitude) * std::cos(longitude)};
}

cv::Point2d EquirectRenderer::equirectPixel(const cv::Vec3d &ray, cv::Size equirectSize)
{
    const double longitude = std::atan2(ray[0], ray[2]);
    const double latitude = std::atan2(-ray[1], std::hypot(ray[0], ray[2]));
    // The -0.5 puts pixel centres at integers: in a 4000x2000 equirect, longitude 0 and latitude 0
    // land on (1999.5, 999.5).
    return {(longitude + kPi) / (2 * kPi) * equirectSize.width - 0.5,
            (0.5 * kPi - latitude) / kPi * equirectSize.height - 0.5};
}

// The equirect reduced to about twice the detail the view can show: sampling a
// far finer source would alias, and a smaller one is quicker to remap.
cv::Mat EquirectRenderer::sampledFor(double pixelsPerRadian) const
{
    const double have = panorama.cols / (2 * kPi);
    if (have <= 2 * pixelsPerRadian)
        return panorama;
    // Rounding half the width up and doubling it keeps the 2:1 shape exact. With a focal length of
    // 554.26 and 2 samples per side, a 16000-pixel-wide source shrinks to 13930x6965.
    const int width = 2 * static_cast<int>(std::ceil(2 * pixelsPerRadian * kPi));
    cv::Mat reduced;
    cv::resize(panorama, reduced, cv::Size(width, width / 2), 0, 0, cv::INTER_AREA);
    return reduced;
}

cv::Mat EquirectRenderer::render(const ViewPose &pose, const RenderCamera &setCamera,
                                 uint64_t seed) const
{
    if (!isValid())
        return {};
    const RenderCamera camera = pose.portrait ? setCamera.turned() : setCamera;
    const int ss = std::max(1, camera.supersampling);
    const cv::Mat source = sampledFor(camera.focal() * ss);
    const cv::Size fine(camera.size.width * ss, camera.size.height * ss);
    const double f = camera.focal();
    const cv::Point2d c = camera.principalPoint();
    const cv::Matx33d R = rotation(pose);

    cv::Mat mapX(fine, CV_32F), mapY(fine, CV_32F);
    for (int row = 0; row < fine.height; ++row) {
        auto *mx = mapX.ptr<float>(row);
        auto *my = mapY.ptr<float>(row);
        // Each fine sample sits at its place inside the output pixel it feeds.
        const double v = (row + 0.5) / ss - 0.5;
        for (int col = 0; col < fine.width; ++col) {
            // With ss = 2, columns 0 and 1 sit at -0.25 and 0.25, so their average is centred on
            // output pixel 0.
            const double u = (col + 0.5) / ss - 0.5;
            const cv::Point2d ideal = camera.lens.undistort({(u - c.x) / f, (v - c.y) / f});
            const cv::Point2d at =
                equirectPixel(R * cv::Vec3d(ideal.x, ideal.y, 1.0), source.size());
            mx[col] = static_cast<float>(at.x);
            // Rows are clamped so that the wrap below only ever joins the two sides.
            my[col] = static_cast<float>(std::clamp(at.y, 0.0, source.rows - 1.0));
        }
    }
    cv::Mat sampled;
    cv::remap(source, sampled, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_WRAP);
    cv::Mat view;
    if (ss > 1)
        cv::resize(sampled, view, camera.size, 0, 0, cv::INTER_AREA);
    else
        view = sampled;
    // Runs after the reduction, so that averaging the samples does not weaken the noise.
    addPhotometry(view, pose, camera, seed);
    return view;
}

// Exposure gain, white balance, a smooth fall-off towards the corners and sensor
// noise, applied in 8-bit values as a camera's processed JPEG would show them.
void EquirectRenderer::addPhotometry(cv::Mat &view, const ViewPose &pose,
                                     const RenderCamera &camera, uint64_t seed) const
{
    cv::Mat light(view.size(), CV_32F);
    const cv::Point2d c = camera.principalPoint();
    // Squared distance from the principal point to pixel (0, 0), where the whole fall-off applies:
    // vignetting 0.3 leaves 0.7 of the light there and 0.925 halfway out.
    const double corner2 = c.x * c.x + c.y * c.y;
    for (int row = 0; row < light.rows; ++row) {
        auto *l = light.ptr<float>(row);
        for (int col = 0; col < light.cols; ++col) {
            const double dx = col - c.x, dy = row - c.y;
            l[col] = static_cast<float>(pose.gain *
                                        (1.0 - camera.vignetting * (dx * dx + dy * dy) / corner2));
        }
    }
    cv::Mat values;
    view.convertTo(values, CV_32FC3);
    cv::Mat light3;
    cv::merge(std::vector<cv::Mat>{light * pose.balance[0], light * pose.balance[1],
                                   light * pose.balance[2]},
              light3);
    cv::multiply(values, light3, values);
    if (camera.noiseSigma > 0) {
        cv::Mat noise(values.size(), CV_32FC3);
        cv::RNG rng(seed);
        rng.fill(noise, cv::RNG::NORMAL, 0.0, camera.noiseSigma);
        values += noise;
    }
    // Values stay in float until here, so noise can pull an overexposed one back down; the
    // conversion then rounds and clamps to 0..255.
    values.convertTo(view, CV_8UC3);
}
