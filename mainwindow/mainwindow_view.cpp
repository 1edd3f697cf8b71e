// Zoom, visibility and crop commands.

#include "mainwindow/mainwindow.h"
#include "view/draggablescrollarea.h"
#include "view/imageviewer.h"
#include "view/recttracker.h"

#include <QAction>
#include <QImage>
#include <QResizeEvent>
#include <QScrollBar>

namespace {

// Zoom In and Zoom Out step additively, so the steps feel even at every factor.
constexpr double zoomStep = 0.12;

} // namespace

void MainWindow::zoomIn()
{
    imageViewer->setZoomFactor(float(double(imageViewer->zoomFactor()) + zoomStep));
    centerView();
}

void MainWindow::zoomOut()
{
    imageViewer->setZoomFactor(float(double(imageViewer->zoomFactor()) - zoomStep));
    centerView();
}

void MainWindow::normalSize()
{
    imageViewer->setZoomFactor(1.0f);
    centerView();
}

void MainWindow::zoomToFit()
{
    const QImage *image = imageViewer->image();
    if (!image)
        return;
    const QSize room = scrollArea->maximumViewportSize();
    const float fx = float(room.width()) / float(image->width());
    const float fy = float(room.height()) / float(image->height());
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
    zoomInAct->setEnabled(zoomFactor < ImageViewer::maxZoom);
    zoomOutAct->setEnabled(zoomFactor > ImageViewer::minZoom);
    rectTracker->setTrackRect(imageViewer->mapFromImage(cropRect));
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
    const QImage *image = imageViewer->image();
    if (!image)
        return;
    rectTracker->hide();
    auto *cropped = new QImage(image->copy(cropRect));
    imageViewer->setImage(cropped);
    cropRect = cropped->rect();
    rectTracker->setTrackRect(imageViewer->mapFromImage(cropRect));
    rectTracker->show();
}
