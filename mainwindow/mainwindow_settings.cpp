// The one remembered preference: the JPEG quality last accepted.

#include "dialogs/qualitydlg.h"
#include "mainwindow/mainwindow.h"

#include <QSettings>
#include <QSlider>

void MainWindow::readSettings()
{
    QSettings settings;
    settings.beginGroup("Settings");
    // A value that is not a number reads as 0; the slider clamps what it shows.
    defaultQuality = settings.value("DefaultQuality", 80).toInt();
    settings.endGroup();
    qualityDlg->slider->setValue(defaultQuality);
}

void MainWindow::writeSettings()
{
    QSettings settings;
    settings.beginGroup("Settings");
    settings.setValue("DefaultQuality", defaultQuality);
    settings.endGroup();
}
