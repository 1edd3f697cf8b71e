// Zoom, visibility and crop commands.

#include "mainwindow/mainwindow.h"

#include <QResizeEvent>

void MainWindow::zoomIn() {}
void MainWindow::zoomOut() {}
void MainWindow::normalSize() {}
void MainWindow::zoomToFit() {}
void MainWindow::centerView() {}
void MainWindow::zoomFactorChanged(float zoomFactor)
{
    Q_UNUSED(zoomFactor)
}
void MainWindow::rectChanged(const QRect &oldCorpus)
{
    Q_UNUSED(oldCorpus)
}
void MainWindow::crop() {}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
}
