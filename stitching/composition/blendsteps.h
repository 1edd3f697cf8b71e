#ifndef LUMIVANE_BLENDSTEPS_H
#define LUMIVANE_BLENDSTEPS_H

#include <opencv2/core.hpp>

#include <chrono>

// The steps of blending as the compositor counts them for the progress bar, shared
// by the blend of the whole panorama and the blend by tiles.
namespace BlendSteps {

inline constexpr int kBlendBands = 5;
inline constexpr int kGainBlock = 32;

// What each step of blending costs per pixel, relative to warping one pixel, as
// measured on boat: clearing the panorama's pyramid; the warp (maps, lens, remap of
// photo and mask) over the warped rectangle; evening out the exposure and the
// 16-bit copy; the seam mask; the bands over the photo's rectangle in the pyramid;
// summing them in; and the final blend over the whole pyramid. The progress bar
// moves by this work, not by photos. Fresh memory makes the first steps slower than
// the rest and the machine's other work slows any step, so the costs are only a guide;
// the bar's estimates of steps under way follow the pace the stage really has.
inline constexpr double kSetupCost = 0.9;
inline constexpr double kWarpCost = 1.0;
inline constexpr double kGainCost = 0.07;
inline constexpr double kMaskCost = 0.005;
inline constexpr double kBandCost = 0.55;
inline constexpr double kSumCost = 0.08;
inline constexpr double kFinalCost = 0.6;

// The kinds of step, each with a pace of its own in the bar's estimates.
enum StepKind
{
    kSetupStep,
    kWarpStep,
    kGainStep,
    kMaskStep,
    kBandStep,
    kSumStep,
    kFinalStep
};

// How often the bar is moved by an estimate of the steps under way.
inline constexpr std::chrono::milliseconds kTick(25);

inline double pixels(cv::Size size)
{
    return double(size.width) * double(size.height);
}

} // namespace BlendSteps

#endif // LUMIVANE_BLENDSTEPS_H
