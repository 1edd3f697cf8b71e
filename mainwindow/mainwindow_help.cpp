// About box and online help.

#include "dialogs/aboutdlg.h"
#include "mainwindow/mainwindow.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

void MainWindow::about()
{
    aboutDlg->setModal(true);
    aboutDlg->show();
}

void MainWindow::help()
{
    const QUrl url(AboutDlg::webSite() + "tutorials.html", QUrl::TolerantMode);
    const bool opened = urlOpener ? urlOpener(url) : QDesktopServices::openUrl(url);
    if (!opened)
        showHelpAddress(url.toString());
}

// Without a browser the user still gets the address, to copy or to type elsewhere.
void MainWindow::showHelpAddress(const QString &address)
{
    QMessageBox box(QMessageBox::Information, QString(),
                    tr("No web browser could be started. The help is on this page:") + "\n\n" +
                        address,
                    QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPushButton *copy = box.addButton(tr("Copy Address"), QMessageBox::ActionRole);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
    if (box.clickedButton() == copy)
        QGuiApplication::clipboard()->setText(address);
}
