#ifndef LUMIVANE_COMPOSITOR_H
#define LUMIVANE_COMPOSITOR_H

#include "stitching/composition/pyramidblender.h"
#include "stitching/model/alignment.h"
#include "stitching/model/surfacewarp.h"

#include <QString>

#include <opencv2/core.hpp>

#include <mutex>
#include <vector>

class PanoramaSink;
class StitchProgress;
class TileBlender;
class WorkMeter;

// Draws the joined photos onto the panorama surface: warps them, evens out their
// exposure, cuts seams where they overlap and blends across the seams in several
// frequency bands. The result comes with its mask: the pixels a photo reached.
// A photo across the back of a panorama that wraps around is drawn as its two
// ends (see SurfaceWarp::pieces), each of them seamed, evened out and blended as a
// photo of its own.
class Compositor
{
public:
    // surface: the key of the surface drawn on (see PanoramaSurface).
    Compositor(const QString &surface, double seamScale);

    // photos: the job's full-size inputs; only those named by alignment.indices are used,
    // and each is let go once it is warped, so that the panorama's pyramid grows as the
    // photos go.
    void compose(std::vector<cv::Mat> &photos, const Alignment &alignment, cv::Mat &pano,
                 cv::Mat &mask, StitchProgress &progress) const;
    // The same panorama, to the pixel, composed a tile at a time into the sink, turned
    // by the quarter turns (clockwise): only one tile's pyramid is held, and each
    // photo is warped and built into bands where a tile needs it. photos stay. False
    // when the sink refused a tile.
    bool composeTiles(std::vector<cv::Mat> &photos, const Alignment &alignment, cv::Size tile,
                      int quarterTurns, PanoramaSink &sink, StitchProgress &progress) const;

    // How many photos are warped and built into bands at once.
    static int defaultWorkers();
    void setWorkers(int count);
    // Whether a photo across the back is drawn as its two ends (the default) or
    // whole, across the panorama's width, as it once was: for comparisons.
    void setSplitAtTheBack(bool split) { splitAtTheBack = split; }

private:
    // The seam masks and the exposure gains both come from the photos warped at the
    // small seam scale; composition scales them up to each piece's full warp.
    struct SeamData
    {
        std::vector<cv::Mat> gains; // per piece, one per block
        std::vector<cv::UMat> masks;
        // What warping took per unit of work at the seam scale: blending's first
        // guess of its pace, before any of its own steps has finished.
        double secondsPerUnit = 0;
    };
    // Where one piece of a photo lands, at full and at seam scale.
    struct Piece
    {
        size_t photo = 0; // position in the alignment
        cv::Rect full;
        cv::Rect seam;
    };
    struct Layout
    {
        std::vector<Piece> pieces;    // photo by photo, in the alignment's order
        std::vector<cv::Rect> wholes; // per photo: its whole rectangle at full scale
        std::vector<int> piecesOf;    // per photo: how many pieces it has
    };

    // The work of each step of blending, in the units the progress bar fills by.
    struct PhotoSteps
    {
        double warp = 0, gains = 0, mask = 0, bands = 0, sum = 0;
    };
    struct Plan
    {
        double setup = 0;
        std::vector<PhotoSteps> photos;
        double final = 0;
        double total = 0;
    };

    Layout layout(const std::vector<cv::Mat> &photos, const Alignment &alignment) const;
    SeamData findSeams(const std::vector<cv::Mat> &photos, const Alignment &alignment,
                       const Layout &layout, StitchProgress &progress) const;
    void blend(std::vector<cv::Mat> &photos, const Alignment &alignment, const Layout &layout,
               SeamData &seams, cv::Mat &pano, cv::Mat &mask, StitchProgress &progress) const;
    PyramidBlender::Contribution
    contribution(std::vector<cv::Mat> &photos, const Alignment &alignment, size_t p,
                 const Layout &layout, std::vector<int> &piecesLeft, const PhotoSteps &steps,
                 SeamData &seams, const PyramidBlender &blender, std::mutex &warping,
                 WorkMeter &meter, const StitchProgress &progress) const;
    Plan plan(const PyramidBlender &blender, const std::vector<Piece> &pieces) const;
    // The photo's camera for a warp at aspect times the features' scale.
    static SurfaceWarp::Camera cameraOf(const Alignment &alignment, size_t i, cv::Size size,
                                        double aspect);
    // One tile's photos: the pieces that reach it, with the windows of their padded
    // areas it needs.
    struct TileWork
    {
        cv::Rect tile;
        std::vector<std::pair<size_t, cv::Rect>> windows;
        double units = 0;
    };
    std::vector<TileWork> planTiles(const PyramidBlender &blender, const Layout &layout,
                                    cv::Size tile, int quarterTurns) const;
    bool blendTiles(std::vector<cv::Mat> &photos, const Alignment &alignment, const Layout &layout,
                    SeamData &seams, cv::Size tile, int quarterTurns, PanoramaSink &sink,
                    StitchProgress &progress) const;
    PyramidBlender::Contribution windowContribution(const std::vector<cv::Mat> &photos,
                                                    const Alignment &alignment, const Piece &piece,
                                                    size_t p, const cv::Rect &window,
                                                    SeamData &seams, const PyramidBlender &blender,
                                                    std::mutex &warping,
                                                    const StitchProgress &progress) const;
    // A part of a piece (surface pixels within it) with its exposure evened out as
    // the whole piece's is, in 16 bits; and its mask cut by the piece's seam.
    static void evenOut(const cv::Mat &blockGains, const Piece &piece, const cv::Rect &part,
                        cv::UMat &warped, cv::UMat &warped16);
    static void cutSeam(const cv::UMat &seamMask, const Piece &piece, const cv::Rect &part,
                        cv::UMat &mask);

    QString surface;
    double seamScale;
    int workers;
    bool splitAtTheBack = true;
};

#endif // LUMIVANE_COMPOSITOR_H
