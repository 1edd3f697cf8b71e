// What the window remembers from run to run: the JPEG quality last accepted,
// whether a new panorama's crop starts on its filled area, and where the window
// was, how large, and how its dock and tool bars were laid out.

#include "dialogs/qualitydlg.h"
#include "dialogs/stitcherdlg.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/settingsaccess.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSlider>
#include <QStatusBar>

void MainWindow::readSettings()
{
    // A store that is no readable file is not read at all (a named pipe would hold
    // the read for good); a lock that no lock file can be would hold every write.
    const bool readable = SettingsAccess::readable();
    if (!readable || SettingsAccess::lockBlocked())
        settingsFault();
    if (!readable) {
        qualityDlg->slider->setValue(defaultQuality);
        resize(firstSize());
        return;
    }
    QSettings settings;
    settings.beginGroup("Settings");
    // A value that is not a number reads as 0; the slider clamps what it shows.
    defaultQuality = settings.value("DefaultQuality", 80).toInt();
    const QByteArray geometry = settings.value("Geometry").toByteArray();
    const QByteArray state = settings.value("WindowState").toByteArray();
    stitcherDlg->setCropToFilledArea(settings.value("CropToFilledArea", true).toBool());
    settings.endGroup();
    qualityDlg->slider->setValue(defaultQuality);

    // A damaged or missing record leaves the window as built.
    if (!restoreGeometry(geometry))
        resize(firstSize());
    restoreState(state);
}

// QSettings would wait for its lock without end; the lock is waited for here, a
// little, instead.
void MainWindow::writeSettings()
{
    if (!settingsUsable)
        return;
    if (!SettingsAccess::lockFree()) {
        settingsFault();
        return;
    }
    QSettings settings;
    settings.beginGroup("Settings");
    settings.setValue("DefaultQuality", defaultQuality);
    settings.setValue("Geometry", saveGeometry());
    settings.setValue("WindowState", saveState());
    settings.setValue("CropToFilledArea", stitcherDlg->cropToFilledArea());
    settings.endGroup();
    settings.sync();
    if (settings.status() != QSettings::NoError)
        settingsFault();
}

// A store that cannot be used is left alone for the rest of the run, and said so
// once.
void MainWindow::settingsFault()
{
    if (!settingsUsable)
        return;
    settingsUsable = false;
    statusBar()->showMessage(tr("The settings will not be saved: %1 is locked or cannot be read.")
                                 .arg(QDir::toNativeSeparators(SettingsAccess::storeFile())));
}

// The first start: most of the screen, so a panorama has room, but never less than
// the window's minimum.
QSize MainWindow::firstSize() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return minimumSize();
    const QSize room = screen->availableGeometry().size() * 0.8;
    return room.expandedTo(minimumSize());
}
