// About box and help.

#include "dialogs/aboutdlg.h"
#include "dialogs/helpdlg.h"
#include "mainwindow/mainwindow.h"

#include <QMessageBox>

void MainWindow::about()
{
    aboutDlg->setModal(true);
    aboutDlg->show();
}

// The help page installed with the program, in the interface's language where it
// has one; it works without a network or a browser.
void MainWindow::help()
{
    if (!helpDlg)
        helpDlg = new HelpDlg(this);
    if (!helpDlg->showPage(QLocale()))
        QMessageBox::warning(this, QString(), tr("The help page is not installed."),
                             QMessageBox::Ok, QMessageBox::NoButton);
}
