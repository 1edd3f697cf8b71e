// The stitch command: properties dialog, busy dialog, worker thread, result.

#include "mainwindow/mainwindow.h"

#include <QProgressDialog>

void MainWindow::stitch() {}

void MainWindow::stitchImages() {}

void MainWindow::stitchingFinished() {}

void MainWindow::threadProgress(int val)
{
    progressDlg->setValue(val);
}
