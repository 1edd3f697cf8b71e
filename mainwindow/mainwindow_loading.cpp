// Photos arriving from the background loader: entries in order, a warning for each
// file refused, progress in the status bar, and stopping the load.

#include "mainwindow/loadingstatus.h"
#include "mainwindow/mainwindow.h"
#include "photos/colourprofile.h"

#include <QAction>
#include <QFileInfo>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>

void MainWindow::createLoading()
{
    imageLoader = new ImageLoader(memoryBudget, this);
    connect(imageLoader, &ImageLoader::photoLoaded, this, &MainWindow::photoLoaded);
    connect(imageLoader, &ImageLoader::progressChanged, this, &MainWindow::loadingProgressed);
    connect(imageLoader, &ImageLoader::finished, this, &MainWindow::loadingFinished);

    stopLoadingAct =
        createAction(tr("Stop Loading"), tr("Stop adding photos; those already listed stay"),
                     QString(), QString());
    stopLoadingAct->setShortcut(QKeySequence(Qt::Key_Escape));
    stopLoadingAct->setEnabled(false);
    connect(stopLoadingAct, &QAction::triggered, this, &MainWindow::cancelLoading);
    addAction(stopLoadingAct);

    loadingStatus = new LoadingStatus(stopLoadingAct, this);
    statusBar()->addPermanentWidget(loadingStatus);
}

bool MainWindow::loading() const
{
    return imageLoader->isLoading() || reportingUnreadable || !unreadableFiles.isEmpty();
}

void MainWindow::photoLoaded(const ImageLoader::Loaded &photo)
{
    if (photo.image.isNull()) {
        reportUnreadable(photo.fileName);
        return;
    }
    appendListEntry(photo.fileName, photo.image, photo.thumbnail, photo.metadata);
    if (photo.profileSetAside)
        profileSetAsideFiles << photo.fileName;
    updateListActions();
}

void MainWindow::loadingProgressed(int handedOver, int queued)
{
    // Not ready while photos are still arriving; the loading status says what goes on.
    if (statusBar()->currentMessage() == tr("Ready"))
        statusBar()->clearMessage();
    stopLoadingAct->setEnabled(true);
    loadingStatus->setProgress(tr("Loading photos: %1 of %2").arg(handedOver).arg(queued),
                               handedOver, queued);
    loadingStatus->begin();
}

void MainWindow::loadingFinished()
{
    stopLoadingAct->setEnabled(false);
    loadingStatus->end();
    reportProfilesSetAside();
    // Every photo is in: the grouped list finds the panoramas among the new ones.
    startGrouping();
    if (!groupingRunning())
        profileNotice.clear();
    updateListActions();
    updatePhotoCount();
    // Not ready while the panoramas are still looked for among the photos.
    if (statusBar()->currentMessage().isEmpty() && !groupingRunning())
        statusBar()->showMessage(tr("Ready"));
}

// Once for all the photos of a load, in the status bar: their colours are as they
// were meant to be but for the profile, and the list shows nothing wrong with them.
void MainWindow::reportProfilesSetAside()
{
    if (profileSetAsideFiles.isEmpty())
        return;
    profileNotice =
        profileSetAsideFiles.size() == 1
            ? ColourProfile::setAsideNotice(QFileInfo(profileSetAsideFiles.first()).fileName())
            : ColourProfile::setAsideNotice(int(profileSetAsideFiles.size()));
    statusBar()->showMessage(profileNotice);
    profileSetAsideFiles.clear();
}

// Escape stops whatever the status bar shows going on: photos coming in, or the
// panoramas being looked for among them once they are in.
void MainWindow::cancelLoading()
{
    if (!imageLoader->isLoading()) {
        cancelGrouping();
        return;
    }
    imageLoader->cancel();
    statusBar()->showMessage(tr("Loading stopped"), 3000);
}

// The warning is shown from the event loop, not from inside the loader's hand-over:
// its own loop lets later photos arrive meanwhile, and their warnings wait for this
// one to be closed instead of piling up on top of it.
void MainWindow::reportUnreadable(const QString &fileName)
{
    unreadableFiles << fileName;
    if (unreadableFiles.size() == 1 && !reportingUnreadable)
        QTimer::singleShot(0, this, &MainWindow::showUnreadable);
}

void MainWindow::showUnreadable()
{
    if (reportingUnreadable)
        return;
    reportingUnreadable = true;
    while (!unreadableFiles.isEmpty()) {
        const QString fileName = unreadableFiles.takeFirst();
        QMessageBox::warning(this, QString(), tr("Cannot read file %1.").arg(fileName),
                             QMessageBox::Ok, QMessageBox::NoButton);
    }
    reportingUnreadable = false;
}
