// Saving, the clipboard, closing the result and the window's close request, and
// the title that names the panorama being worked on.

#include "dialogs/qualitydlg.h"
#include "mainwindow/exportrunner.h"
#include "mainwindow/mainwindow.h"
#include "tiles/panoramaexport.h"
#include "view/imageviewer.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>

namespace {

const QString jpegFilter = QStringLiteral("JPEG (*.jpg *.jpeg)");
const QString pyramidFilter = QStringLiteral("Pyramidal TIFF (*.tif *.tiff)");
const QString deepZoomFilter = QStringLiteral("Deep Zoom (*.dzi)");

} // namespace

bool MainWindow::saveAs()
{
    const QString filters = QStringList{jpegFilter,
                                        QStringLiteral("BMP (*.bmp)"),
                                        QStringLiteral("PNG (*.png)"),
                                        QStringLiteral("TIFF(*.tif *.tiff)"),
                                        pyramidFilter,
                                        deepZoomFilter}
                                .join(";;");
    QString selectedFilter = jpegFilter;
    const QString caption = tr("Save As");
    const QString suggested = suggestedSaveName();
    const QString fileName =
        saveFileNameProvider
            ? saveFileNameProvider(this, caption, suggested, filters, &selectedFilter)
            : QFileDialog::getSaveFileName(this, caption, suggested, filters, &selectedFilter);
    if (fileName.isEmpty())
        return false;
    const bool pyramid = selectedFilter == pyramidFilter;
    // Asked before the quality: a format that cannot hold the panorama is no choice.
    if (!formatHolds(fileName, pyramid))
        return false;

    // Deep Zoom's tiles are JPEG files.
    if (selectedFilter == jpegFilter || selectedFilter == deepZoomFilter) {
        if (!qualityDlg->exec())
            return false;
        defaultQuality = qualityDlg->slider->value();
    }
    return saveFile(fileName, qualityDlg->slider->value(), pyramid);
}

// JPEG states a side in 16 bits; a tiled panorama goes to formats the in-memory
// writer alone has only when its framed part can be read whole.
bool MainWindow::formatHolds(const QString &fileName, bool pyramid)
{
    const QSize size = (cropRect & imageViewer->imageRect()).size();
    const PanoramaExport::Kind kind = PanoramaExport::kindFor(fileName, pyramid);
    const bool inMemory = imageViewer->image() != nullptr;
    if (kind == PanoramaExport::Kind::InMemoryOnly &&
        (inMemory || qint64(size.width()) * size.height() <= inMemoryPixelLimit))
        return true;
    if (kind != PanoramaExport::Kind::InMemoryOnly &&
        (PanoramaExport::holds(kind, size) || kind == PanoramaExport::Kind::Unknown))
        return true;
    const QString text =
        kind == PanoramaExport::Kind::Jpeg
            ? tr("A JPEG file holds at most %1 pixels on a side, and this panorama is %2 × %3 "
                 "pixels. Save it as TIFF instead.")
                  .arg(QLocale().toString(PanoramaExport::jpegSideLimit))
                  .arg(size.width())
                  .arg(size.height())
            : tr("This panorama is too large to save as %1 (%2 × %3 pixels). Save it as TIFF "
                 "instead.")
                  .arg(QFileInfo(fileName).suffix().toUpper())
                  .arg(size.width())
                  .arg(size.height());
    QMessageBox::warning(this, QString(), text, QMessageBox::Ok, QMessageBox::NoButton);
    return false;
}

// The file dialog starts on the file the panorama was saved to; before that, on a
// name made from its first photo's, beside that photo: that is where a user
// looks for it, whichever folder the dialogs last showed.
QString MainWindow::suggestedSaveName() const
{
    if (!documentFile.isEmpty())
        return documentFile;
    const QString photo = QFileInfo(resultSourceFile).completeBaseName();
    if (photo.isEmpty())
        return windowFilePath();
    const QString name = photo + QStringLiteral("-panorama.jpg");
    return QFileInfo(resultSourceFile).dir().filePath(name);
}

// What Save As and Copy write: the part of the panorama that the crop rectangle
// frames, as the window shows it; the whole panorama when the rectangle covers it.
QImage MainWindow::framedPanorama() const
{
    const QImage *image = imageViewer->image();
    if (!image) {
        // Read whole: callers have made sure it is not too large for that.
        const TiledPanorama &tiled = imageViewer->tiledPanorama();
        if (tiled.isNull())
            return QImage();
        const TiledPanorama framed = tiled.cropped(cropRect & tiled.rect());
        return RegionSource::of(framed).read(framed.rect());
    }
    const QRect frame = cropRect & image->rect();
    if (frame.isEmpty() || frame == image->rect())
        return *image;
    if (unsavedCut.source == image->cacheKey() && unsavedCut.frame == frame)
        return unsavedCut.image;
    return image->copy(frame);
}

bool MainWindow::saveFile(const QString &fileName, int quality, bool pyramid)
{
    const PanoramaExport::Kind kind = PanoramaExport::kindFor(fileName, pyramid);
    if (!imageViewer->tiledPanorama().isNull() || kind == PanoramaExport::Kind::PyramidTiff ||
        kind == PanoramaExport::Kind::DeepZoom)
        return exportFile(fileName, quality, kind);
    // The window can stay marked modified after a failed stitch dropped the image;
    // there is nothing to write then, and that must not pass for a save.
    const QImage framed = framedPanorama();
    // A file that could not be written keeps its encoded bytes for the next try,
    // and the cut they were made from with them.
    if (framed.isNull() || !panoramaWriter.save(framed, fileName, quality, resultMetadata)) {
        if (!framed.isNull() && framed.cacheKey() != imageViewer->image()->cacheKey())
            unsavedCut = {framed, imageViewer->image()->cacheKey(),
                          cropRect & imageViewer->image()->rect()};
        QMessageBox::warning(this, QString(), tr("Cannot write file %1.").arg(fileName),
                             QMessageBox::Ok, QMessageBox::NoButton);
        return false;
    }
    unsavedCut = FramedCut();
    setCurrentFile(fileName);
    statusBar()->showMessage(tr("File saved"), 2000);
    return true;
}

// A tiled panorama, or a pyramid of any: written a part at a time on a thread,
// behind a dialog that can cancel it.
bool MainWindow::exportFile(const QString &fileName, int quality, PanoramaExport::Kind kind)
{
    const QRect frame = cropRect & imageViewer->imageRect();
    const TiledPanorama tiled = imageViewer->tiledPanorama().cropped(frame);
    const QImage framed = tiled.isNull() ? framedPanorama() : QImage();
    const PhotoMetadata metadata = resultMetadata;
    const bool saved =
        (!tiled.isNull() || !framed.isNull()) &&
        ExportRunner::run(this, tr("Saving %1...").arg(QFileInfo(fileName).fileName()),
                          [&](const WriteProgress &progress) {
                              return tiled.isNull()
                                         ? PanoramaExport::write(framed, kind, fileName, quality,
                                                                 metadata, progress)
                                         : PanoramaExport::write(tiled, kind, fileName, quality,
                                                                 metadata, progress);
                          });
    if (!saved) {
        QMessageBox::warning(this, QString(), tr("Cannot write file %1.").arg(fileName),
                             QMessageBox::Ok, QMessageBox::NoButton);
        return false;
    }
    setCurrentFile(fileName);
    statusBar()->showMessage(tr("File saved"), 2000);
    return true;
}

void MainWindow::setCurrentFile(const QString &fileName)
{
    setWindowModified(false);
    setWindowFilePath(QFileInfo(fileName).canonicalFilePath());
    documentFile = windowFilePath();
    updateTitle();
}

// The one place the title is made: the program's name, and once there is a
// panorama its file's name ("Untitled panorama" before it was saved) with the
// toolkit's mark for unsaved changes.
void MainWindow::updateTitle()
{
    const QString program = QCoreApplication::applicationName();
    if (!imageViewer->hasImage()) {
        setWindowTitle(program);
        return;
    }
    const QString document =
        documentFile.isEmpty() ? tr("Untitled panorama") : QFileInfo(documentFile).fileName();
    setWindowTitle(document + QStringLiteral("[*] \u2014 ") + program);
}

bool MainWindow::maybeSave()
{
    // A modified window without an image has lost its result already (a stitch after
    // an unsaved one failed): there is nothing left to save or to ask about.
    if (!isWindowModified() || !imageViewer->hasImage())
        return true;

    // A panorama that was never saved is not a modified file; say what is at stake.
    const QString question =
        documentFile.isEmpty()
            ? tr("The panorama has not been saved.\nDo you want to save it?")
            : tr("The image has been modified.\nDo you want to save your changes?");
    QMessageBox box(QMessageBox::Question, QString(), question, QMessageBox::NoButton, this);
    QPushButton *yesButton = box.addButton(tr("Yes"), QMessageBox::ActionRole);
    QPushButton *noButton = box.addButton(tr("No"), QMessageBox::ActionRole);
    QPushButton *cancelButton = box.addButton(tr("Cancel"), QMessageBox::ActionRole);
    box.setDefaultButton(yesButton);
    box.setEscapeButton(cancelButton);
    box.exec();

    if (box.clickedButton() == yesButton)
        return saveAs();
    return box.clickedButton() == noButton;
}

void MainWindow::closeImage()
{
    leaveAdjusting();
    if (!maybeSave())
        return;
    imageViewer->setImage(nullptr);
    // The alignment goes with its panorama: what is saved as a project is what is shown.
    resultDocument = PanoramaDocument();
    adjustments.clear();
    panoramaWriter.forget();
    unsavedCut = FramedCut();
    setCurrentFile(QString());
    updateActions();
}

void MainWindow::copyToClipboard()
{
    if (!fitsClipboard())
        return;
    const QImage framed = framedPanorama();
    if (!framed.isNull())
        QGuiApplication::clipboard()->setImage(framed, QClipboard::Clipboard);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The adjust bar is no part of the layout to remember.
    leaveAdjusting();
    writeSettings();
    // The worker reads the list and writes the result into this window until the
    // result has been taken back; the window must outlive the run, so it only
    // offers to cancel the stitch and closes once that is done.
    if (stitching()) {
        askToCancelAndClose(event);
        return;
    }
    if (!maybeSave()) {
        event->ignore();
        return;
    }
    // Photos still loading have no window to go to.
    imageLoader->cancel();
    event->accept();
}

// A tiled panorama is copied only when the clipboard can take it: a receiving
// program gets the whole image at once.
bool MainWindow::fitsClipboard()
{
    if (imageViewer->tiledPanorama().isNull())
        return true;
    const QSize size = (cropRect & imageViewer->imageRect()).size();
    if (qint64(size.width()) * size.height() <= inMemoryPixelLimit)
        return true;
    QMessageBox::warning(this, QString(),
                         tr("This panorama is too large for the clipboard (%1 × %2 pixels). "
                            "Crop it, or save it as a file.")
                             .arg(size.width())
                             .arg(size.height()),
                         QMessageBox::Ok, QMessageBox::NoButton);
    return false;
}
