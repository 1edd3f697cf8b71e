// Saving, the clipboard, closing the result and the window's close request.

#include "mainwindow/mainwindow.h"

#include <QCloseEvent>

bool MainWindow::saveAs()
{
    return false;
}

bool MainWindow::saveFile(const QString &fileName, int quality)
{
    Q_UNUSED(fileName)
    Q_UNUSED(quality)
    return false;
}

void MainWindow::setCurrentFile(const QString &fileName)
{
    Q_UNUSED(fileName)
}

bool MainWindow::maybeSave()
{
    return true;
}

void MainWindow::closeImage() {}

void MainWindow::copyToClipboard() {}

void MainWindow::closeEvent(QCloseEvent *event)
{
    writeSettings();
    event->accept();
}
