#ifndef LUMIVANE_PANORAMARENDERER_H
#define LUMIVANE_PANORAMARENDERER_H

#include "stitching/model/alignment.h"
#include "stitching/model/panoramaprojection.h"

#include <QtGlobal>

#include <opencv2/core.hpp>

#include <vector>

class Compositor;
class PanoramaSink;
class StitchProgress;

// An alignment drawn on a surface: the joined photos warped with the projection's
// orientation, their exposure evened out, seams cut and blended in several bands
// (Compositor), at a scale of the photos' resolution (1: full). No feature is
// found and no camera estimated. The same alignment, projection and photos give
// the same pixels every time, on any number of cores.
//
// Rendering first plans (the canvas, the memory it needs, the seams' scale): a
// panorama the cameras make too large is refused before anything is drawn, and one
// too large for memory or for one toolkit image is drawn a tile at a time, to the
// same pixels.
class PanoramaRenderer
{
public:
    struct Plan
    {
        enum class Verdict
        {
            Fits,
            TooLarge
        };
        Verdict verdict = Verdict::TooLarge;
        cv::Size canvas; // before the quarter turns
        qint64 composeBytes = 0;
        double seamScale = 1; // relative to the photos as drawn
        // Empty: the whole panorama is blended in memory at once; otherwise a tile of
        // this size at a time (before the quarter turns), to the same pixels.
        cv::Size tile;
        int quarterTurns = 0;
        // The panorama as drawn, after the quarter turns.
        cv::Size output() const;
    };

    PanoramaRenderer(const Alignment &alignment, const PanoramaProjection &projection,
                     double scale = 1.0);

    // Memory the composition may use at once; 0 means what the system has free.
    // Beyond it the panorama is drawn a tile at a time.
    void setMemoryBudget(qint64 bytes) { memoryBudget = bytes; }
    // Photos composed at once; 0 lets the compositor choose from the cores.
    void setWorkers(int count) { workers = count; }
    // See Compositor::setSplitAtTheBack.
    void setSplitAtTheBack(bool split) { splitAtTheBack = split; }
    // Blends a tile of this size at a time, whatever the memory (tests, benchmarks).
    void setTileSize(cv::Size size) { forcedTile = size; }

    Plan plan() const;

    // photos: CV_8UC3 at full size, indexed by the alignment's indices; each is let
    // go once drawn. pano: CV_8UC3; mask: CV_8U, 255 where a photo reached. The
    // progress's seam and blending stages are used with the bands the caller set.
    void render(std::vector<cv::Mat> &photos, const Plan &plan, cv::Mat &pano, cv::Mat &mask,
                StitchProgress &progress) const;
    // The same into a sink, a tile at a time where the plan says so (otherwise as one
    // tile); false when the sink refused a tile.
    bool render(std::vector<cv::Mat> &photos, const Plan &plan, PanoramaSink &sink,
                StitchProgress &progress) const;

    // The alignment as this renderer draws it: cameras oriented, at its scale.
    const Alignment &drawn() const { return oriented; }

private:
    void prepare(std::vector<cv::Mat> &photos, StitchProgress &progress) const;
    Compositor compositorFor(const Plan &plan) const;

    Alignment oriented;
    PanoramaProjection projection;
    double scale;
    qint64 memoryBudget = 0;
    int workers = 0;
    bool splitAtTheBack = true;
    cv::Size forcedTile;
};

#endif // LUMIVANE_PANORAMARENDERER_H
