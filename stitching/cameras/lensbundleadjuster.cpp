/*
 * Refines the cameras and lenses of a set of matched photos together by nonlinear least squares
 * with Ceres. collect() turns inlier matches into pixel observations, two for each shared world
 * direction, and adjust() starts the rotations, lens blocks and directions from the cameras it is
 * given. Each observation becomes one Reprojection residual over those three blocks, which the
 * solver changes in place while Watch looks on between iterations. Only a usable solution is
 * copied back to the caller's cameras and lenses; every earlier return leaves both as they were
 * and ok false.
 */
#include "stitching/cameras/lensbundleadjuster.h"

#include <opencv2/calib3d.hpp>

#include <algorithm>
#include <array>
#include <ceres/ceres.h>
#include <ceres/rotation.h>
#include <ceres/sphere_manifold.h>
#include <cmath>
#include <memory>

namespace {

// Lens parameters of one group, in this order.
enum LensParameter
{
    // These values index the lens blocks, and LensParameters, being last, is their size (3), both
    // for the arrays and for the cost function's template. A new parameter must go before it.
    Focal,
    K1,
    K2,
    LensParameters
};

// Where a world direction is seen in one photo: rotated into the camera (the
// rotation is camera to world, so its inverse), projected, then bent by the lens.
struct Reprojection
{
    // The pixel where the feature was found and the principal point, both in pixels at the
    // features' scale. They are constants of the residual, so the solver never moves the principal
    // point.
    double u, v, cx, cy;

    template <typename T>
    bool operator()(const T *rotation, const T *lens, const T *point, T *residual) const
    {
        // Negating an axis-angle vector reverses the turn, which gives world to camera without
        // building a matrix.
        const T inverse[3] = {-rotation[0], -rotation[1], -rotation[2]};
        T p[3];
        ceres::AngleAxisRotatePoint(inverse, point, p);
        // A direction beside or behind the camera has no projection, and dividing by its depth
        // would blow up or mirror it. Returning false tells Ceres that the evaluation failed, so
        // it does not take a step that leads there.
        if (p[2] <= T(1e-6))
            return false;
        const T x = p[0] / p[2];
        const T y = p[1] / p[2];
        const T r2 = x * x + y * y;
        // With x = 0.5, y = 0, k1 = -0.1 and k2 = 0, r2 is 0.25 and the factor 0.975; a focal
        // length of 1000 then puts the point 487.5 pixels from the principal point instead of 500.
        const T factor = T(1) + r2 * (lens[K1] + r2 * lens[K2]);
        residual[0] = lens[Focal] * x * factor + T(cx) - T(u);
        residual[1] = lens[Focal] * y * factor + T(cy) - T(v);
        return true;
    }
};

// Between two iterations of the solver: stops it when the stitch is cancelled,
// and gives up when the lens it is heading for has left the limit. The lens
// blocks are the solver's current state (updated every iteration).
class Watch : public ceres::IterationCallback
{
public:
    Watch(const std::function<bool()> &stopCheck,
          const std::vector<std::array<double, LensParameters>> &lenses, double limit)
        : stopCheck(stopCheck), lenses(lenses), limit(limit)
    {}

    ceres::CallbackReturnType operator()(const ceres::IterationSummary &) override
    {
        // The cancel is asked first, so a cancelled run is not reported as wandered.
        if (stopCheck && stopCheck())
            return ceres::SOLVER_ABORT;
        // Written as a negated "within the limit" so that a NaN coefficient, which fails every
        // comparison, also counts as having left it.
        for (const auto &lens : lenses)
            if (!(std::abs(lens[K1]) <= limit && std::abs(lens[K2]) <= limit)) {
                wandered = true;
                return ceres::SOLVER_ABORT;
            }
        return ceres::SOLVER_CONTINUE;
    }

    bool wandered = false;

private:
    // Both are references: the lens blocks have to be seen as they change, and they and the stop
    // check must outlive this object.
    const std::function<bool()> &stopCheck;
    const std::vector<std::array<double, LensParameters>> &lenses;
    double limit;
};

// One sighting: photo indexes the cameras, point indexes the shared directions, and pixel is at
// the features' scale.
struct Observation
{
    int photo;
    int point;
    cv::Point2d pixel;
};

// The unit world direction of a pixel: to the plane at depth 1, the lens bend taken out, then
// turned by the camera-to-world rotation. With focal length 1000 and no distortion, a pixel 500 to
// the right of the principal point gives (0.5, 0, 1), normalised to about (0.447, 0, 0.894).
cv::Vec3d rayOf(const cv::detail::CameraParams &camera, const LensModel &lens,
                const cv::Point2d &pixel)
{
    const cv::Point2d ideal = lens.undistort(
        {(pixel.x - camera.ppx) / camera.focal, (pixel.y - camera.ppy) / camera.focal});
    cv::Matx33d R;
    camera.R.convertTo(R, CV_64F);
    const cv::Vec3d ray = R * cv::Vec3d(ideal.x, ideal.y, 1.0);
    return ray / cv::norm(ray);
}

// The library's matcher zeroes the confidence of pairs that overlap so much that
// it calls them too close (more than about 240 inliers); for the geometry they
// are the best pairs there are.
bool usable(const cv::detail::MatchesInfo &info, double threshold)
{
    // Comes before the confidence test, since a threshold of 0 would otherwise let in pairs for
    // which no homography was found.
    if (info.H.empty())
        return false;
    return info.confidence >= threshold || (info.confidence == 0 && info.num_inliers > 240);
}

// Every inlier match of every trusted pair, thinned evenly to the per-pair limit,
// as one world direction seen twice.
void collect(const std::vector<cv::detail::ImageFeatures> &features,
             const std::vector<cv::detail::MatchesInfo> &matches,
             const std::vector<cv::detail::CameraParams> &cameras, const LensModel &lens,
             double threshold, int perPair, std::vector<Observation> &observations,
             std::vector<cv::Vec3d> &points)
{
    const int n = static_cast<int>(cameras.size());
    for (const cv::detail::MatchesInfo &info : matches) {
        const int i = info.src_img_idx, j = info.dst_img_idx;
        // The matcher lists a pair in both directions, so taking only i < j counts each match once
        // and also drops a photo paired with itself.
        if (i < 0 || j < 0 || i >= j || j >= n || !usable(info, threshold))
            continue;
        std::vector<const cv::DMatch *> inliers;
        for (size_t k = 0; k < info.matches.size(); ++k)
            if (k < info.inliers_mask.size() && info.inliers_mask[k])
                inliers.push_back(&info.matches[k]);
        // A fractional step spreads the picks over the whole list: 1000 inliers with a limit of
        // 400 give a step of 2.5 and the indices 0, 2, 5, 7, 10 and so on. With fewer inliers than
        // the limit the step is 1 and all are taken.
        const double step = std::max(1.0, double(inliers.size()) / std::max(1, perPair));
        for (double k = 0; k < double(inliers.size()); k += step) {
            const cv::DMatch &m = *inliers[static_cast<size_t>(k)];
            const cv::Point2d a = features[size_t(i)].keypoints[size_t(m.queryIdx)].pt;
            const cv::Point2d b = features[size_t(j)].keypoints[size_t(m.trainIdx)].pt;
            // The sum of two unit rays points midway between them, a fair start for a direction
            // that the two photos do not yet agree on.
            const cv::Vec3d ray =
                rayOf(cameras[size_t(i)], lens, a) + rayOf(cameras[size_t(j)], lens, b);
            const int point = static_cast<int>(points.size());
            points.push_back(ray / cv::norm(ray));
            observations.push_back({i, point, a});
            observations.push_back({j, point, b});
        }
    }
}

double rms(ceres::Problem &problem)
{
    // The loss is left out so that the figure is in true pixels, with wrong matches at full
    // weight.
    ceres::Problem::EvaluateOptions options;
    options.apply_loss_function = false;
    std::vector<double> residuals;
    problem.Evaluate(options, nullptr, &residuals, nullptr, nullptr);
    if (residuals.empty())
        return 0;
    double sum = 0;
    for (double r : residuals)
        sum += r * r;
    // Each observation has two residuals, so the factor 2 makes this a distance per observation: a
    // single one off by 3 and 4 pixels gives 5.
    return std::sqrt(2.0 * sum / double(residuals.size()));
}

// Takes its own copy to sort. For an even count it is the upper of the middle two, and for none 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

} // namespace

std::vector<int> LensBundleAdjuster::groupsFor(size_t photos) const
{
    // A list of any other length is ignored as a whole, so the result has one entry for every
    // photo.
    if (lensGroups.size() == photos)
        return lensGroups;
    return std::vector<int>(photos, 0);
}

LensBundleAdjuster::Report
LensBundleAdjuster::adjust(const std::vector<cv::detail::ImageFeatures> &features,
                           const std::vector<cv::detail::MatchesInfo> &matches,
                           std::vector<cv::detail::CameraParams> &cameras,
                           std::vector<LensModel> &lenses) const
{
    Report report;
    const size_t n = cameras.size();
    if (n < 2 || features.size() != n)
        return report;
    const std::vector<int> groups = groupsFor(n);
    // Numbers may have gaps: groups 0, 2, 2 make three blocks, and the unused one keeps the
    // initial distortion.
    const int groupCount = *std::max_element(groups.begin(), groups.end()) + 1;

    std::vector<Observation> observations;
    std::vector<cv::Vec3d> points;
    collect(features, matches, cameras, initialLens, confidenceThreshold, maxMatchesPerPair,
            observations, points);
    report.observations = static_cast<int>(observations.size());
    // Each match gives two observations, so this asks for at least ten matches.
    if (observations.size() < 20)
        return report;

    std::vector<cv::Vec3d> rotations(n);
    for (size_t c = 0; c < n; ++c) {
        cv::Mat R;
        cameras[c].R.convertTo(R, CV_64F);
        cv::Rodrigues(R, rotations[c]);
    }
    std::vector<std::vector<double>> focals(static_cast<size_t>(groupCount));
    for (size_t c = 0; c < n; ++c)
        focals[size_t(groups[c])].push_back(cameras[c].focal);
    std::vector<std::array<double, LensParameters>> lensBlocks(static_cast<size_t>(groupCount));
    for (size_t g = 0; g < lensBlocks.size(); ++g)
        lensBlocks[g] = {median(focals[g]), initialLens.k1, initialLens.k2};

    // The problem keeps raw pointers into rotations, lensBlocks and points, so none of these may
    // be resized from here on. It owns the cost and loss objects handed to it.
    ceres::Problem problem;
    for (const Observation &o : observations) {
        const cv::detail::CameraParams &camera = cameras[size_t(o.photo)];
        // The sizes are the residual's 2, then rotation, lens and direction, in the order of the
        // blocks passed below and of the functor's arguments.
        auto *cost = new ceres::AutoDiffCostFunction<Reprojection, 2, 3, LensParameters, 3>(
            new Reprojection{o.pixel.x, o.pixel.y, camera.ppx, camera.ppy});
        problem.AddResidualBlock(
            cost, new ceres::CauchyLoss(lossPixels), rotations[size_t(o.photo)].val,
            lensBlocks[size_t(groups[size_t(o.photo)])].data(), points[size_t(o.point)].val);
    }
    // The length of a direction cancels in the projection, so it is held at 1 and only the two
    // real degrees of freedom are solved for.
    for (cv::Vec3d &point : points)
        problem.SetManifold(point.val, new ceres::SphereManifold<3>());
    // The panorama as a whole may turn freely; the first photo holds it still.
    problem.SetParameterBlockConstant(rotations.front().val);
    // A group without observations has no block in the problem, and Ceres does not accept a bound
    // on an unknown one. The bound keeps the focal length from collapsing or changing sign: a
    // start of 1000 cannot fall below 200.
    for (auto &block : lensBlocks)
        if (problem.HasParameterBlock(block.data()))
            problem.SetParameterLowerBound(block.data(), Focal, 0.2 * block[Focal]);
    report.rmsBefore = rms(problem);

    ceres::Solver::Options options;
    // Schur elimination removes the many match directions first, leaving a system in rotations and
    // lenses only, which is small enough to store densely for few photos.
    options.linear_solver_type = n <= 60 ? ceres::DENSE_SCHUR : ceres::SPARSE_SCHUR;
    options.max_num_iterations = 60;
    // One thread: the same photos always give the same cameras, to the last bit.
    options.num_threads = 1;
    options.function_tolerance = 1e-7;
    // Without this Ceres writes the blocks back only at the end, and Watch would keep testing the
    // starting lens.
    options.update_state_every_iteration = true;
    Watch watch(stopCheck, lensBlocks, coefficientLimit);
    options.callbacks.push_back(&watch);
    ceres::Solver::Summary summary;
    ceres::Solve(options, &problem, &summary);
    report.iterations = static_cast<int>(summary.iterations.size());
    report.wandered = watch.wandered;
    // An abort from Watch ends here, while running out of iterations still counts as usable.
    if (!summary.IsSolutionUsable())
        return report;
    report.rmsAfter = rms(problem);

    lenses.assign(size_t(groupCount), LensModel());
    for (size_t g = 0; g < lensBlocks.size(); ++g)
        lenses[g] = LensModel(lensBlocks[g][K1], lensBlocks[g][K2]);
    for (size_t c = 0; c < n; ++c) {
        cv::Mat R;
        cv::Rodrigues(rotations[c], R);
        // The stitching library expects rotations as CV_32F.
        R.convertTo(cameras[c].R, CV_32F);
        cameras[c].focal = lensBlocks[size_t(groups[c])][Focal];
        cameras[c].aspect = 1.0;
    }
    report.ok = true;
    return report;
}
