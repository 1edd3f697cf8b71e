#include "stitching/composition/compositor.h"

#include "stitching/composition/blendsteps.h"
#include "stitching/composition/exposuregains.h"
#include "stitching/composition/seamsearch.h"
#include "stitching/model/lenswarp.h"
#include "stitching/model/surfacewarp.h"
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

using namespace BlendSteps;

} // namespace

SurfaceWarp::Camera Compositor::cameraOf(const Alignment &alignment, size_t i, cv::Size size,
                                         double aspect)
{
    return {size, LensWarp::scaledK(alignment.cameras[i], aspect), alignment.cameras[i].R,
            alignment.lens(i)};
}

namespace {

// The size cv::resize gives a photo scaled by the factor.
cv::Size scaledSize(cv::Size size, double factor)
{
    return {cv::saturate_cast<int>(size.width * factor),
            cv::saturate_cast<int>(size.height * factor)};
}

// A piece's rectangle at the seams' scale: its edges scaled, but those it shares
// with the whole photo's rectangle taken from the whole rectangle at that scale, so
// that a photo in one piece is seamed exactly as it always was.
cv::Rect seamRectOf(const cv::Rect &piece, const cv::Rect &whole, const cv::Rect &seamWhole,
                    double ratio)
{
    const auto edge = [ratio](int full, int wholeFull, int wholeSeam, bool low) {
        if (full == wholeFull)
            return wholeSeam;
        return low ? int(std::floor(full * ratio)) : int(std::ceil(full * ratio));
    };
    const cv::Point tl(edge(piece.x, whole.x, seamWhole.x, true),
                       edge(piece.y, whole.y, seamWhole.y, true));
    const cv::Point br(edge(piece.br().x, whole.br().x, seamWhole.br().x, false),
                       edge(piece.br().y, whole.br().y, seamWhole.br().y, false));
    return cv::Rect(tl, br) & seamWhole;
}

} // namespace

Compositor::Compositor(const QString &surface, double seamScale)
    : surface(surface), seamScale(seamScale), workers(defaultWorkers())
{}

void Compositor::compose(std::vector<cv::Mat> &photos, const Alignment &alignment, cv::Mat &pano,
                         cv::Mat &mask, StitchProgress &progress) const
{
    const Layout pieces = layout(photos, alignment);
    SeamData seams = findSeams(photos, alignment, pieces, progress);
    blend(photos, alignment, pieces, seams, pano, mask, progress);
}

Compositor::Layout Compositor::layout(const std::vector<cv::Mat> &photos,
                                      const Alignment &alignment) const
{
    const double aspect = 1.0 / alignment.workScale;
    const SurfaceWarp full(surface, float(alignment.panoramaFocal * aspect));
    const SurfaceWarp small(surface, float(alignment.panoramaFocal * aspect * seamScale));
    Layout result;
    for (size_t i = 0; i < alignment.cameras.size(); ++i) {
        const cv::Size size = photos[size_t(alignment.indices[i])].size();
        const SurfaceWarp::Camera camera = cameraOf(alignment, i, size, aspect);
        const cv::Rect whole = full.roi(camera);
        const std::vector<cv::Rect> rects =
            splitAtTheBack ? full.pieces(camera) : std::vector<cv::Rect>{whole};
        const cv::Rect seamWhole =
            small.roi(cameraOf(alignment, i, scaledSize(size, seamScale), aspect * seamScale));
        for (const cv::Rect &rect : rects)
            result.pieces.push_back({i, rect, seamRectOf(rect, whole, seamWhole, seamScale)});
        result.wholes.push_back(whole);
        result.piecesOf.push_back(int(rects.size()));
    }
    return result;
}

Compositor::SeamData Compositor::findSeams(const std::vector<cv::Mat> &photos,
                                           const Alignment &alignment, const Layout &layout,
                                           StitchProgress &progress) const
{
    const size_t n = layout.pieces.size();
    const double aspect = seamScale / alignment.workScale;
    const SurfaceWarp warp(surface, float(alignment.panoramaFocal * aspect));
    std::vector<cv::Point> corners(n);
    std::vector<cv::UMat> warped(n);
    SeamData seams;
    seams.masks.resize(n);
    QElapsedTimer warping;
    warping.start();
    double warpedPixels = 0;
    cv::Mat small;
    for (size_t p = 0; p < n; ++p) {
        progress.checkpoint();
        const Piece &piece = layout.pieces[p];
        const cv::Mat &photo = photos[size_t(alignment.indices[piece.photo])];
        if (p == 0 || layout.pieces[p - 1].photo != piece.photo)
            cv::resize(photo, small, cv::Size(), seamScale, seamScale, cv::INTER_LINEAR_EXACT);
        warp.warp(cameraOf(alignment, piece.photo, small.size(), aspect), small, piece.seam,
                  cv::INTER_LINEAR, cv::BORDER_REFLECT, warped[p], seams.masks[p]);
        corners[p] = piece.seam.tl();
        warpedPixels += pixels(warped[p].size());
    }
    small.release();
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

// One piece of a photo warped at full size, its exposure evened out and its seam
// mask applied, turned into bands. Runs on a worker thread: it owns its warp, and
// touches only this piece's photo and seam mask; the photo is let go once its last
// piece is warped. A cancel stops it between steps (the exception reaches the
// summing loop through the future), so Cancel never waits for a whole photo.
// Warping and the exposure gains take the most memory per pixel of all the steps
// (the warp maps, then the warped photo beside its 16-bit copy), so one worker at a
// time does them, under warping, while the others build bands: two photos at that
// peak at once would cost more memory than a second worker saves time.
PyramidBlender::Contribution
Compositor::contribution(std::vector<cv::Mat> &photos, const Alignment &alignment, size_t p,
                         const Layout &layout, std::vector<int> &piecesLeft,
                         const PhotoSteps &steps, SeamData &seams, const PyramidBlender &blender,
                         std::mutex &warping, WorkMeter &meter,
                         const StitchProgress &progress) const
{
    const Piece &piece = layout.pieces[p];
    const double aspect = 1.0 / alignment.workScale;
    const SurfaceWarp warp(surface, float(alignment.panoramaFocal * aspect));
    cv::UMat warpedMask, warped16;
    {
        const std::lock_guard<std::mutex> lock(warping);
        progress.checkpoint();
        WorkMeter::Step step = meter.start(steps.warp, kWarpStep);
        cv::Mat &photo = photos[size_t(alignment.indices[piece.photo])];
        cv::UMat warped;
        warp.warp(cameraOf(alignment, piece.photo, photo.size(), aspect), photo, piece.full,
                  cv::INTER_LINEAR, cv::BORDER_REFLECT, warped, warpedMask, [&](double done) {
                      progress.checkpoint();
                      meter.advance(step, done);
                  });
        // Only workers holding warping touch the photo and its count.
        if (--piecesLeft[piece.photo] == 0)
            photo.release();
        meter.finish(step);
        progress.checkpoint();
        step = meter.start(steps.gains, kGainStep);
        evenOut(seams.gains[p], piece, piece.full, warped, warped16);
        meter.finish(step);
    }
    progress.checkpoint();

    // The seam was cut at a small scale: widen it by a pixel there, then keep only
    // what the photo really covers at full size.
    {
        const WorkMeter::Step step = meter.start(steps.mask, kMaskStep);
        cutSeam(seams.masks[p], piece, piece.full, warpedMask);
        seams.masks[p].release();
        meter.finish(step);
    }
    progress.checkpoint();
    const WorkMeter::Step step = meter.start(steps.bands, kBandStep);
    PyramidBlender::Contribution built = blender.build(std::move(warped16), std::move(warpedMask),
                                                       piece.full.tl(), [&](double done) {
                                                           progress.checkpoint();
                                                           meter.advance(step, done);
                                                       });
    meter.finish(step);
    return built;
}

void Compositor::evenOut(const cv::Mat &blockGains, const Piece &piece, const cv::Rect &part,
                         cv::UMat &warped, cv::UMat &warped16)
{
    ExposureGains::apply(blockGains, warped, piece.full.size(), part.tl() - piece.full.tl());
    warped.convertTo(warped16, CV_16S);
}

// The seam was cut at a small scale: widen it by a pixel there, bring it to the
// piece's full size, then keep only what the photo really covers.
void Compositor::cutSeam(const cv::UMat &seamMask, const Piece &piece, const cv::Rect &part,
                         cv::UMat &mask)
{
    cv::UMat dilated, full;
    cv::dilate(seamMask, dilated, cv::Mat());
    cv::resize(dilated, full, piece.full.size(), 0, 0, cv::INTER_LINEAR_EXACT);
    dilated.release();
    cv::bitwise_and(full(part - piece.full.tl()), mask, mask);
}

// The work of every step of blending, in units of warping one pixel.
Compositor::Plan Compositor::plan(const PyramidBlender &blender,
                                  const std::vector<Piece> &pieces) const
{
    Plan plan;
    const double pyramid = pixels(blender.pyramidSize());
    plan.setup = kSetupCost * pyramid;
    plan.final = kFinalCost * pyramid;
    plan.total = plan.setup + plan.final;
    for (const Piece &piece : pieces) {
        const cv::Rect &roi = piece.full;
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

// Pieces are built into bands on the workers and summed in input order as each one
// is ready, so the panorama is the same whatever the number of workers. The
// panorama's rectangle is the photos' whole rectangles, whatever their pieces.
void Compositor::blend(std::vector<cv::Mat> &photos, const Alignment &alignment,
                       const Layout &layout, SeamData &seams, cv::Mat &pano, cv::Mat &mask,
                       StitchProgress &progress) const
{
    const size_t n = layout.pieces.size();
    std::vector<cv::Point> corners;
    std::vector<cv::Size> sizes;
    for (const cv::Rect &whole : layout.wholes) {
        corners.push_back(whole.tl());
        sizes.push_back(whole.size());
    }

    progress.begin(StitchProgress::Stage::Blending, static_cast<int>(layout.wholes.size()));
    PyramidBlender blender(kBlendBands);
    blender.layout(corners, sizes);
    const Plan steps = plan(blender, layout.pieces);
    std::vector<int> piecesLeft = layout.piecesOf;
    WorkMeter meter(progress);
    meter.setPriorRate(kWarpStep, seams.secondsPerUnit);
    meter.setTotal(steps.total);
    meter.tickEvery(kTick);
    std::mutex warping;
    const auto build = [&](size_t p) {
        return contribution(photos, alignment, p, layout, piecesLeft, steps.photos[p], seams,
                            blender, warping, meter, progress);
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
        if (i + 1 == n || layout.pieces[i + 1].photo != layout.pieces[i].photo)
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
