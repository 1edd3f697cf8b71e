// Stitch All: every panorama of the grouped list stitched in turn on the worker,
// each written into one folder as soon as it is done, named after its first
// photo. Cancel ends the queue; what was written stays.

#include "dialogs/qualitydlg.h"
#include "dialogs/stitchalldlg.h"
#include "dialogs/stitcherdlg.h"
#include "mainwindow/imagelistwidget.h"
#include "mainwindow/listentry.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/stitchclock.h"
#include "photos/panoramawriter.h"
#include "stitching/stitcherthread.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>

void MainWindow::stitchAll()
{
    if (stitching() || loading() || groupingRunning())
        return;
    const QVector<QVector<int>> panoramas = panoramaRows();
    if (panoramas.isEmpty())
        return;
    leaveAdjusting();
    // The shown panorama is put back when the queue ends: nothing to save first.
    if (!stitcherDlg->exec())
        return;
    StitchAllQueue::Target target;
    stitchAllDlg->setPanoramaCount(int(panoramas.size()));
    if (!askStitchAllTarget(&target))
        return;
    clearListMarks();
    projectToOpen.clear();
    renderingAdjustment = false;
    stitchQueue.start(panoramas, target);
    startQueuedStitch();
}

// The folder and format once for all, and the JPEG quality as Save As asks it.
bool MainWindow::askStitchAllTarget(StitchAllQueue::Target *target)
{
    // Beside the photos at first, where a user looks for what was made of them.
    if (stitchAllDlg->folder().isEmpty()) {
        const QString first = imageList->item(0)->data(ListEntry::FilePathRole).toString();
        stitchAllDlg->setFolder(QFileInfo(first).absolutePath());
    }
    if (!stitchAllDlg->exec())
        return false;
    target->folder = QDir::fromNativeSeparators(stitchAllDlg->folder());
    target->extension = stitchAllDlg->extension();
    target->crop = stitcherDlg->cropToFilledArea();
    if (target->extension == QLatin1String("jpg")) {
        if (!qualityDlg->exec())
            return false;
        defaultQuality = qualityDlg->slider->value();
    }
    target->quality = qualityDlg->slider->value();
    const QFileInfo folder(target->folder);
    if (!folder.isDir() || !folder.isWritable()) {
        QMessageBox::warning(this, QString(),
                             tr("Cannot write into the folder %1.").arg(target->folder),
                             QMessageBox::Ok, QMessageBox::NoButton);
        return false;
    }
    return true;
}

// The first panorama puts the busy dialog up as a stitch does; the next ones run
// behind it.
void MainWindow::startQueuedStitch()
{
    stitchRows = stitchQueue.currentRows();
    // The list shows the panorama under way, as the busy dialog names it.
    listWidget()->scrollToGroupOf(stitchRows.first());
    if (!stitching()) {
        startWorker(tr("Stitching..."));
        return;
    }
    busyStageText = tr("Stitching...");
    stitchClock->start();
    updateBusyLabel();
    // finished() can come before the thread has quite ended, and a running thread
    // does not start again.
    stitcherThread->wait();
    stitcherThread->start(QThread::InheritPriority);
}

// On the worker: the panorama goes into the queue, never into the window's result,
// which stays the one shown before.
void MainWindow::runQueuedStitch()
{
    QStringList files;
    PhotoStitcher::Result result = stitchRowsOnWorker(&files);
    if (result.outcome != StitchJob::Outcome::Ok) {
        takeResult(result); // only says why
        return;
    }
    StitchAllQueue::Stitched &done = stitchQueue.stitched;
    const int first = int(result.fates.indexOf(PhotoStitcher::Fate::Joined));
    done.firstPhoto = files.value(first);
    done.firstMetadata = first >= 0 ? listMetadata(stitchRows.at(first)) : PhotoMetadata();
    done.crop = result.crop.rect;
    done.cropFilled = result.crop.filled;
    done.panorama = std::move(result.panorama);
}

void MainWindow::stitchAllStepFinished()
{
    const StitchAllQueue::Stitched done = stitchQueue.stitched;
    const StitchAllQueue::Target &target = stitchQueue.target();
    if (!done.panorama.isNull()) {
        const QImage panorama =
            target.crop && done.cropFilled ? done.panorama.copy(done.crop) : done.panorama;
        const QString file = stitchQueue.fileFor(done.firstPhoto);
        if (!PanoramaWriter::write(panorama, file, target.quality, done.firstMetadata)) {
            // A folder that refuses one panorama refuses the next: stop here.
            stitchQueue.failed(tr("Cannot write file %1.").arg(file));
            endStitchAll();
            return;
        }
        stitchQueue.wrote(file);
    } else if (!stitchCancelled) {
        const QString first =
            imageList->item(stitchRows.first())->data(ListEntry::FilePathRole).toString();
        const QString reason =
            stitchFailure.isEmpty() ? tr("Cannot stitch, not enough key points.") : stitchFailure;
        stitchQueue.failed(tr("Panorama %1 (%2): %3")
                               .arg(stitchQueue.current() + 1)
                               .arg(QFileInfo(first).fileName(), reason));
    }
    if (stitchCancel || !stitchQueue.advance()) {
        endStitchAll();
        return;
    }
    startQueuedStitch();
}

// The window as it was before, and an account of what was written where.
void MainWindow::endStitchAll()
{
    const bool cancelled = stitchCancel;
    const int total = stitchQueue.count();
    stitchQueue.end();
    const bool restored = restoreStashedResult();
    updateActions();
    updateTitle();
    if (restored)
        restoreZoomActions();
    stitchRunning = false;
    stitchClock->stop();
    progressDlg->reset();
    updateListActions();
    if (closeAfterStitch) {
        closeAfterStitch = false;
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    const int written = int(stitchQueue.written().size());
    const QString folder = QDir::toNativeSeparators(stitchQueue.target().folder);
    QString text = tr("Wrote %1 of %n panorama(s) to %2.", nullptr, total).arg(written).arg(folder);
    if (cancelled)
        text = tr("Stitch All was cancelled.") + ' ' + text;
    if (!stitchQueue.failures().isEmpty())
        text += "\n\n" + stitchQueue.failures().join('\n');
    statusBar()->showMessage(tr("Wrote %n panorama(s).", nullptr, written), 5000);
    if (stitchQueue.failures().isEmpty())
        QMessageBox::information(this, QString(), text, QMessageBox::Ok, QMessageBox::NoButton);
    else
        QMessageBox::warning(this, QString(), text, QMessageBox::Ok, QMessageBox::NoButton);
}
