/*
 * Draws an alignment as a finished panorama. The constructor makes an oriented, scaled copy of the
 * alignment, plan() settles the seams' scale, canvas and tile from that copy, and render()
 * prepares the photos and hands them to a compositor. Of the two render() overloads one composes
 * whole and the other in tiles; each passes a plan of the other sort across, so either may be
 * called with either plan. Rendering changes the caller's photos: unused ones are released, the
 * rest may be shrunk.
 */
#include "stitching/panoramarenderer.h"

#include "stitching/composition/compositor.h"
#include "stitching/composition/matsink.h"
#include "stitching/composition/memorybudget.h"
#include "stitching/composition/seamsearch.h"
#include "stitching/model/panoramasurface.h"
#include "stitching/stitchprogress.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

// Below full scale the photos are drawn smaller: the cameras stay at the
// features' scale, which is then a larger share of the smaller photos.
PanoramaRenderer::PanoramaRenderer(const Alignment &alignment, const PanoramaProjection &projection,
                                   double scale)
    : oriented(alignment), projection(projection), scale(std::min(1.0, scale))
{
    oriented.cameras = projection.orient(alignment.cameras);
    // The member scale is capped at 1, the parameter it hides may be larger. At scale 0.5 a work
    // scale of 0.2 becomes 0.4.
    oriented.workScale = alignment.workScale / this->scale;
    oriented.seamScale = std::min(1.0, alignment.seamScale / this->scale);
    for (cv::Size &size : oriented.sizes)
        size = cv::Size(std::max(1, cvRound(size.width * this->scale)),
                        std::max(1, cvRound(size.height * this->scale)));
}

PanoramaRenderer::Plan PanoramaRenderer::plan() const
{
    const auto estimateAt = [&](double seamScale) {
        return MemoryBudget::estimate(projection.surface, oriented.cameras, oriented.lenses,
                                      oriented.panoramaFocal, oriented.sizes, oriented.workScale,
                                      seamScale, memoryBudget);
    };
    Plan plan;
    plan.seamScale = oriented.seamScale;
    MemoryBudget::Estimate estimate = estimateAt(plan.seamScale);
    // Now that the panorama's size is known, the seams' scale can follow it.
    const double seamScale = SeamSearch::scaleFor(plan.seamScale, estimate.panoramaSize);
    // The seams' scale only ever goes down here, and the estimate is taken again so that verdict
    // and bytes belong to the scale the plan carries.
    if (seamScale < plan.seamScale) {
        plan.seamScale = seamScale;
        estimate = estimateAt(seamScale);
    }
    plan.verdict = estimate.verdict == MemoryBudget::Verdict::TooLarge ? Plan::Verdict::TooLarge
                                                                       : Plan::Verdict::Fits;
    plan.canvas = estimate.panoramaSize;
    plan.composeBytes = estimate.composeBytes;
    plan.quarterTurns = projection.quarterTurns;
    // A forced tile wins even where the panorama would fit whole.
    plan.tile = forcedTile;
    if (plan.tile.empty() && estimate.verdict == MemoryBudget::Verdict::Tiled) {
        // Tiles are laid out as the tiled file's rows run: across the panorama as
        // turned.
        const bool across = projection.quarterTurns % 2 == 1;
        const cv::Size tile =
            MemoryBudget::tileFor(across ? plan.canvas.height : plan.canvas.width, memoryBudget,
                                  workers > 0 ? workers : Compositor::defaultWorkers());
        // A canvas of 8000 x 3000 turned once has output rows 3000 long: tileFor() gets 3000, and
        // its tile is swapped back to the canvas's own axes.
        plan.tile = across ? cv::Size(tile.height, tile.width) : tile;
    }
    return plan;
}

cv::Size PanoramaRenderer::Plan::output() const
{
    return quarterTurns % 2 == 1 ? cv::Size(canvas.height, canvas.width) : canvas;
}

// Photos left out of the panorama are not needed any more; below full scale the
// others are drawn from smaller copies.
void PanoramaRenderer::prepare(std::vector<cv::Mat> &photos, StitchProgress &progress) const
{
    // Released photos stay in the vector as empty entries, so the alignment's indices remain
    // valid.
    std::vector<bool> used(photos.size(), false);
    for (int index : oriented.indices)
        used[size_t(index)] = true;
    for (size_t i = 0; i < photos.size(); ++i)
        if (!used[i])
            photos[i].release();
    // sizes runs parallel to indices, not to photos: with indices {0, 2}, photo 2 takes sizes[1].
    for (size_t k = 0; k < oriented.indices.size() && scale < 1; ++k) {
        progress.checkpoint();
        cv::Mat &photo = photos[size_t(oriented.indices[k])];
        cv::resize(photo, photo, oriented.sizes[k], 0, 0, cv::INTER_AREA);
    }
}

Compositor PanoramaRenderer::compositorFor(const Plan &plan) const
{
    Compositor compositor(projection.surface, plan.seamScale);
    if (workers > 0)
        compositor.setWorkers(workers);
    compositor.setSplitAtTheBack(splitAtTheBack);
    return compositor;
}

void PanoramaRenderer::render(std::vector<cv::Mat> &photos, const Plan &plan, cv::Mat &pano,
                              cv::Mat &mask, StitchProgress &progress) const
{
    if (!plan.tile.empty()) {
        MatSink sink;
        render(photos, plan, sink, progress);
        pano = sink.pano;
        mask = sink.mask;
        return;
    }
    prepare(photos, progress);
    compositorFor(plan).compose(photos, oriented, pano, mask, progress);
    if (projection.quarterTurns == 0 || pano.empty())
        return;
    // Turns 1, 2 and 3 pick entries 0, 1 and 2; zero has returned above, and a value outside 0..3
    // would read past the table.
    const cv::RotateFlags turn[] = {cv::ROTATE_90_CLOCKWISE, cv::ROTATE_180,
                                    cv::ROTATE_90_COUNTERCLOCKWISE};
    cv::rotate(pano, pano, turn[projection.quarterTurns - 1]);
    cv::rotate(mask, mask, turn[projection.quarterTurns - 1]);
}

bool PanoramaRenderer::render(std::vector<cv::Mat> &photos, const Plan &plan, PanoramaSink &sink,
                              StitchProgress &progress) const
{
    if (plan.tile.empty()) {
        cv::Mat pano, mask;
        render(photos, plan, pano, mask, progress);
        // The panorama is already turned here, so begin() gets the output's size; write() is
        // skipped if begin() returns false.
        return sink.begin(pano.size()) && sink.write(cv::Point(), pano, mask);
    }
    prepare(photos, progress);
    return compositorFor(plan).composeTiles(photos, oriented, plan.tile, projection.quarterTurns,
                                            sink, progress);
}
