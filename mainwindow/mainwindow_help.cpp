// About box and online help.

#include "dialogs/aboutdlg.h"
#include "mainwindow/mainwindow.h"

#include <QDesktopServices>
#include <QUrl>

void MainWindow::about()
{
    aboutDlg->setModal(true);
    aboutDlg->show();
}

void MainWindow::help()
{
    // Nothing to report when no browser can be started.
    QDesktopServices::openUrl(QUrl(AboutDlg::webSite() + "tutorials.html", QUrl::TolerantMode));
}
