/*
 * Each start of the thread makes one blocking call to stitchImages().
 */
#include "stitching/stitcherthread.h"

#include "mainwindow/mainwindow.h"

StitcherThread::StitcherThread(MainWindow *mainWindow) : QThread(nullptr), mainWindow(mainWindow) {}

void StitcherThread::run()
{
    mainWindow->stitchImages();
}
