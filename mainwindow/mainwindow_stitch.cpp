// The stitch command: properties dialog, busy dialog, worker thread, result.

#include "dialogs/stitcherdlg.h"
#include "mainwindow/listentry.h"
#include "mainwindow/mainwindow.h"
#include "stitching/photostitcher.h"
#include "stitching/stitcherthread.h"
#include "view/imageviewer.h"
#include "view/recttracker.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressDialog>

#include <algorithm>
#include <memory>
#include <new>

void MainWindow::stitch()
{
    // The worker reads the list, which must hold every photo and stay as it is.
    if (stitching() || imageLoader->isLoading())
        return;
    if (!stitcherDlg->exec())
        return;
    stitchRunning = true;
    // Keeps Escape and close requests from taking the busy dialog away mid-run.
    progressDlg->installEventFilter(this);
    // Reaching 100 must not hide the dialog while the result is still being built.
    progressDlg->setAutoReset(false);
    progressDlg->setMinimum(0);
    progressDlg->setMaximum(0);
    progressDlg->setModal(true);
    progressDlg->show();
    rectTracker->hide();
    imageViewer->setImage(nullptr);
    panoramaWriter.forget();
    stitcherThread->start(QThread::InheritPriority);
}

void MainWindow::stitchImages()
{
    resultImage = nullptr;
    stitchFailure.clear();
    // An exception must not escape the worker thread: it would end the process and
    // the user's work with it.
    try {
        runStitchJob();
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

void MainWindow::runStitchJob()
{
    QVector<const QImage *> photos;
    for (int row = 0; row < imageList->count(); ++row)
        photos << listImage(row);

    PhotoStitcher stitcher(stitcherDlg->warpSurface());
    stitcher.setMemoryBudget(memoryBudget);
    // Emitted on the worker, so the busy dialog hears of it through a queued call.
    stitcher.setStageHandler(
        [this](const StitchProgress::Report &report) { emit progress(report.percent); });
    PhotoStitcher::Result result = stitcher.stitch(photos);

    switch (result.outcome) {
    case StitchJob::Outcome::Ok:
        break;
    case StitchJob::Outcome::NeedMoreImages:
    case StitchJob::Outcome::Cancelled:
        stitchFailure = tr("Cannot stitch, not enough key points.");
        return;
    case StitchJob::Outcome::NotEnoughMemory:
        stitchFailure = tr("Cannot stitch, not enough memory for a panorama this large.");
        return;
    case StitchJob::Outcome::TooLarge:
        stitchFailure = tr("Cannot stitch, the panorama is too large.");
        return;
    case StitchJob::Outcome::LibraryError:
        stitchFailure = tr("Cannot stitch, the stitching library failed: %1").arg(result.errorText);
        return;
    }
    // The panorama takes the camera of the first photo in it.
    const QListWidgetItem *first =
        imageList->item(int(result.fates.indexOf(PhotoStitcher::Fate::Joined)));
    resultSourceFile = first ? first->data(ListEntry::FilePathRole).toString() : QString();
    cropRect = QRect(0, 0, result.panorama.width(), result.panorama.height());
    resultImage = new QImage(std::move(result.panorama));
}

void MainWindow::stitchingFinished()
{
    if (resultImage) {
        resultMetadata = PhotoMetadata::fromFile(resultSourceFile);
        imageViewer->setImage(resultImage);
        rectTracker->show();
        zoomToFit();
        setWindowModified(true);
    } else {
        const QString text =
            stitchFailure.isEmpty() ? tr("Cannot stitch, not enough key points.") : stitchFailure;
        QMessageBox::warning(this, QString(), text, QMessageBox::Ok, QMessageBox::NoButton);
    }
    updateActions();
    stitchRunning = false;
    progressDlg->reset();
}

void MainWindow::threadProgress(int val)
{
    // A value that arrives outside a run must not pop the dialog up on its own.
    if (!stitching())
        return;
    if (progressDlg->maximum() == 0)
        progressDlg->setRange(0, 100);
    val = qBound(0, val, 100);
    if (val <= progressDlg->value())
        return;
    progressDlg->setValue(val);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == progressDlg && stitching()) {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
