// Zoom, visibility and crop commands.

#include "mainwindow/mainwindow.h"
#include "view/draggablescrollarea.h"
#include "view/imageviewer.h"
#include "view/recttracker.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollBar>

#include <cmath>

namespace {

// Zoom In and Zoom Out multiply the zoom by the same factor, four steps to double
// it, so the steps feel even from a 360-degree panorama at 1 % to 16 times. A step
// that would pass 100 % stops on it.
constexpr double stepsPerDoubling = 4.0;

float zoomedBy(float zoom, double steps)
{
    const double next = double(zoom) * std::exp2(steps / stepsPerDoubling);
    const bool crossesNormal = (zoom < 1.0f && next > 1.0) || (zoom > 1.0f && next < 1.0);
    return crossesNormal ? 1.0f : float(next);
}

} // namespace

// The point of the image in the middle of the viewport stays there: zooming goes on
// from what the user was looking at.
void MainWindow::zoomIn()
{
    zoomKeeping(zoomedBy(imageViewer->zoomFactor(), 1), shownCentre());
}

void MainWindow::zoomOut()
{
    zoomKeeping(zoomedBy(imageViewer->zoomFactor(), -1), shownCentre());
}

// The middle of the viewport, in the viewer's coordinates.
QPointF MainWindow::shownCentre() const
{
    return QRectF(scrollArea->viewport()->rect()).center() - QPointF(imageViewer->pos());
}

// One notch of the wheel is one step of Zoom In or Out; finer wheels make finer steps.
void MainWindow::wheelZoom(int angleDelta, const QPointF &position)
{
    zoomKeeping(zoomedBy(imageViewer->zoomFactor(), angleDelta / 120.0), position);
}

// Zooms so that the image point now under viewerPoint stays at the same place of the
// viewport, as far as the scroll range allows; an axis the image does not fill stays
// centred.
void MainWindow::zoomKeeping(float factor, const QPointF &viewerPoint)
{
    if (!imageViewer->hasImage())
        return;
    const QPointF imagePoint = imageViewer->imagePointAt(viewerPoint);
    const QPointF inViewport = viewerPoint + QPointF(imageViewer->pos());
    imageViewer->setZoomFactor(factor);
    // The viewer's resize has already set the scroll ranges for the new size.
    const QPointF moved = imageViewer->widgetPointOf(imagePoint);
    scrollArea->horizontalScrollBar()->setValue(qRound(moved.x() - inViewport.x()));
    scrollArea->verticalScrollBar()->setValue(qRound(moved.y() - inViewport.y()));
}

void MainWindow::normalSize()
{
    imageViewer->setZoomFactor(1.0f);
    centerView();
}

void MainWindow::zoomToFit()
{
    if (!imageViewer->hasImage())
        return;
    const QSize image = imageViewer->imageSize();
    const QSize room = scrollArea->maximumViewportSize();
    const float fx = float(room.width()) / float(image.width());
    const float fy = float(room.height()) / float(image.height());
    imageViewer->setZoomFactor(fy > fx ? fx : fy);
}

void MainWindow::centerView()
{
    const QPoint centre = imageViewer->rect().center();
    const QSize viewport = scrollArea->viewport()->size();
    scrollArea->horizontalScrollBar()->setValue(centre.x() - viewport.width() / 2);
    scrollArea->verticalScrollBar()->setValue(centre.y() - viewport.height() / 2);
}

void MainWindow::zoomFactorChanged(float zoomFactor)
{
    normalSizeAct->setEnabled(zoomFactor != 1.0f);
    zoomInAct->setEnabled(zoomFactor < imageViewer->highestZoom());
    zoomOutAct->setEnabled(zoomFactor > imageViewer->lowestZoom());
    rectTracker->setTrackRect(imageViewer->mapFromImage(cropRect));
    zoomLabel->setText(tr("%1%").arg(qRound(zoomFactor * 100.0f)));
}

void MainWindow::rectChanged(const QRect &)
{
    const QPoint topLeft = rectTracker->pos();
    const QRect dragged(topLeft,
                        topLeft + QPoint(rectTracker->width() - 1, rectTracker->height() - 1));
    cropRect = imageViewer->mapToImage(dragged);
    // An edge dragged onto or past the opposite one leaves no area; keep at least the
    // pixel row or column under it, so that Crop never makes an empty image.
    if (cropRect.right() < cropRect.left())
        cropRect.setRight(cropRect.left());
    if (cropRect.bottom() < cropRect.top())
        cropRect.setBottom(cropRect.top());
    rectTracker->setTrackRect(imageViewer->mapFromImage(cropRect));
    updateSizeLabel();
}

// The size that Save As would write, and the whole panorama's when the crop
// rectangle frames less of it.
void MainWindow::updateSizeLabel()
{
    if (adjusting) {
        updateAdjustStatus();
        return;
    }
    sizeLabel->setVisible(imageViewer->hasImage());
    if (!imageViewer->hasImage())
        return;
    const QRect image = imageViewer->imageRect();
    const QRect frame = cropRect & image;
    if (frame.isEmpty() || frame == image) {
        sizeLabel->setText(tr("%1 × %2 pixels").arg(image.width()).arg(image.height()));
        return;
    }
    sizeLabel->setText(tr("%1 × %2 of %3 × %4 pixels")
                           .arg(frame.width())
                           .arg(frame.height())
                           .arg(image.width())
                           .arg(image.height()));
}

void MainWindow::viewerResized()
{
    // The scroll area settles its scroll bars after a zoom has already placed the tracker;
    // the viewer's new size moves the centring offsets, so place it again.
    rectTracker->setTrackRect(imageViewer->mapFromImage(cropRect));
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    rectTracker->setTrackRect(imageViewer->mapFromImage(cropRect));
    QMainWindow::resizeEvent(event);
}

void MainWindow::crop()
{
    if (!imageViewer->hasImage() || adjusting)
        return;
    rectTracker->hide();
    const QRect frame = cropRect & imageViewer->imageRect();
    shownOrigin += frame.topLeft();
    // A tiled panorama is cropped by showing less of it: nothing is copied.
    if (const QImage *image = imageViewer->image())
        imageViewer->setImage(new QImage(image->copy(frame)));
    else
        imageViewer->setTiledPanorama(imageViewer->tiledPanorama().cropped(frame));
    cropRect = imageViewer->imageRect();
    rectTracker->setTrackRect(imageViewer->mapFromImage(cropRect));
    rectTracker->show();
    updateSizeLabel();
    // The cropped panorama is not the one saved: closing must ask before dropping it.
    setWindowModified(true);
}
