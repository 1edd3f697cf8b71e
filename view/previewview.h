#ifndef LUMIVANE_PREVIEWVIEW_H
#define LUMIVANE_PREVIEWVIEW_H

#include "stitching/preview/panoramapreview.h"
#include "stitching/preview/previewrenderer.h"

#include <QPoint>
#include <QPointF>
#include <QWidget>

#include <memory>

class QPainter;

// The live preview while a panorama is adjusted: the whole panorama drawn to fit
// the widget, the frames drawn on a thread of their own (PreviewRenderer) so that
// the window follows the pointer while one is drawn; the last frame stays shown
// until the next is ready. Dragging turns it so that what was under the pointer follows it;
// dragging with Shift held or with the right button rolls it about its centre of
// view; in straighten mode a line drawn along something level or upright turns
// the panorama so that it is. Every change is offered as a new projection; the
// owner decides and hands the projection back with setProjection().
class PreviewView : public QWidget
{
    Q_OBJECT

public:
    explicit PreviewView(QWidget *parent = nullptr);

    void setPreview(std::shared_ptr<const PanoramaPreview> preview);
    void setProjection(const PanoramaProjection &projection);
    const PanoramaProjection &projection() const { return shown; }
    void setStraightening(bool on);
    bool straightening() const { return straightenMode; }
    // What is drawn now, and where its top-left corner is in the widget.
    const PanoramaPreview::Frame &frame() const { return current; }
    QPoint imageOrigin() const;
    // Where a roll drag turns the panorama about, in widget pixels.
    QPointF rollCentre() const;
    // About the size Apply would draw the shown frame's panorama at; empty with no frame.
    QSize appliedSize() const;
    // The frame shown is the one last asked for: none is being drawn.
    bool upToDate() const;

signals:
    void projectionEdited(const PanoramaProjection &projection);
    // A new frame is shown (or none).
    void frameChanged();
    void straightened();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void redraw();
    void showFrame(const PanoramaPreview::Frame &frame);
    cv::Point2d imagePoint(const QPoint &widgetPoint) const;
    void paintRollCentre(QPainter &painter) const;

    PreviewRenderer *renderer;
    std::shared_ptr<const PanoramaPreview> preview;
    PanoramaProjection shown;
    PanoramaPreview::Frame current;
    bool straightenMode = false;
    // A press in progress: where it began, and the frame and projection then, which
    // a drag keeps so that the panorama turns under a fixed frame.
    bool pressed = false;
    Qt::MouseButton pressButton = Qt::NoButton;
    QPoint pressAt;
    QPoint pointerAt;
    PanoramaGeometry pressFrame;
    PanoramaProjection pressProjection;
    bool dragging = false;
    bool rolling = false; // the press rolls instead of moving
};

#endif // LUMIVANE_PREVIEWVIEW_H
