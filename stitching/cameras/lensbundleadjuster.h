#ifndef LUMIVANE_LENSBUNDLEADJUSTER_H
#define LUMIVANE_LENSBUNDLEADJUSTER_H

#include "stitching/model/lensmodel.h"

#include <opencv2/stitching/detail/camera.hpp>
#include <opencv2/stitching/detail/matchers.hpp>

#include <functional>
#include <limits>
#include <vector>

// A bundle adjustment that, unlike the library's, knows that lenses bend straight
// lines: it refines every photo's rotation together with the focal length and the
// radial distortion (k1, k2) of the lens that took it, from the inlier matches
// between photos, with a robust loss so that a few wrong matches cannot pull the
// panorama apart. It starts from the library's cameras (rotation about the lens
// centre, principal point at the image centre) and keeps their units: features,
// focal lengths and principal points at the same scale.
//
// Every match becomes a direction in the world seen by the two photos; the
// solver moves the directions, rotations and lenses until each is seen where it
// was found. Photos in one lens group share focal length and distortion (one
// camera for all by default).
class LensBundleAdjuster
{
public:
    struct Report
    {
        bool ok = false;
        int observations = 0;
        double rmsBefore = 0; // pixels, library cameras and no distortion
        double rmsAfter = 0;
        int iterations = 0;
        bool wandered = false; // given up: a coefficient passed the limit below
    };

    // groups[i]: the lens of photo i, numbered from 0; empty means one lens.
    void setLensGroups(std::vector<int> groups) { lensGroups = std::move(groups); }
    // Residuals beyond this many pixels count less and less (Cauchy).
    void setLossPixels(double pixels) { lossPixels = pixels; }
    // Pairs the matcher trusted less are not used, as in the library's adjusters.
    void setConfidenceThreshold(double threshold) { confidenceThreshold = threshold; }
    // At most this many matches of one pair take part, spread over the list.
    void setMaxMatchesPerPair(int count) { maxMatchesPerPair = count; }
    // Gives up as soon as k1 or k2 passes this size. Where the matches do not pin
    // the lens down (narrow views, where even a strong lens moves the corners by
    // a few pixels) the solver slides along k1/k2 for dozens of iterations to a
    // lens no camera has; stopping it early saves that time when no such result
    // would be kept anyway.
    void setCoefficientLimit(double limit) { coefficientLimit = limit; }
    // Start the distortion here instead of at none (for example from an earlier run).
    void setInitialLens(const LensModel &lens) { initialLens = lens; }

    // Asked between iterations; once it says true the adjustment gives up (ok false).
    void setStopCheck(std::function<bool()> check) { stopCheck = std::move(check); }

    // cameras and matches as the library's estimator and matcher leave them, for
    // the photos of one connected panorama. On success cameras hold the refined
    // rotations and focal lengths and lenses the distortion of each group.
    Report adjust(const std::vector<cv::detail::ImageFeatures> &features,
                  const std::vector<cv::detail::MatchesInfo> &matches,
                  std::vector<cv::detail::CameraParams> &cameras,
                  std::vector<LensModel> &lenses) const;

    // The lens group of each photo: the given one, or 0 for all.
    std::vector<int> groupsFor(size_t photos) const;

private:
    std::vector<int> lensGroups;
    double lossPixels = 2.0;
    double confidenceThreshold = 1.0;
    int maxMatchesPerPair = 400;
    double coefficientLimit = std::numeric_limits<double>::infinity();
    LensModel initialLens;
    std::function<bool()> stopCheck;
};

#endif // LUMIVANE_LENSBUNDLEADJUSTER_H
