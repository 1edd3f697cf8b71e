#ifndef LUMIVANE_PANORAMAPREVIEW_H
#define LUMIVANE_PANORAMAPREVIEW_H

#include "stitching/model/panoramadocument.h"
#include "stitching/model/panoramageometry.h"

#include <QImage>
#include <QSize>

#include <opencv2/core.hpp>

#include <vector>

// The live preview of a document while it is adjusted: the whole panorama drawn
// at screen resolution, fast enough to follow a drag. It keeps copies of the
// joined photos made small enough that all of them, with their halvings, hold at
// most the given memory; each drawing remaps every photo once through the surface
// from the copy nearest the screen's scale, evens out its exposure with the
// alignment's gains and feathers the overlaps (no seams, no bands), on every core.
// The full render (PhotoStitcher::render) is what Apply shows; the preview agrees
// with it in geometry, not pixel for pixel.
//
// Threads: construction takes a moment (every photo is scaled down; makerspace
// about half a second), so make it on a worker. fit() and render() only read the
// preview and may run on any thread, several at once.
class PanoramaPreview
{
public:
    static constexpr qint64 kDefaultBudget = 64LL * 1024 * 1024;

    // A drawing: the image, and the geometry that maps its pixels to directions
    // (for drags and straightening) and that a drag keeps as its frame.
    struct Frame
    {
        QImage image; // Format_RGB32; black where no photo reaches
        PanoramaGeometry geometry;
    };

    explicit PanoramaPreview(const PanoramaDocument &document, qint64 budget = kDefaultBudget);

    bool isNull() const { return levels.empty(); }
    // What the copies of the photos hold.
    qint64 memoryBytes() const;

    // The frame that shows the whole panorama, drawn with the projection, as large
    // as fits into a view of viewSize pixels.
    PanoramaGeometry fit(const PanoramaProjection &projection, QSize viewSize) const;
    // Draws in a frame: its canvas and scale as they are (a drag keeps the frame
    // it started in), with the projection's surface, orientation and turns.
    Frame render(const PanoramaGeometry &frame) const;
    // fit() and render() in one.
    Frame render(const PanoramaProjection &projection, QSize viewSize) const;
    // About the size the full render gives the frame's panorama: its canvas scaled
    // to the photos' resolution (the canvas is found from the photos' borders, so
    // a pixel or two off, and a few more at the preview's rounding).
    QSize fullSize(const PanoramaGeometry &frame) const;

private:
    const Alignment &alignment() const { return document.alignment; }

    PanoramaDocument document;                // the alignment and projection; photos let go
    std::vector<std::vector<cv::Mat>> levels; // per camera: the copy, then its halvings
    std::vector<double> levelScale;           // per camera: the first copy's scale
};

#endif // LUMIVANE_PANORAMAPREVIEW_H
