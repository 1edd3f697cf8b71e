// Projects: saving the shown panorama's alignment, and opening one, which reads
// its photos and draws it on the worker without aligning them anew.

#include "mainwindow/listentry.h"
#include "mainwindow/mainwindow.h"
#include "photos/photoreader.h"
#include "view/imageviewer.h"
#include "view/recttracker.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QStatusBar>

namespace {

QString projectFilter()
{
    return MainWindow::tr("Lumivane projects (*.%1)").arg(ProjectFile::suffix());
}

} // namespace

bool MainWindow::saveProject()
{
    if (!imageViewer->hasImage() || resultDocument.isNull())
        return false;
    const QString filter = projectFilter();
    QString selectedFilter = filter;
    const QString caption = tr("Save Project");
    const QString suggested = QFileInfo(suggestedSaveName()).path() + '/' +
                              QFileInfo(suggestedSaveName()).completeBaseName() + '.' +
                              ProjectFile::suffix();
    QString fileName =
        saveFileNameProvider
            ? saveFileNameProvider(this, caption, suggested, filter, &selectedFilter)
            : QFileDialog::getSaveFileName(this, caption, suggested, filter, &selectedFilter);
    if (fileName.isEmpty())
        return false;
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += '.' + ProjectFile::suffix();
    // The frame is kept in the pixels of the whole drawing, which is what opening
    // the project gives back, even after the shown panorama was cut to it.
    const QRect frame = cropRect.translated(shownOrigin);
    QVector<PhotoStitcher::Fate> fates;
    for (int fate : qAsConst(stitchFates))
        fates << PhotoStitcher::Fate(fate);
    QString error;
    if (!ProjectFile::write(Project::of(resultDocument, resultFiles, resultSizes, frame, fates),
                            fileName, &error)) {
        QMessageBox::warning(this, QString(), error, QMessageBox::Ok, QMessageBox::NoButton);
        return false;
    }
    statusBar()->showMessage(tr("Project saved"), 2000);
    return true;
}

void MainWindow::openProject()
{
    if (stitching() || loading())
        return;
    const QString filter = projectFilter();
    QString selectedFilter = filter;
    const QString caption = tr("Open Project");
    const QString fileName =
        openFileNameProvider
            ? openFileNameProvider(this, caption, QString(), filter, &selectedFilter)
            : QFileDialog::getOpenFileName(this, caption, QString(), filter, &selectedFilter);
    if (!fileName.isEmpty())
        openProjectFile(fileName);
}

void MainWindow::openProjectLater(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    QMetaObject::invokeMethod(
        this, [this, fileName]() { openProjectFile(fileName); }, Qt::QueuedConnection);
}

void MainWindow::openProjectFile(const QString &fileName)
{
    // The project replaces the list and the panorama: neither may be in use, and
    // a panorama not yet saved is asked about first.
    if (stitching() || loading())
        return;
    leaveAdjusting();
    if (!maybeSave())
        return;
    projectToOpen = fileName;
    renderingAdjustment = false;
    startWorker(tr("Opening project..."));
}

void MainWindow::runProjectJob()
{
    PhotoStitcher stitcher(QStringLiteral("spherical"));
    prepareStitcher(stitcher);
    PhotoStitcher::Result result;
    openedProject = ProjectOpener::open(projectToOpen, stitcher, result);
    if (!openedProject.ok()) {
        stitchFailure = openedProject.error;
        return;
    }
    takeResult(result);
    if (!resultReady())
        return;
    resultFiles.clear();
    resultSizes.clear();
    // The drawing knows only which photos are in; the project says why the others are not.
    stitchFates.clear();
    for (const Project::Photo &photo : openedProject.project.photos) {
        resultFiles << photo.file;
        resultSizes << photo.size;
        stitchFates << int(photo.fate);
    }
    const QRect whole = resultImage ? resultImage->rect() : resultTiled.rect();
    stitchCropRect =
        openedProject.project.crop.isNull() ? whole : openedProject.project.crop.intersected(whole);
    stitchCropFilled = !stitchCropRect.isEmpty();
}

// The list becomes the project's photos, as read on the worker; the panorama
// starts on the frame it was saved with and is no unsaved work: the project holds it.
void MainWindow::showOpenedProject()
{
    imageLoader->cancel();
    stopGroupingRun();
    for (int row = 0; row < imageList->count(); ++row)
        delete listImage(row);
    imageList->clear();
    // The list is the project's panorama, not a folder's photos.
    groupAct->setChecked(false);
    for (int i = 0; i < openedProject.photos.size(); ++i) {
        const QImage &photo = openedProject.photos[i];
        const QImage thumbnail =
            photo.scaled(PhotoReader::thumbnailSide, PhotoReader::thumbnailSide,
                         Qt::KeepAspectRatio, Qt::SmoothTransformation);
        appendListEntry(resultFiles[i], photo, thumbnail, openedProject.metadata.value(i));
    }
    openedProject = ProjectOpener::Opened();
    // The panorama's photos are the whole list, in its order.
    stitchRows.clear();
    for (int row = 0; row < imageList->count(); ++row)
        stitchRows << row;
    markLeftOutPhotos();
    updateListActions();

    showResult();
    rectTracker->show();
    zoomToFit();
    documentFile.clear();
    updateTitle();
    setWindowModified(false);
    cropRect = stitchCropRect;
    rectTracker->setTrackRect(imageViewer->mapFromImage(cropRect));
    updateSizeLabel();
    statusBar()->showMessage(tr("Opened project %1.").arg(QFileInfo(projectToOpen).fileName()));
}
