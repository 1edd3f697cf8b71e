// The stitch command: properties dialog, busy dialog, worker thread, result.

#include "dialogs/stitcherdlg.h"
#include "mainwindow/listentry.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/stitchclock.h"
#include "stitching/photostitcher.h"
#include "stitching/stitcherthread.h"
#include "view/draggablescrollarea.h"
#include "view/imageviewer.h"
#include "view/recttracker.h"

#include <QAction>
#include <QCloseEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>

#include <new>

void MainWindow::stitch()
{
    // The worker reads the list, which must hold every photo and stay as it is.
    if (stitching() || imageLoader->isLoading())
        return;
    leaveAdjusting();
    // A new stitch replaces the panorama; one that is not saved is asked about first.
    if (!maybeSave())
        return;
    if (!stitcherDlg->exec())
        return;
    clearListMarks();
    projectToOpen.clear();
    renderingAdjustment = false;
    stitchRows = rowsToStitch();
    startWorker(tr("Stitching..."));
}

void MainWindow::cancelStitch()
{
    if (!stitching() || stitchCancel)
        return;
    stitchCancel = true;
    progressDlg->setLabelText(tr("Cancelling..."));
    stitchCancelButton->setEnabled(false);
}

void MainWindow::stitchImages()
{
    resultImage = nullptr;
    resultTiled = TiledPanorama();
    stitchFailure.clear();
    stitchCancelled = false;
    stitchFates.clear();
    stitchCopyOf.clear();
    // An exception must not escape the worker thread: it would end the process and
    // the user's work with it.
    try {
        if (renderingAdjustment)
            runRenderJob();
        else if (stitchQueue.isActive())
            runQueuedStitch();
        else if (projectToOpen.isEmpty())
            runStitchJob();
        else
            runProjectJob();
    } catch (const std::bad_alloc &) {
        stitchFailure = tr("Cannot stitch, not enough memory for a panorama this large.");
    } catch (const cv::Exception &e) {
        stitchFailure = e.code == cv::Error::StsNoMem
                            ? tr("Cannot stitch, not enough memory for a panorama this large.")
                            : tr("Cannot stitch, the stitching library failed: %1")
                                  .arg(QString::fromStdString(e.msg));
    } catch (const std::exception &e) {
        stitchFailure = tr("Cannot stitch, the stitching library failed: %1")
                            .arg(QString::fromLocal8Bit(e.what()));
    }
}

// The photos of the rows to join, with the focal lengths their EXIF states.
PhotoStitcher::Result MainWindow::stitchRowsOnWorker(QStringList *files)
{
    QVector<const QImage *> photos;
    QVector<double> focals;
    for (int row : qAsConst(stitchRows)) {
        photos << listImage(row);
        *files << imageList->item(row)->data(ListEntry::FilePathRole).toString();
        focals << (photos.last() ? listMetadata(row).focalPixels(photos.last()->size()) : 0.0);
    }
    PhotoStitcher stitcher(stitcherDlg->warpSurface());
    prepareStitcher(stitcher);
    stitcher.setFocalLengths(focals);
    return stitcher.stitch(photos);
}

void MainWindow::runStitchJob()
{
    QStringList files;
    PhotoStitcher::Result result = stitchRowsOnWorker(&files);
    takeResult(result);
    if (!resultReady())
        return;
    resultFiles = files;
    resultSizes.clear();
    for (int row : qAsConst(stitchRows))
        resultSizes << (listImage(row) ? listImage(row)->size() : QSize());
}

void MainWindow::stitchingFinished()
{
    if (stitchQueue.isActive()) {
        stitchAllStepFinished();
        return;
    }
    bool restored = false;
    if (resultReady()) {
        discardStashedResult();
        // Undo takes back an adjustment, never a new panorama.
        if (!renderingAdjustment)
            adjustments.clear();
        if (!projectToOpen.isEmpty())
            showOpenedProject();
        else
            showNewResult();
        // The history keeps panoramas in memory; one drawn too large for that
        // ends it.
        if (renderingAdjustment && imageViewer->image())
            adjustments.applied(beforeAdjustment, shownState());
        else if (renderingAdjustment)
            adjustments.clear();
    } else {
        openedProject = ProjectOpener::Opened();
        restored = restoreStashedResult();
        markCopies();
        if (!stitchCancelled) {
            const QString text = stitchFailure.isEmpty()
                                     ? tr("Cannot stitch, not enough key points.")
                                     : stitchFailure;
            QMessageBox::warning(this, QString(), text, QMessageBox::Ok, QMessageBox::NoButton);
        }
    }
    updateActions();
    updateTitle();
    if (!resultReady() && restored)
        restoreZoomActions();
    // The viewer holds the result now; the window keeps no second reference to it.
    resultTiled = TiledPanorama();
    stitchRunning = false;
    renderingAdjustment = false;
    beforeAdjustment = AdjustmentHistory::State();
    stitchClock->stop();
    progressDlg->reset();
    if (closeAfterStitch) {
        closeAfterStitch = false;
        // After the run has fully ended, as if the user closed the window again.
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

void MainWindow::showNewResult()
{
    showResult();
    rectTracker->show();
    zoomToFit();
    // A new panorama, not yet saved anywhere.
    documentFile.clear();
    // The title gets its unsaved mark before the mark is set, or the toolkit warns.
    updateTitle();
    setWindowModified(true);
    markLeftOutPhotos();
    startCrop();
}

// The crop starts on the largest rectangle of real pixels, so one Crop leaves no
// black border; where that rectangle would keep too little, on the whole panorama.
void MainWindow::startCrop()
{
    const int joined = int(stitchFates.count(int(PhotoStitcher::Fate::Joined)));
    QString message = tr("Stitched %1 of %2 photos.").arg(joined).arg(stitchFates.size());
    const int copies = int(stitchFates.count(int(PhotoStitcher::Fate::Copy)));
    if (copies > 0)
        message += ' ' + tr("Left out as copies of other photos in the list: %1.").arg(copies);
    if (stitcherDlg->cropToFilledArea()) {
        if (stitchCropFilled)
            cropRect = stitchCropRect;
        else
            message += ' ' + tr("The crop starts on the whole panorama: the filled area would "
                                "keep less than half of it.");
    }
    rectTracker->setTrackRect(imageViewer->mapFromImage(cropRect));
    updateSizeLabel();
    statusBar()->showMessage(message);
}

// The viewer gives up the current result for the time of the stitch; it comes back
// exactly as it was (crop, zoom, scroll position, modified flag) unless a new
// panorama replaces it.
void MainWindow::stashResult()
{
    stashed.cropRect = cropRect;
    stashed.zoom = imageViewer->zoomFactor();
    stashed.scroll = QPoint(scrollArea->horizontalScrollBar()->value(),
                            scrollArea->verticalScrollBar()->value());
    stashed.modified = isWindowModified();
    stashed.documentFile = documentFile;
    stashed.zoomActions = {zoomInAct->isEnabled(), zoomOutAct->isEnabled(),
                           normalSizeAct->isEnabled()};
    stashed.image = imageViewer->takeImage();
    stashed.tiled = imageViewer->tiledPanorama();
    imageViewer->setTiledPanorama(TiledPanorama());
}

// The worker's result into the viewer, which owns it from now on.
void MainWindow::showResult()
{
    if (resultImage)
        imageViewer->setImage(resultImage);
    else
        imageViewer->setTiledPanorama(resultTiled);
}

bool MainWindow::restoreStashedResult()
{
    if (!stashed.image && stashed.tiled.isNull())
        return false;
    if (stashed.image)
        imageViewer->setImage(stashed.image);
    else
        imageViewer->setTiledPanorama(stashed.tiled);
    stashed.image = nullptr;
    stashed.tiled = TiledPanorama();
    cropRect = stashed.cropRect;
    imageViewer->setZoomFactor(stashed.zoom);
    scrollArea->horizontalScrollBar()->setValue(stashed.scroll.x());
    scrollArea->verticalScrollBar()->setValue(stashed.scroll.y());
    rectTracker->setTrackRect(imageViewer->mapFromImage(cropRect));
    documentFile = stashed.documentFile;
    updateTitle();
    setWindowModified(stashed.modified);
    return true;
}

// The zoom actions as they were before the stitch: updateActions() knows nothing of
// the zoom limits.
void MainWindow::restoreZoomActions()
{
    zoomInAct->setEnabled(stashed.zoomActions[0]);
    zoomOutAct->setEnabled(stashed.zoomActions[1]);
    normalSizeAct->setEnabled(stashed.zoomActions[2]);
}

void MainWindow::discardStashedResult()
{
    delete stashed.image;
    stashed.image = nullptr;
    // A tiled panorama's files go with it.
    stashed.tiled = TiledPanorama();
    // Bytes kept from a failed save belong to the panorama that has just gone.
    panoramaWriter.forget();
    unsavedCut = FramedCut();
}

void MainWindow::threadProgress(int val)
{
    // A value that arrives outside a run must not pop the dialog up on its own.
    if (!stitching())
        return;
    if (progressDlg->maximum() == 0)
        progressDlg->setRange(0, 100);
    val = qBound(0, val, 100);
    // Stitch All: how far the whole queue is.
    if (stitchQueue.isActive())
        val = (100 * stitchQueue.current() + val) / stitchQueue.count();
    if (val <= progressDlg->value())
        return;
    progressDlg->setValue(val);
}

void MainWindow::threadStage(int stage, int done, int total, double fraction)
{
    if (!stitching() || stitchCancel)
        return;
    stitchClock->report(StitchProgress::Stage(stage), fraction);
    QString text;
    switch (StitchProgress::Stage(stage)) {
    case StitchProgress::Stage::Features:
        text = tr("Finding features (%1 of %2)").arg(qMin(done + 1, total)).arg(total);
        break;
    case StitchProgress::Stage::Comparing:
        text = tr("Comparing photos (pair %1 of %2)").arg(qMin(done + 1, total)).arg(total);
        break;
    case StitchProgress::Stage::Matching:
        text = tr("Matching photos (pair %1 of %2)").arg(qMin(done + 1, total)).arg(total);
        break;
    case StitchProgress::Stage::Estimating:
        text = tr("Estimating cameras");
        break;
    case StitchProgress::Stage::Seams:
        text = tr("Finding seams");
        break;
    case StitchProgress::Stage::Blending:
        text = tr("Blending (%1 of %2)").arg(qMin(done + 1, total)).arg(total);
        break;
    case StitchProgress::Stage::Preparing:
    case StitchProgress::Stage::Finishing:
        text = tr("Stitching...");
        break;
    }
    busyStageText = text;
    updateBusyLabel();
}

// What the stitch is doing, and below it the time it has taken and has left.
void MainWindow::updateBusyLabel()
{
    if (!stitching() || stitchCancel)
        return;
    QString text = busyStageText + '\n' + stitchClock->text();
    if (stitchQueue.isActive())
        text = tr("Panorama %1 of %2").arg(stitchQueue.current() + 1).arg(stitchQueue.count()) +
               '\n' + text;
    if (progressDlg->labelText() != text)
        progressDlg->setLabelText(text);
}

// The busy dialog stays up until the worker has stopped and the window is back as
// it was. A request to close it (Exit closes the active modal window first) is a
// request to close the window. Escape reaches cancelStitch() through the dialog's
// own shortcut for its Cancel button.
bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == progressDlg && stitching() && event->type() == QEvent::Close) {
        askToCancelAndClose(static_cast<QCloseEvent *>(event));
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::askToCancelAndClose(QCloseEvent *event)
{
    event->ignore();
    if (closeAfterStitch)
        return;
    QMessageBox box(QMessageBox::Question, QString(),
                    tr("A panorama is being stitched.\nDo you want to cancel it and close?"),
                    QMessageBox::NoButton, this);
    QPushButton *yesButton = box.addButton(tr("Yes"), QMessageBox::YesRole);
    QPushButton *noButton = box.addButton(tr("No"), QMessageBox::NoRole);
    box.setDefaultButton(noButton);
    box.setEscapeButton(noButton);
    box.exec();
    if (box.clickedButton() != yesButton || !stitching())
        return;
    closeAfterStitch = true;
    cancelStitch();
}
