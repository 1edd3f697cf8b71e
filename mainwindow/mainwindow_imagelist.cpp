// Image list commands: adding, dropping, removing and clearing source photos.

#include "mainwindow/mainwindow.h"
#include "stitching/stitchjob.h"

#include <QAction>
#include <QDropEvent>
#include <QFileDialog>
#include <QImageReader>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>

#include <climits>

namespace {

// The library's remap refuses any image with a side of this many pixels or more, so
// such a photo could never be stitched.
constexpr int kMaxStitchSide = SHRT_MAX;

bool withinStitchLimits(const QSize &size)
{
    return size.width() < kMaxStitchSide && size.height() < kMaxStitchSide;
}

// A few bytes of header can claim a picture of many gigabytes, and the decoders
// allocate and fill whatever the header says. A photo must leave room for the
// stitch: its pixels, at least 32 bits each as the stitch converts them, may take
// half of the budget (by default, of the memory the system has free).
bool fitsInMemory(const QSize &size, QImage::Format format, qint64 memoryBudget)
{
    const int bitsPerPixel = format == QImage::Format_Invalid
                                 ? 32
                                 : qMax(32, int(QImage::toPixelFormat(format).bitsPerPixel()));
    const qint64 bytes = qint64(size.width()) * size.height() * (bitsPerPixel / 8);
    const qint64 budget = memoryBudget > 0 ? memoryBudget : StitchJob::availableMemory();
    return budget <= 0 || bytes <= budget / 2;
}

} // namespace

void MainWindow::addImage()
{
    // The worker reads the list while a stitch runs.
    if (stitching())
        return;
    const QStringList fileNames = QFileDialog::getOpenFileNames(
        this, tr("Open Image"), windowFilePath(), "*.jpg *.jpeg *.bmp *.png *.tif *.tiff");
    for (const QString &fileName : fileNames) {
        if (!fileName.isEmpty())
            addImageFile(fileName);
    }
    if (!fileNames.isEmpty())
        updateListActions();
}

bool MainWindow::addImageFile(const QString &fileName)
{
    // Photos carry their camera orientation in EXIF; show and stitch them upright.
    QImageReader reader(fileName);
    reader.setAutoTransform(true);
    // Judged by the header before anything is decoded; a format that names no size
    // there is judged once decoded.
    const QSize claimed = reader.size();
    const bool claimFits =
        !claimed.isValid() ||
        (withinStitchLimits(claimed) && fitsInMemory(claimed, reader.imageFormat(), memoryBudget));
    auto *image = new QImage;
    if (!claimFits || !reader.read(image) || !withinStitchLimits(image->size())) {
        QMessageBox::warning(this, QString(), tr("Cannot read file %1.").arg(fileName),
                             QMessageBox::Ok, QMessageBox::NoButton);
        delete image;
        return false;
    }
    auto *item = new QListWidgetItem;
    const QImage thumbnail = image->scaled(256, 256, Qt::KeepAspectRatio, Qt::FastTransformation);
    item->setData(Qt::DecorationRole, QIcon(QPixmap::fromImage(thumbnail)));
    item->setData(Qt::UserRole, QVariant::fromValue<void *>(image));
    imageList->insertItem(imageList->count(), item);
    return true;
}

QImage *MainWindow::listImage(int row) const
{
    const QListWidgetItem *item = imageList->item(row);
    return item ? static_cast<QImage *>(item->data(Qt::UserRole).value<void *>()) : nullptr;
}

void MainWindow::removeImage()
{
    if (stitching())
        return;
    QListWidgetItem *current = imageList->currentItem();
    if (current) {
        const int row = imageList->row(current);
        delete listImage(row);
        delete imageList->takeItem(row);
    }
    updateListActions();
}

void MainWindow::clearList()
{
    if (stitching())
        return;
    for (int row = 0; row < imageList->count(); ++row)
        delete listImage(row);
    imageList->clear();
    stitchAct->setEnabled(false);
    clearListAct->setEnabled(false);
}

void MainWindow::currentItemChanged(QListWidgetItem *current, QListWidgetItem *previous)
{
    Q_UNUSED(previous)
    removeImageAct->setEnabled(current != nullptr);
}

void MainWindow::dropEvent(QDropEvent *event)
{
    // The worker reads the list while a stitch runs, so no drop may change it then.
    if (stitching()) {
        event->ignore();
        return;
    }
    const QList<QUrl> urls = event->mimeData()->urls();
    for (const QUrl &url : urls) {
        const QString path = url.toLocalFile();
        if (!path.isEmpty())
            addImageFile(path);
    }
    if (!urls.isEmpty())
        updateListActions();
}

void MainWindow::updateListActions()
{
    clearListAct->setEnabled(imageList->count() >= 1);
    stitchAct->setEnabled(imageList->count() >= 2);
}
