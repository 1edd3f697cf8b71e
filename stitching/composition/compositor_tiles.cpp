// Composition a tile at a time: the same pixels as the whole panorama's blend, with
// one tile's pyramid in memory.

#include "stitching/composition/blendsteps.h"
#include "stitching/composition/compositor.h"
#include "stitching/composition/panoramasink.h"
#include "stitching/composition/tileblender.h"
#include "stitching/stitchprogress.h"
#include "stitching/workmeter.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <deque>
#include <future>

namespace {

using namespace BlendSteps;

// Where a rectangle of an image of the size lies once the image is turned by
// quarter turns clockwise.
cv::Rect turned(const cv::Rect &rect, cv::Size size, int turns)
{
    // Since br() is exclusive, no extra pixel is taken off. One turn of a 100x60 image takes the
    // rectangle at (10, 20), 30 wide and 5 high, to x = 60 - 25 = 35 and y = 10, now 5 wide and 30
    // high in a 60x100 image.
    switch (turns) {
    case 1:
        return {size.height - rect.br().y, rect.x, rect.height, rect.width};
    case 2:
        return {size.width - rect.br().x, size.height - rect.br().y, rect.width, rect.height};
    case 3:
        return {rect.y, size.width - rect.br().x, rect.height, rect.width};
    default:
        break;
    }
    return rect;
}

void turn(cv::Mat &image, int turns)
{
    const cv::RotateFlags flags[] = {cv::ROTATE_90_CLOCKWISE, cv::ROTATE_180,
                                     cv::ROTATE_90_COUNTERCLOCKWISE};
    // Zero turns leave the image as it is; 1 to 3 pick flags[0] to flags[2], the same clockwise
    // count that turned() takes, so pixels and positions agree.
    if (turns > 0)
        cv::rotate(image, image, flags[turns - 1]);
}

} // namespace

bool Compositor::composeTiles(std::vector<cv::Mat> &photos, const Alignment &alignment,
                              cv::Size tile, int quarterTurns, PanoramaSink &sink,
                              StitchProgress &progress) const
{
    // Layout, seams and gains are settled once for the whole panorama before any tile is drawn;
    // neighbouring tiles share them and so meet without a step.
    const Layout pieces = layout(photos, alignment);
    SeamData seams = findSeams(photos, alignment, pieces, progress);
    return blendTiles(photos, alignment, pieces, seams, tile, quarterTurns, sink, progress);
}

// Tiles cover the panorama in the order of the rows they end up in, once turned; the
// tile size is rounded up to whole steps of the coarsest band.
std::vector<Compositor::TileWork> Compositor::planTiles(const PyramidBlender &blender,
                                                        const Layout &layout, cv::Size tile,
                                                        int quarterTurns) const
{
    // With 5 bands the step is 32 and a width of 1000 becomes 1031 / 32 * 32 = 1024. The max keeps
    // a tile size of zero from leaving the loops below without an advance.
    const int step = 1 << blender.bandCount();
    const int width = std::max(step, (tile.width + step - 1) / step * step);
    const int height = std::max(step, (tile.height + step - 1) / step * step);
    const cv::Size visible = blender.panoramaRect().size();
    // Indexed like layout.pieces, as are the window numbers p and the seam data they later look
    // up.
    std::vector<cv::Rect> areas;
    for (const Piece &piece : layout.pieces)
        areas.push_back(blender.paddedArea(piece.full.tl(), piece.full.size()));

    std::vector<TileWork> tiles;
    TileBlender geometry(blender);
    for (int y = 0; y < visible.height; y += height) {
        for (int x = 0; x < visible.width; x += width) {
            TileWork work;
            // Tiles at the right and bottom edges keep the full size and may reach past the
            // panorama; only the sort key below clips them.
            work.tile = cv::Rect(x, y, width, height);
            geometry.place(work.tile);
            for (size_t p = 0; p < layout.pieces.size(); ++p) {
                const cv::Rect window = geometry.windowOf(areas[p]);
                if (window.empty())
                    continue;
                // Windows are gathered in ascending piece order, which blendTiles relies on to sum
                // them in input order.
                work.windows.emplace_back(p, window);
                const cv::Rect source = blender.sourceOf(layout.pieces[p].full, window);
                work.units += (kWarpCost + kGainCost + kMaskCost) * pixels(source.size()) +
                              (kBandCost + kSumCost) * pixels(window.size());
            }
            work.units += (kSetupCost + kFinalCost) * pixels(work.tile.size());
            tiles.push_back(std::move(work));
        }
    }
    // The key is the tile's visible part after turning. With one clockwise turn the tiles at x = 0
    // come first, the lowest of them leading, because the panorama's left edge becomes the top and
    // its bottom edge the left side.
    const auto outRect = [&](const TileWork &work) {
        return turned(work.tile & cv::Rect(cv::Point(), visible), visible, quarterTurns);
    };
    std::stable_sort(tiles.begin(), tiles.end(), [&](const TileWork &a, const TileWork &b) {
        const cv::Rect ra = outRect(a), rb = outRect(b);
        return ra.y != rb.y ? ra.y < rb.y : ra.x < rb.x;
    });
    return tiles;
}

// One piece's bands over a window a tile needs: the part of the piece the window is
// made from, warped, evened out and cut by its seam as the whole piece would be.
PyramidBlender::Contribution
Compositor::windowContribution(const std::vector<cv::Mat> &photos, const Alignment &alignment,
                               const Piece &piece, size_t p, const cv::Rect &window,
                               SeamData &seams, const PyramidBlender &blender, std::mutex &warping,
                               const StitchProgress &progress) const
{
    // The alignment's focal length is at work scale; at a workScale of 0.5 the aspect is 2 and the
    // focal length doubles for the full-size warp.
    const double aspect = 1.0 / alignment.workScale;
    const SurfaceWarp warp(surface, float(alignment.panoramaFocal * aspect));
    const cv::Rect part = blender.sourceOf(piece.full, window);
    cv::UMat warpedMask, warped16;
    {
        // Only one worker at a time warps and evens out a piece, while seam cutting and band
        // building below run side by side. The checkpoint comes after the wait for the lock, so a
        // cancel made meanwhile is met before a warp starts.
        const std::lock_guard<std::mutex> lock(warping);
        progress.checkpoint();
        const cv::Mat &photo = photos[size_t(alignment.indices[piece.photo])];
        cv::UMat warped;
        warp.warp(cameraOf(alignment, piece.photo, photo.size(), aspect), photo, part,
                  cv::INTER_LINEAR, cv::BORDER_REFLECT, warped, warpedMask,
                  [&](double) { progress.checkpoint(); });
        evenOut(seams.gains[p], piece, part, warped, warped16);
    }
    progress.checkpoint();
    cutSeam(seams.masks[p], piece, part, warpedMask);
    return blender.buildWindow(std::move(warped16), std::move(warpedMask), piece.full, window,
                               [&](double) { progress.checkpoint(); });
}

// Each tile's pieces are built on the workers and summed in input order, as the
// whole panorama's are; then the tile is collapsed, turned and handed on.
bool Compositor::blendTiles(std::vector<cv::Mat> &photos, const Alignment &alignment,
                            const Layout &layout, SeamData &seams, cv::Size tile, int quarterTurns,
                            PanoramaSink &sink, StitchProgress &progress) const
{
    std::vector<cv::Point> corners;
    std::vector<cv::Size> sizes;
    // The blender is laid out from the whole photos' rectangles, not from the pieces, which are
    // placed in it afterwards.
    for (const cv::Rect &whole : layout.wholes) {
        corners.push_back(whole.tl());
        sizes.push_back(whole.size());
    }
    PyramidBlender blender(kBlendBands);
    blender.layout(corners, sizes);
    const std::vector<TileWork> tiles = planTiles(blender, layout, tile, quarterTurns);
    const cv::Size visible = blender.panoramaRect().size();
    // An odd number of quarter turns swaps the sides. The sink learns the final size before it
    // gets a tile, and a refusal here ends the work before blending starts.
    if (!sink.begin(quarterTurns % 2 == 1 ? cv::Size(visible.height, visible.width) : visible))
        return false;

    progress.begin(StitchProgress::Stage::Blending, static_cast<int>(tiles.size()));
    double total = 0;
    for (const TileWork &work : tiles)
        total += work.units;
    WorkMeter meter(progress);
    meter.setPriorRate(kWarpStep, seams.secondsPerUnit);
    meter.setTotal(total);
    meter.tickEvery(kTick);
    std::mutex warping;
    // One tile blender serves all tiles in turn: start() for the tile, add() for each
    // contribution, then blend() to collapse it.
    TileBlender tileBlender(blender);
    for (const TileWork &work : tiles) {
        progress.checkpoint();
        const WorkMeter::Step step = meter.start(work.units, kBandStep);
        tileBlender.start(work.tile);
        const auto build = [&](size_t k) {
            const auto &[p, window] = work.windows[k];
            return windowContribution(photos, alignment, layout.pieces[p], p, window, seams,
                                      blender, warping, progress);
        };
        // Declared last: on a cancel its futures wait for their workers first.
        std::deque<std::future<PyramidBlender::Contribution>> running;
        size_t next = 0;
        const auto launch = [&] {
            // next++ is evaluated here on the calling thread, so each worker gets its own window
            // number and next needs no lock.
            running.push_back(std::async(std::launch::async, build, next++));
        };
        // With 3 workers and 5 windows, windows 0 to 2 start here; taking result 0 starts window
        // 3, and taking result 1 starts window 4.
        while (next < work.windows.size() && running.size() < size_t(workers))
            launch();
        for (size_t k = 0; k < work.windows.size(); ++k) {
            // Waits for the oldest window even if a later one is done, so the order of the sums
            // doesn't depend on the workers' timing. A new window starts only after this one is
            // added, which bounds the finished contributions held at once.
            tileBlender.add(running.front().get());
            running.pop_front();
            if (next < work.windows.size())
                launch();
            // The divisor is one more than the windows, leaving a share for the collapse and the
            // write: 4 windows advance the step to 4/5, and finish() closes it.
            meter.advance(step, double(k + 1) / double(work.windows.size() + 1));
        }
        cv::Mat pano, mask;
        // The returned rectangle is in unturned panorama pixels, so its position needs the same
        // turn as the pixels before the sink gets it. A tile that no photo reaches passes through
        // here too.
        const cv::Rect out = tileBlender.blend(pano, mask);
        turn(pano, quarterTurns);
        turn(mask, quarterTurns);
        if (!sink.write(turned(out, visible, quarterTurns).tl(), pano, mask))
            return false;
        meter.finish(step);
        progress.step();
    }
    progress.checkpoint();
    return true;
}
