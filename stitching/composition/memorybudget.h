#ifndef LUMIVANE_MEMORYBUDGET_H
#define LUMIVANE_MEMORYBUDGET_H

#include "stitching/model/lensmodel.h"

#include <QString>
#include <QtGlobal>

#include <opencv2/core.hpp>
#include <opencv2/stitching/detail/camera.hpp>

#include <vector>

// Works out, from the estimated cameras alone, the rectangle the composition will
// fill and the memory composing it at once would need, so that a panorama the
// library could not remap is refused before anything is composed, and one that
// the memory or one toolkit image could not hold is composed a tile at a time.
class MemoryBudget
{
public:
    enum class Verdict
    {
        Fits, // composed in memory at once
        TooLarge,
        Tiled // too large to compose at once: a tile at a time
    };

    struct Estimate
    {
        Verdict verdict = Verdict::TooLarge;
        cv::Size panoramaSize;
        qint64 composeBytes = 0;
    };

    // cv::remap takes 16-bit signed coordinates and asserts once a warped side
    // reaches this length: a photo warped wider comes from cameras gone wrong. A
    // panorama that wide is composed by tiles: the toolkit's images and JPEG stop
    // there.
    static constexpr qint64 maxSide = 32767;
    // A panorama side beyond a million pixels comes from cameras gone wrong too.
    static constexpr qint64 maxTiledSide = qint64(1) << 20;

    // What composition by tiles may hold, whatever the panorama's size: one tile's
    // pyramid, the pieces of photos being built into bands for it, and the rows of
    // tiles the tiled file has not finished.
    static constexpr qint64 tiledWorkingSet = qint64(1536) << 20;

    // A photo that reaches 90 degrees or more from a plane panorama's centre would
    // stretch it without end: TooLarge, whatever memory there is.
    // cameras at the features' scale (workScale of the full photos); sizes are the
    // full photos' sizes; seamScale is the scale the seams are searched at; lenses
    // (one per camera, or none for pinhole cameras) widen what each photo covers.
    // surface: the key of the surface (see PanoramaSurface).
    static Estimate estimate(const QString &surface,
                             const std::vector<cv::detail::CameraParams> &cameras,
                             const std::vector<LensModel> &lenses, double panoramaFocal,
                             const std::vector<cv::Size> &sizes, double workScale, double seamScale,
                             qint64 budget);

    // The tile to compose a panorama by whose rows are this wide, with so many
    // photos built at once, within the working set or the budget if smaller (0:
    // none). Rows of tiles reach across the whole panorama in the tiled file until
    // they are complete, so a wide panorama gets low tiles.
    static cv::Size tileFor(int rowWidth, qint64 budget, int workers);

    // What the system could give us without swapping; 0 when it does not say.
    static qint64 availableMemory();
};

#endif // LUMIVANE_MEMORYBUDGET_H
