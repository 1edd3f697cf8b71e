// What every run on the worker shares: the busy dialog and the worker started,
// the stitcher set up with the window's budget and Cancel, and a finished run's
// result taken into the window.

#include "mainwindow/listentry.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/stitchclock.h"
#include "stitching/stitcherthread.h"
#include "tiles/cachefolder.h"
#include "view/recttracker.h"

#include <QDir>
#include <QListWidget>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>

#include <memory>

// The busy dialog up and the worker started: for a stitch, a project or an Apply.
void MainWindow::startWorker(const QString &text)
{
    stitchCancel = false;
    stitchRunning = true;
    // Keeps Escape and close requests from taking the busy dialog away mid-run.
    progressDlg->installEventFilter(this);
    // Reaching 100 must not hide the dialog while the result is still being built.
    progressDlg->setAutoReset(false);
    busyStageText = text;
    stitchClock->start();
    updateBusyLabel();
    progressDlg->setMinimum(0);
    progressDlg->setMaximum(0);
    stitchCancelButton->setEnabled(true);
    progressDlg->setModal(true);
    progressDlg->show();
    rectTracker->hide();
    stashResult();
    stitcherThread->start(QThread::InheritPriority);
}

// The window's budget and Cancel, and the busy dialog following the stages.
void MainWindow::prepareStitcher(PhotoStitcher &stitcher)
{
    stitcher.setMemoryBudget(memoryBudget);
    // A panorama too large for memory is drawn into a tiled file there, and the
    // viewer shows it from its tiles.
    stitcher.setCacheFolder(CacheFolder::path());
    stitcher.setCancelFlag(&stitchCancel);
    // Emitted on the worker, so the busy dialog hears of it through queued calls; of
    // the millions of pairs of a large set, a thousandth at a time.
    auto shown = std::make_shared<StitchProgress::Report>();
    shown->stage = StitchProgress::Stage::Finishing;
    stitcher.setStageHandler([this, shown](const StitchProgress::Report &report) {
        if (!StitchProgress::worthShowing(report, *shown, 1000) && report.percent == shown->percent)
            return;
        *shown = report;
        emit stageProgress(int(report.stage), report.done, report.total, report.stageFraction);
        emit progress(report.percent);
    });
}

void MainWindow::takeResult(PhotoStitcher::Result &result)
{
    stitchCopyOf = result.copyOf;
    switch (result.outcome) {
    case StitchJob::Outcome::Ok:
        break;
    case StitchJob::Outcome::Cancelled:
        stitchCancelled = true;
        return;
    case StitchJob::Outcome::NeedMoreImages:
        stitchFailure = result.onlyCopies()
                            ? tr("Cannot stitch, the photos are copies of one another: a "
                                 "panorama needs two different photos.")
                            : tr("Cannot stitch, not enough key points.");
        return;
    case StitchJob::Outcome::NotEnoughMemory:
        stitchFailure = tr("Cannot stitch, not enough memory for a panorama this large.");
        return;
    case StitchJob::Outcome::NotEnoughDisk:
        stitchFailure = tr("Cannot stitch, not enough free disk space for a panorama this "
                           "large: it needs %1 in %2.")
                            .arg(QLocale().formattedDataSize(result.diskBytesNeeded),
                                 QDir::toNativeSeparators(result.cacheFolder));
        return;
    case StitchJob::Outcome::TooManyPhotos:
        stitchFailure = tr("Cannot stitch, matching this many photos at once would need about "
                           "%L1 MB of memory, more than the %L2 MB free. Stitch them in smaller "
                           "sets.")
                            .arg(result.registrationMegabytes())
                            .arg(result.memoryLimitMegabytes());
        return;
    case StitchJob::Outcome::TooLarge:
        stitchFailure = tr("Cannot stitch, the panorama is too large.");
        return;
    case StitchJob::Outcome::LibraryError:
        stitchFailure = tr("Cannot stitch, the stitching library failed: %1").arg(result.errorText);
        return;
    }
    // The panorama takes the camera of the first photo in it. A drawing of the shown
    // panorama names its photos by the stitch's files: the list may have changed
    // since, or be empty.
    const int first = int(result.fates.indexOf(PhotoStitcher::Fate::Joined));
    if (first < 0) {
        resultSourceFile.clear();
        resultMetadata = PhotoMetadata();
    } else if (!projectToOpen.isEmpty()) {
        resultSourceFile = openedProject.project.photos[first].file;
        resultMetadata = openedProject.metadata.value(first);
    } else if (renderingAdjustment) {
        // The shown panorama's photos drawn again: their first one's metadata, read
        // when it was loaded, stays as the stitch left it.
        resultSourceFile = resultFiles.value(first);
    } else {
        const int row = stitchRows.at(first);
        resultSourceFile = imageList->item(row)->data(ListEntry::FilePathRole).toString();
        resultMetadata = listMetadata(row);
    }
    for (PhotoStitcher::Fate fate : result.fates)
        stitchFates << int(fate);
    stitchCropRect = result.crop.rect;
    stitchCropFilled = result.crop.filled;
    resultDocument = std::move(result.document);
    shownOrigin = QPoint();
    if (result.tiledPanorama) {
        resultTiled = TiledPanorama(std::move(result.tiledPanorama));
        cropRect = resultTiled.rect();
        return;
    }
    cropRect = QRect(0, 0, result.panorama.width(), result.panorama.height());
    resultImage = new QImage(std::move(result.panorama));
}
