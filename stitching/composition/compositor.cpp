#include "stitching/composition/compositor.h"

#include "stitching/composition/exposuregains.h"
#include "stitching/composition/seamsearch.h"
#include "stitching/model/lenswarp.h"
#include "stitching/stitchprogress.h"
#include "stitching/workmeter.h"

#include <QElapsedTimer>

#include <opencv2/imgproc.hpp>
#include <opencv2/stitching/detail/exposure_compensate.hpp>

#include <algorithm>
#include <chrono>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <utility>

namespace {

constexpr int kBlendBands = 5;
constexpr int kGainBlock = 32;

// What each step of blending costs per pixel, relative to warping one pixel, as
// measured on boat: clearing the panorama's pyramid; the warp (maps, lens, remap of
// photo and mask) over the warped rectangle; evening out the exposure and the
// 16-bit copy; the seam mask; the bands over the photo's rectangle in the pyramid;
// summing them in; and the final blend over the whole pyramid. The progress bar
// moves by this work, not by photos: on makerspace the two photos across the
// 360-degree wrap are half of it. Fresh memory makes the first steps slower than the
// rest and the machine's other work slows any step, so the costs are only a guide;
// the bar's estimates of steps under way follow the pace the stage really has.
constexpr double kSetupCost = 0.9;
constexpr double kWarpCost = 1.0;
constexpr double kGainCost = 0.07;
constexpr double kMaskCost = 0.005;
constexpr double kBandCost = 0.55;
constexpr double kSumCost = 0.08;
constexpr double kFinalCost = 0.6;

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
constexpr std::chrono::milliseconds kTick(25);

double pixels(cv::Size size)
{
    return double(size.width) * double(size.height);
}

} // namespace

// The seam masks and the exposure gains both come from the photos warped at the
// small seam scale; composition scales them up to each photo's full warp.
struct Compositor::SeamData
{
    std::vector<cv::Mat> gains; // per photo, one per block
    std::vector<cv::UMat> masks;
    // What warping took per unit of work at the seam scale: blending's first guess
    // of its pace, before any of its own steps has finished.
    double secondsPerUnit = 0;
};

Compositor::Compositor(cv::Ptr<cv::WarperCreator> surface, double seamScale)
    : surface(std::move(surface)), seamScale(seamScale), workers(defaultWorkers())
{}

void Compositor::compose(std::vector<cv::Mat> &photos, const Alignment &alignment, cv::Mat &pano,
                         cv::Mat &mask, StitchProgress &progress) const
{
    SeamData seams = findSeams(photos, alignment, progress);
    blend(photos, alignment, seams, pano, mask, progress);
}

Compositor::SeamData Compositor::findSeams(const std::vector<cv::Mat> &photos,
                                           const Alignment &alignment,
                                           StitchProgress &progress) const
{
    const size_t n = alignment.cameras.size();
    const double aspect = seamScale / alignment.workScale;
    cv::Ptr<cv::detail::RotationWarper> warper =
        surface->create(static_cast<float>(alignment.panoramaFocal * aspect));
    std::vector<cv::Point> corners(n);
    std::vector<cv::UMat> warped(n);
    SeamData seams;
    seams.masks.resize(n);
    QElapsedTimer warping;
    warping.start();
    double warpedPixels = 0;
    for (size_t i = 0; i < n; ++i) {
        progress.checkpoint();
        cv::UMat small;
        cv::resize(photos[size_t(alignment.indices[i])], small, cv::Size(), seamScale, seamScale,
                   cv::INTER_LINEAR_EXACT);
        const cv::Mat K = LensWarp::scaledK(alignment.cameras[i], aspect);
        const cv::Mat &R = alignment.cameras[i].R;
        corners[i] =
            LensWarp::warpWithMask(*warper, small, K, R, alignment.lens(i), cv::INTER_LINEAR,
                                   cv::BORDER_REFLECT, warped[i], seams.masks[i]);
        warpedPixels += pixels(warped[i].size());
    }
    if (warpedPixels > 0)
        seams.secondsPerUnit = double(warping.nsecsElapsed()) / 1e9 / (kWarpCost * warpedPixels);

    cv::Ptr<cv::detail::ExposureCompensator> exposure =
        cv::makePtr<cv::detail::BlocksGainCompensator>(kGainBlock, kGainBlock);
    exposure->feed(corners, warped, seams.masks);
    exposure->getMatGains(seams.gains);
    std::vector<cv::UMat> warpedFloat(n);
    for (size_t i = 0; i < n; ++i) {
        ExposureGains::apply(seams.gains[i], warped[i]);
        warped[i].convertTo(warpedFloat[i], CV_32F);
        warped[i].release();
    }
    SeamSearch().find(warpedFloat, corners, seams.masks, progress);
    return seams;
}

int Compositor::defaultWorkers()
{
    // Each worker holds one photo's bands while it builds them: more than a few
    // would trade memory for little time.
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

void Compositor::setWorkers(int count)
{
    workers = std::max(1, count);
}

// One photo warped at full size, its exposure evened out and its seam mask applied,
// turned into bands. Runs on a worker thread: it owns its warper, and touches only
// this photo and its seam mask; the photo is let go once warped. A cancel stops it
// between steps (the exception reaches the summing loop through the future), so
// Cancel never waits for a whole photo. Warping and the exposure gains take the
// most memory per pixel of all the steps (the warp maps, then the warped photo
// beside its 16-bit copy), so one worker at a time does them, under warping, while
// the others build bands: two photos at that peak at once would cost more memory
// than a second worker saves time.
PyramidBlender::Contribution Compositor::contribution(cv::Mat &photo, const Alignment &alignment,
                                                      size_t i, const cv::Rect &roi,
                                                      const PhotoSteps &steps, SeamData &seams,
                                                      const PyramidBlender &blender,
                                                      std::mutex &warping, WorkMeter &meter,
                                                      const StitchProgress &progress) const
{
    const double aspect = 1.0 / alignment.workScale;
    cv::Ptr<cv::detail::RotationWarper> warper =
        surface->create(static_cast<float>(alignment.panoramaFocal * aspect));
    const cv::Mat K = LensWarp::scaledK(alignment.cameras[i], aspect);
    const cv::Mat &R = alignment.cameras[i].R;
    cv::UMat warpedMask, warped16;
    {
        const std::lock_guard<std::mutex> lock(warping);
        progress.checkpoint();
        WorkMeter::Step step = meter.start(steps.warp, kWarpStep);
        cv::UMat warped;
        LensWarp::warpWithMask(*warper, photo, K, R, alignment.lens(i), cv::INTER_LINEAR,
                               cv::BORDER_REFLECT, warped, warpedMask, [&](double done) {
                                   progress.checkpoint();
                                   meter.advance(step, done);
                               });
        photo.release(); // no other worker touches this photo
        meter.finish(step);
        progress.checkpoint();
        step = meter.start(steps.gains, kGainStep);
        ExposureGains::apply(seams.gains[i], warped);
        warped.convertTo(warped16, CV_16S);
        meter.finish(step);
    }
    progress.checkpoint();

    // The seam was cut at a small scale: widen it by a pixel there, then keep only
    // what the photo really covers at full size.
    {
        const WorkMeter::Step step = meter.start(steps.mask, kMaskStep);
        cv::UMat dilated, seamMask;
        cv::dilate(seams.masks[i], dilated, cv::Mat());
        seams.masks[i].release();
        cv::resize(dilated, seamMask, warpedMask.size(), 0, 0, cv::INTER_LINEAR_EXACT);
        cv::bitwise_and(seamMask, warpedMask, warpedMask);
        meter.finish(step);
    }
    progress.checkpoint();
    const WorkMeter::Step step = meter.start(steps.bands, kBandStep);
    PyramidBlender::Contribution built =
        blender.build(std::move(warped16), std::move(warpedMask), roi.tl(), [&](double done) {
            progress.checkpoint();
            meter.advance(step, done);
        });
    meter.finish(step);
    return built;
}

// The work of every step of blending, in units of warping one pixel.
Compositor::Plan Compositor::plan(const PyramidBlender &blender,
                                  const std::vector<cv::Rect> &rois) const
{
    Plan plan;
    const double pyramid = pixels(blender.pyramidSize());
    plan.setup = kSetupCost * pyramid;
    plan.final = kFinalCost * pyramid;
    plan.total = plan.setup + plan.final;
    for (const cv::Rect &roi : rois) {
        const double area = pixels(roi.size());
        const double padded = pixels(blender.paddedArea(roi.tl(), roi.size()).size());
        PhotoSteps steps;
        steps.warp = kWarpCost * area;
        steps.gains = kGainCost * area;
        steps.mask = kMaskCost * area;
        steps.bands = kBandCost * padded;
        steps.sum = kSumCost * padded;
        plan.total += steps.warp + steps.gains + steps.mask + steps.bands + steps.sum;
        plan.photos.push_back(steps);
    }
    return plan;
}

// Photos are built into bands on the workers and summed in input order as each one
// is ready, so the panorama is the same whatever the number of workers.
void Compositor::blend(std::vector<cv::Mat> &photos, const Alignment &alignment, SeamData &seams,
                       cv::Mat &pano, cv::Mat &mask, StitchProgress &progress) const
{
    const size_t n = alignment.cameras.size();
    const double aspect = 1.0 / alignment.workScale;
    cv::Ptr<cv::detail::RotationWarper> warper =
        surface->create(static_cast<float>(alignment.panoramaFocal * aspect));
    std::vector<cv::Rect> rois(n);
    std::vector<cv::Point> corners(n);
    std::vector<cv::Size> sizes(n);
    for (size_t i = 0; i < n; ++i) {
        rois[i] = LensWarp::warpRoi(*warper, photos[size_t(alignment.indices[i])].size(),
                                    LensWarp::scaledK(alignment.cameras[i], aspect),
                                    alignment.cameras[i].R, alignment.lens(i));
        corners[i] = rois[i].tl();
        sizes[i] = rois[i].size();
    }

    progress.begin(StitchProgress::Stage::Blending, static_cast<int>(n));
    PyramidBlender blender(kBlendBands);
    blender.layout(corners, sizes);
    const Plan steps = plan(blender, rois);
    WorkMeter meter(progress);
    meter.setPriorRate(kWarpStep, seams.secondsPerUnit);
    meter.setTotal(steps.total);
    meter.tickEvery(kTick);
    std::mutex warping;
    const auto build = [&](size_t i) {
        return contribution(photos[size_t(alignment.indices[i])], alignment, i, rois[i],
                            steps.photos[i], seams, blender, warping, meter, progress);
    };
    // Declared last: on a cancel its futures wait for their workers before anything
    // the workers use goes away.
    std::deque<std::future<PyramidBlender::Contribution>> running;
    size_t next = 0;
    const auto launch = [&] { running.push_back(std::async(std::launch::async, build, next++)); };
    {
        const WorkMeter::Step step = meter.start(steps.setup, kSetupStep);
        blender.clear([&](double done) {
            progress.checkpoint();
            meter.advance(step, done);
        });
        meter.finish(step);
    }
    while (next < n && running.size() < size_t(workers))
        launch();
    for (size_t i = 0; i < n; ++i) {
        progress.checkpoint();
        {
            const PyramidBlender::Contribution built = running.front().get();
            const WorkMeter::Step step = meter.start(steps.photos[i].sum, kSumStep);
            blender.add(built);
            meter.finish(step);
        }
        running.pop_front();
        if (next < n)
            launch();
        progress.step();
    }
    progress.checkpoint();
    cv::Mat result;
    const WorkMeter::Step step = meter.start(steps.final, kFinalStep);
    blender.blend(result, mask, [&](double done) {
        progress.checkpoint();
        meter.advance(step, done);
    });
    result.convertTo(pano, CV_8U);
    meter.finish(step);
}
