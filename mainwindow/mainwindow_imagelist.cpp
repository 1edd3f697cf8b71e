// Image list commands: adding, dropping, removing and clearing source photos.

#include "mainwindow/mainwindow.h"

#include <QAction>
#include <QDropEvent>
#include <QFileDialog>
#include <QImageReader>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>

namespace {

QImage *imageOf(const QListWidgetItem *item)
{
    return static_cast<QImage *>(item->data(Qt::UserRole).value<void *>());
}

} // namespace

void MainWindow::addImage()
{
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
    auto *image = new QImage;
    if (!reader.read(image)) {
        delete image;
        QMessageBox::warning(this, QString(), tr("Cannot read file %1.").arg(fileName),
                             QMessageBox::Ok, QMessageBox::NoButton);
        return false;
    }
    auto *item = new QListWidgetItem;
    const QImage thumbnail = image->scaled(256, 256, Qt::KeepAspectRatio, Qt::FastTransformation);
    item->setData(Qt::DecorationRole, QIcon(QPixmap::fromImage(thumbnail)));
    item->setData(Qt::UserRole, QVariant::fromValue<void *>(image));
    imageList->insertItem(imageList->count(), item);
    return true;
}

void MainWindow::removeImage()
{
    QListWidgetItem *current = imageList->currentItem();
    if (current) {
        QListWidgetItem *item = imageList->takeItem(imageList->row(current));
        delete imageOf(item);
        delete item;
    }
    updateListActions();
}

void MainWindow::clearList()
{
    for (int row = 0; row < imageList->count(); ++row)
        delete imageOf(imageList->item(row));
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
