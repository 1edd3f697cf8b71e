// The stitch command: properties dialog, busy dialog, worker thread, result.

#include "dialogs/stitcherdlg.h"
#include "mainwindow/mainwindow.h"
#include "stitching/imageconversion.h"
#include "stitching/stitcherthread.h"
#include "stitching/stitchjob.h"
#include "view/imageviewer.h"
#include "view/recttracker.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressDialog>

#include <algorithm>
#include <memory>
#include <new>

namespace {

// A photo narrower than this holds nothing a feature finder could match, and the
// library's finders and scalers fail on one outright: a single 1 x 1 photo ended
// the whole stitch with a library error. Such photos are left out, as photos
// that match nothing are.
constexpr int kMinStitchSide = 32;

bool largeEnoughToMatch(const QImage *image)
{
    return image && qMin(image->width(), image->height()) >= kMinStitchSide;
}

// The library takes its working scales from the first image alone: a small photo
// there has the features and seams of all the others searched at full size (a
// 40 x 40 photo before three of 3 MP took 48 s and 1.5 GB instead of 6 s and
// 340 MB). The largest photo goes first; the others keep their order.
void putLargestFirst(std::vector<cv::Mat> &images)
{
    const auto largest =
        std::max_element(images.begin(), images.end(),
                         [](const cv::Mat &a, const cv::Mat &b) { return a.total() < b.total(); });
    if (largest != images.end())
        std::rotate(images.begin(), largest, largest + 1);
}

} // namespace

void MainWindow::stitch()
{
    if (stitching())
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
    std::vector<cv::Mat> images(size_t(imageList->count()));
    for (int row = 0; row < imageList->count(); ++row) {
        const QImage *image = listImage(row);
        if (largeEnoughToMatch(image))
            qImageToMat(*image, images[size_t(row)]);
    }
    putLargestFirst(images);

    StitchJob job(stitcherDlg->warpSurface());
    job.setMemoryBudget(memoryBudget);
    // Emitted on the worker, so the busy dialog hears of it through a queued call.
    job.setProgressHandler([this](int value) { emit progress(value); });
    cv::Mat pano;
    const StitchJob::Outcome outcome = job.run(images, pano);
    images.clear();

    switch (outcome) {
    case StitchJob::Outcome::Ok:
        if (pano.empty()) {
            stitchFailure = tr("Cannot stitch, not enough key points.");
            return;
        }
        break;
    case StitchJob::Outcome::NeedMoreImages:
        stitchFailure = tr("Cannot stitch, not enough key points.");
        return;
    case StitchJob::Outcome::NotEnoughMemory:
        stitchFailure = tr("Cannot stitch, not enough memory for a panorama this large.");
        return;
    case StitchJob::Outcome::TooLarge:
        stitchFailure = tr("Cannot stitch, the panorama is too large.");
        return;
    case StitchJob::Outcome::LibraryError:
        stitchFailure = tr("Cannot stitch, the stitching library failed: %1").arg(job.errorText());
        return;
    }

    auto image = std::make_unique<QImage>(pano.cols, pano.rows, QImage::Format_RGB32);
    // A panorama beyond what one toolkit image can address leaves the image null.
    if (image->isNull()) {
        stitchFailure = tr("Cannot stitch, the panorama is too large.");
        return;
    }
    matToQImage(pano, *image);
    cropRect = QRect(0, 0, pano.cols, pano.rows);
    resultImage = image.release();
}

void MainWindow::stitchingFinished()
{
    if (resultImage) {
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
