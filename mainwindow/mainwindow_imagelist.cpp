// Image list commands: adding, dropping, removing and clearing source photos.

#include "mainwindow/listentry.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/photoformats.h"
#include "stitching/imageloader.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>

void MainWindow::addImage()
{
    // The worker reads the list while a stitch runs.
    if (stitching())
        return;
    const QStringList fileNames = QFileDialog::getOpenFileNames(
        this, tr("Open Image"), windowFilePath(), PhotoFormats::openFilter());
    addImageFiles(fileNames);
}

void MainWindow::addPhotosLater(const QStringList &fileNames)
{
    if (fileNames.isEmpty())
        return;
    QMetaObject::invokeMethod(
        this, [this, fileNames]() { addImageFiles(fileNames); }, Qt::QueuedConnection);
}

bool MainWindow::addImageFile(const QString &fileName)
{
    return addImageFiles({fileName}) == 1;
}

// Decodes all the photos first (on every core), then fills the list in the order
// given, with a warning in its place for each file that cannot be used.
int MainWindow::addImageFiles(const QStringList &fileNames)
{
    QStringList wanted = fileNames;
    wanted.removeAll(QString());
    if (wanted.isEmpty())
        return 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QVector<ImageLoader::Loaded> loaded = ImageLoader(memoryBudget).load(wanted);
    QApplication::restoreOverrideCursor();
    int added = 0;
    for (ImageLoader::Loaded &photo : loaded) {
        if (photo.image.isNull()) {
            QMessageBox::warning(this, QString(), tr("Cannot read file %1.").arg(photo.fileName),
                                 QMessageBox::Ok, QMessageBox::NoButton);
            continue;
        }
        QListWidgetItem *item = appendListEntry(std::move(photo.image), photo.thumbnail);
        item->setData(ListEntry::FilePathRole, photo.fileName);
        ++added;
    }
    updateListActions();
    return added;
}

// The one place that makes a list entry: it shows the thumbnail and owns the photo.
QListWidgetItem *MainWindow::appendListEntry(QImage image, const QImage &thumbnail)
{
    auto *item = new QListWidgetItem;
    item->setData(Qt::DecorationRole, QIcon(QPixmap::fromImage(thumbnail)));
    item->setData(Qt::UserRole, QVariant::fromValue<void *>(new QImage(std::move(image))));
    imageList->insertItem(imageList->count(), item);
    return item;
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
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls())
        paths << url.toLocalFile();
    addImageFiles(paths);
}

void MainWindow::updateListActions()
{
    clearListAct->setEnabled(imageList->count() >= 1);
    stitchAct->setEnabled(imageList->count() >= 2);
}
