// Saving, the clipboard, closing the result and the window's close request.

#include "dialogs/qualitydlg.h"
#include "mainwindow/mainwindow.h"
#include "view/imageviewer.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>

namespace {

const QString jpegFilter = QStringLiteral("JPEG (*.jpg *.jpeg)");

} // namespace

bool MainWindow::saveAs()
{
    const QString filters =
        QStringList{jpegFilter, QStringLiteral("BMP (*.bmp)"), QStringLiteral("PNG (*.png)"),
                    QStringLiteral("TIFF(*.tif *.tiff)")}
            .join(";;");
    QString selectedFilter = jpegFilter;
    const QString caption = tr("Save As");
    const QString fileName =
        saveFileNameProvider
            ? saveFileNameProvider(this, caption, windowFilePath(), filters, &selectedFilter)
            : QFileDialog::getSaveFileName(this, caption, windowFilePath(), filters,
                                           &selectedFilter);
    if (fileName.isEmpty())
        return false;

    if (selectedFilter == jpegFilter) {
        if (!qualityDlg->exec())
            return false;
        defaultQuality = qualityDlg->slider->value();
    }
    return saveFile(fileName, qualityDlg->slider->value());
}

bool MainWindow::saveFile(const QString &fileName, int quality)
{
    // The window can stay marked modified after a failed stitch dropped the image;
    // there is nothing to write then, and that must not pass for a save.
    const QImage *image = imageViewer->image();
    // A file that could not be written keeps its encoded bytes for the next try.
    if (!image || !panoramaWriter.save(*image, fileName, quality, resultMetadata)) {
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
}

bool MainWindow::maybeSave()
{
    // A modified window without an image has lost its result already (a stitch after
    // an unsaved one failed): there is nothing left to save or to ask about.
    if (!isWindowModified() || !imageViewer->image())
        return true;

    QMessageBox box(QMessageBox::Question, QString(),
                    tr("The image has been modified.\nDo you want to save your changes?"),
                    QMessageBox::NoButton, this);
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
    if (!maybeSave())
        return;
    imageViewer->setImage(nullptr);
    panoramaWriter.forget();
    setCurrentFile(QString());
    updateActions();
}

void MainWindow::copyToClipboard()
{
    if (const QImage *image = imageViewer->image())
        QGuiApplication::clipboard()->setImage(*image, QClipboard::Clipboard);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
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
