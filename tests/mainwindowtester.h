/*
 * Forwards calls to one MainWindow and keeps no copy of its state, so a test reads what the window
 * holds at that moment. Accessors that return a plain reference let a test write the member
 * itself, while the others give a pointer, a value or a const view. Loading and grouping go on
 * after the call that starts them, so the wait methods turn the event loop until the window
 * reports the end or a time limit passes. The static destroy() ends the window together with its
 * stitcher thread, after which a tester made for that window must not be used.
 */
#ifndef LUMIVANE_MAINWINDOWTESTER_H
#define LUMIVANE_MAINWINDOWTESTER_H

// Reaches the main window's private members so tests can drive the real window
// through its own slots and inspect its state.

#include "dialogs/aboutdlg.h"
#include "dialogs/qualitydlg.h"
#include "dialogs/stitchalldlg.h"
#include "dialogs/stitcherdlg.h"
#include "mainwindow/groupingtask.h"
#include "mainwindow/imagelistwidget.h"
#include "mainwindow/loadingstatus.h"
#include "mainwindow/mainwindow.h"
#include "stitching/stitcherthread.h"
#include "view/adjustpanel.h"
#include "view/draggablescrollarea.h"
#include "view/imageviewer.h"
#include "view/previewview.h"
#include "view/recttracker.h"

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressDialog>
#include <QThread>
#include <QToolBar>

class MainWindowTester
{
public:
    // Stores the pointer without taking ownership: the window has to outlive each use of the
    // tester.
    explicit MainWindowTester(MainWindow *window) : w(window) {}

    // A value written through this reference lands straight in the window's member and runs none
    // of the window's code.
    int &defaultQuality() { return w->defaultQuality; }
    // The type is taken from the member's own declaration, so this accessor follows when that
    // changes. Being a reference, it lets a test put its own provider in place.
    decltype(MainWindow::saveFileNameProvider) &saveFileNameProvider()
    {
        return w->saveFileNameProvider;
    }
    decltype(MainWindow::openFileNameProvider) &openFileNameProvider()
    {
        return w->openFileNameProvider;
    }
    AboutDlg *aboutDlg() const { return w->aboutDlg; }
    QProgressDialog *progressDlg() const { return w->progressDlg; }
    QualityDlg *qualityDlg() const { return w->qualityDlg; }
    StitcherDlg *stitcherDlg() const { return w->stitcherDlg; }
    QListWidget *imageList() const { return w->imageList; }
    QDockWidget *imagesDock() const { return w->imagesDock; }
    RectTracker *rectTracker() const { return w->rectTracker; }
    DraggableScrollArea *scrollArea() const { return w->scrollArea; }
    ImageViewer *imageViewer() const { return w->imageViewer; }
    // A reference to the pointer itself: a test can swap the image, but assigning does not delete
    // the one it pointed to before.
    QImage *&resultImage() { return w->resultImage; }
    QRect &cropRect() { return w->cropRect; }
    StitcherThread *stitcherThread() const { return w->stitcherThread; }

    QMenu *fileMenu() const { return w->fileMenu; }
    QMenu *editMenu() const { return w->editMenu; }
    QMenu *viewMenu() const { return w->viewMenu; }
    QMenu *helpMenu() const { return w->helpMenu; }
    QToolBar *fileToolBar() const { return w->fileToolBar; }
    QToolBar *editToolBar() const { return w->editToolBar; }
    QToolBar *viewToolBar() const { return w->viewToolBar; }
    QToolBar *helpToolBar() const { return w->helpToolBar; }

    QAction *saveAsAct() const { return w->saveAsAct; }
    QAction *saveProjectAct() const { return w->saveProjectAct; }
    QAction *openProjectAct() const { return w->openProjectAct; }
    QAction *adjustAct() const { return w->adjustAct; }
    QAction *undoAdjustAct() const { return w->undoAdjustAct; }
    QAction *redoAdjustAct() const { return w->redoAdjustAct; }
    AdjustPanel *adjustPanel() const { return w->adjustPanel; }
    PreviewView *previewView() const { return w->previewView; }
    bool adjusting() const { return w->adjusting; }
    // Refers to the window's own document, so later changes show through it; copy it to compare
    // before and after.
    const PanoramaDocument &resultDocument() const { return w->resultDocument; }
    QAction *copyAct() const { return w->copyAct; }
    QAction *closeAct() const { return w->closeAct; }
    QAction *exitAct() const { return w->exitAct; }
    QAction *zoomInAct() const { return w->zoomInAct; }
    QAction *zoomOutAct() const { return w->zoomOutAct; }
    QAction *normalSizeAct() const { return w->normalSizeAct; }
    QAction *zoomToFitAct() const { return w->zoomToFitAct; }
    QAction *stitchAct() const { return w->stitchAct; }
    QAction *cropAct() const { return w->cropAct; }
    QAction *addImageAct() const { return w->addImageAct; }
    QAction *removeImageAct() const { return w->removeImageAct; }
    QAction *clearListAct() const { return w->clearListAct; }
    QAction *aboutAct() const { return w->aboutAct; }
    QAction *addFolderAct() const { return w->addFolderAct; }
    QAction *groupAct() const { return w->groupAct; }
    QAction *mergeGroupsAct() const { return w->mergeGroupsAct; }
    QAction *splitGroupAct() const { return w->splitGroupAct; }
    QAction *stitchAllAct() const { return w->stitchAllAct; }
    QAction *stopGroupingAct() const { return w->stopGroupingAct; }
    StitchAllDlg *stitchAllDlg() const { return w->stitchAllDlg; }
    ImageListWidget *listWidget() const { return w->listWidget(); }
    decltype(MainWindow::folderNameProvider) &folderNameProvider() { return w->folderNameProvider; }
    bool groupingRunning() const { return w->groupingRunning(); }
    // Which panorama Stitch All is at, from 0; -1 when it is not running.
    int stitchAllPanorama() const
    {
        // The position is asked for only while the queue is active, so whatever an idle queue
        // would give never reaches a test.
        return w->stitchQueue.isActive() ? w->stitchQueue.current() : -1;
    }
    // The list rows the last stitch joined, in the order given to it.
    QVector<int> stitchRows() const { return w->stitchRows; }
    // Waits until the photos are in and the grouping of them has ended.
    bool waitForGrouping(int timeoutMs = 120000)
    {
        QElapsedTimer clock;
        clock.start();
        // Either condition keeps the wait going, so grouping that starts before the last photo is
        // in is waited for too.
        while ((w->loading() || w->groupingRunning()) && clock.elapsed() < timeoutMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            // processEvents() returns at once when nothing is pending; without this pause the loop
            // would spin at full load.
            QThread::msleep(2);
        }
        // Asks the state again instead of the clock: work that ends in the last turn, just past
        // the limit, still counts as done.
        return !w->loading() && !w->groupingRunning();
    }
    QAction *helpAct() const { return w->helpAct; }

    // Adds one file and waits until it is in the list or refused (and the warning
    // answered); true when it became an entry.
    bool addImageFile(const QString &fileName)
    {
        const int before = w->imageList->count();
        w->addImageFile(fileName);
        // The wait has to come first, as the count is only settled after it; a timeout gives false
        // without looking at the list. With 3 entries before, 4 gives true and 3, a refused file,
        // false. Other photos still arriving would spoil the count: 5 gives false as well.
        return waitForLoading() && w->imageList->count() == before + 1;
    }
    // Photos still arriving or a refusal still to be shown.
    bool loading() const { return w->loading(); }
    // Returns true at once, handling no events, when nothing is loading, so call it after the
    // loading has been started.
    bool waitForLoading(int timeoutMs = 120000)
    {
        QElapsedTimer clock;
        clock.start();
        // The limit is checked only between turns. A dialog that runs its own event loop inside
        // processEvents() holds this loop up until it is answered.
        while (w->loading() && clock.elapsed() < timeoutMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(2);
        }
        return !w->loading();
    }
    ImageLoader *imageLoader() const { return w->imageLoader; }
    LoadingStatus *loadingStatus() const { return w->loadingStatus; }
    QAction *stopLoadingAct() const { return w->stopLoadingAct; }
    QImage *listImage(int row) const { return w->listImage(row); }
    void stitchImages() { w->stitchImages(); }
    bool stitching() const { return w->stitching(); }
    QString stitchFailure() const { return w->stitchFailure; }
    qint64 &memoryBudget() { return w->memoryBudget; }
    qint64 &inMemoryPixelLimit() { return w->inMemoryPixelLimit; }
    PhotoMetadata &resultMetadata() { return w->resultMetadata; }
    PanoramaWriter &panoramaWriter() { return w->panoramaWriter; }
    // The default for pyramid belongs to this wrapper, which hands the window all three arguments
    // in each call.
    bool saveFile(const QString &fileName, int quality, bool pyramid = false)
    {
        return w->saveFile(fileName, quality, pyramid);
    }
    void setCurrentFile(const QString &fileName) { w->setCurrentFile(fileName); }
    bool maybeSave() { return w->maybeSave(); }
    void centerView() { w->centerView(); }
    QLabel *zoomLabel() const { return w->zoomLabel; }
    QLabel *sizeLabel() const { return w->sizeLabel; }
    QLabel *adjustHintLabel() const { return w->adjustHintLabel; }
    void updateActions() { w->updateActions(); }
    void readSettings() { w->readSettings(); }
    void writeSettings() { w->writeSettings(); }

    // The worker thread has no parent and outlives its window by design; a test
    // frees it with the window so that leak checks report only real leaks.
    static void destroy(MainWindow *window)
    {
        if (!window)
            return;
        // Read before the window is deleted, because the member holding the pointer goes with it.
        StitcherThread *worker = window->stitcherThread;
        // Blocks without a time limit until the thread's run has ended, and returns at once if it
        // is not running. Deleting a QThread that still runs would bring the program down.
        worker->wait();
        // The window goes before the worker, so its destructor still finds a valid thread behind
        // its pointer.
        delete window;
        delete worker;
    }

private:
    MainWindow *w;
};

#endif // LUMIVANE_MAINWINDOWTESTER_H
