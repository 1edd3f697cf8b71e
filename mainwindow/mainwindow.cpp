/*
 * Builds the main window's widgets, actions, menus and tool bars, and switches its commands on and
 * off. The constructor makes the child widgets and connects their signals, then has the actions
 * created before the menus and bars that take them in, and reads the settings once all of these
 * exist. A menu entry and its tool button share one QAction, so a single setEnabled() changes
 * both. updateActions() works out the image commands afresh from the viewer, the adjust mode and
 * the adjustment history, so it has to run after one of those changes. The destructor silences the
 * photo list before freeing the images behind its entries.
 */
#include "mainwindow/mainwindow.h"

#include "dialogs/aboutdlg.h"
#include "dialogs/qualitydlg.h"
#include "dialogs/stitcherdlg.h"
#include "mainwindow/imagelistwidget.h"
#include "mainwindow/photolistdelegate.h"
#include "mainwindow/stitchclock.h"
#include "stitching/stitcherthread.h"
#include "view/draggablescrollarea.h"
#include "view/imageviewer.h"
#include "view/previewview.h"
#include "view/recttracker.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolBar>

// There is no panorama yet, so whatever needs one starts hidden or disabled. The constructor does
// not call updateActions() itself, so the starting states set here and in the create methods must
// by themselves fit an empty viewer.
MainWindow::MainWindow()
{
    cropRect = QRect();
    // Otherwise a right click would open QMainWindow's built-in menu, which shows and hides tool
    // bars and docks.
    setContextMenuPolicy(Qt::NoContextMenu);
    resultImage = nullptr;

    // The worker emits finished() and progress() from its own thread. These automatic connections
    // then queue the call, so the slots run in the window's thread, where widgets may be touched.
    stitcherThread = new StitcherThread(this);
    connect(stitcherThread, &QThread::finished, this, &MainWindow::stitchingFinished);
    connect(this, &MainWindow::progress, this, &MainWindow::threadProgress);

    // An accepted close deletes the window, so it must be created with new, and pointers to it
    // must not be used after it has closed.
    setAttribute(Qt::WA_DeleteOnClose);

    // A range of 0 to 0 makes the bar a moving busy indicator without a percentage. The window
    // hints ask for a title bar but no close button, which leaves cancelling to the button and its
    // Escape key.
    progressDlg = new QProgressDialog(tr("Stitching..."), tr("Cancel"), 0, 0, this,
                                      Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    // Cancel asks the worker to stop; the dialog stays until it has, so it must not
    // reset and hide itself as QProgressDialog's own cancel() would. The toolkit's
    // button goes first, with its Escape shortcut: a second one would make Escape
    // ambiguous and do nothing.
    progressDlg->setCancelButton(nullptr);
    stitchCancelButton = new QPushButton(tr("Cancel"), progressDlg);
    progressDlg->setCancelButton(stitchCancelButton);
    // The toolkit made that connection by name; only a disconnect by name undoes it.
    disconnect(progressDlg, SIGNAL(canceled()), progressDlg, SLOT(cancel()));
    connect(progressDlg, &QProgressDialog::canceled, this, &MainWindow::cancelStitch);
    connect(this, &MainWindow::stageProgress, this, &MainWindow::threadStage);
    stitchClock = new StitchClock(this);
    connect(stitchClock, &StitchClock::ticked, this, &MainWindow::updateBusyLabel);
    // A fresh QProgressDialog shows itself after its minimum duration; it must only
    // appear when a stitch starts.
    progressDlg->reset();
    progressDlg->hide();

    aboutDlg = new AboutDlg(this);
    qualityDlg = new QualityDlg(this);
    stitcherDlg = new StitcherDlg(this);

    // The viewer has no parent here because setWidget() below hands it to the scroll area, which
    // setCentralWidget() in turn hands to the window.
    imageViewer = new ImageViewer(nullptr);
    imageViewer->setBackgroundRole(QPalette::Base);
    // The scroll area resizes the viewer to fit its viewport. Ignored keeps the viewer's size
    // hints from setting a lower limit to that; an explicit minimum size would still hold, and
    // beyond the viewport it brings up the scroll bars.
    imageViewer->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    connect(imageViewer, &ImageViewer::zoomFactorChanged, this, &MainWindow::zoomFactorChanged);
    connect(imageViewer, &ImageViewer::wheelZoomRequested, this, &MainWindow::wheelZoom);

    rectTracker = new RectTracker(imageViewer);
    rectTracker->setHandleSize(8);
    rectTracker->updateHandles();
    connect(rectTracker, &RectTracker::rectChanged, this, &MainWindow::rectChanged);
    connect(imageViewer, &ImageViewer::resized, this, &MainWindow::viewerResized);
    // updateActions() shows the tracker once the viewer has an image.
    rectTracker->hide();

    scrollArea = new DraggableScrollArea(nullptr);
    scrollArea->setBackgroundRole(QPalette::Dark);
    scrollArea->setWidget(imageViewer);
    scrollArea->setWidgetResizable(true);

    imageList = new ImageListWidget(this);
    // The dock's minimum width of 300 leaves 44 pixels beside a 256-pixel icon for spacing, frame
    // and the vertical scroll bar, so a larger icon needs a wider dock.
    imageList->setIconSize(QSize(256, 256));
    imageList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The thumbnails wrap to the dock's width; a sideways scroll bar would only waste room.
    imageList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(imageList, &QListWidget::currentItemChanged, this, &MainWindow::currentItemChanged);
    connect(imageList, &QListWidget::itemSelectionChanged, this, &MainWindow::updateRemoveAction);
    // Every way the list grows or shrinks passes through its model.
    connect(imageList->model(), &QAbstractItemModel::rowsInserted, this,
            &MainWindow::updatePhotoCount);
    connect(imageList->model(), &QAbstractItemModel::rowsRemoved, this,
            &MainWindow::updatePhotoCount);
    // QListWidget::clear() resets the model instead of reporting removed rows, so without this
    // signal the count would stay at its old value after clearing.
    connect(imageList->model(), &QAbstractItemModel::modelReset, this,
            &MainWindow::updatePhotoCount);
    // Marks of photos left out of the last panorama stop being true once the list changes.
    photoDelegate = new PhotoListDelegate(imageList);
    imageList->setItemDelegate(photoDelegate);
    QAbstractItemModel *listModel = imageList->model();
    connect(listModel, &QAbstractItemModel::rowsInserted, this, &MainWindow::clearListMarks);
    connect(listModel, &QAbstractItemModel::rowsRemoved, this, &MainWindow::clearListMarks);
    // Moving a photo leaves the count as it was but changes the list's order, which is why
    // rowsMoved is connected here and not to updatePhotoCount().
    connect(listModel, &QAbstractItemModel::rowsMoved, this, &MainWindow::clearListMarks);

    setMinimumSize(800, 600);
    setCentralWidget(scrollArea);

    imagesDock = new QDockWidget(tr("Images"), this);
    // One column of thumbnails at least; dragging the dock's edge makes it a grid.
    imagesDock->setMinimumWidth(300);
    imagesDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    imagesDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    addDockWidget(Qt::LeftDockWidgetArea, imagesDock);
    // The dock has no title bar to drag or close; its place at the top shows the count.
    photoCountLabel = new QLabel(this);
    photoCountLabel->setContentsMargins(6, 4, 6, 4);
    imagesDock->setTitleBarWidget(photoCountLabel);
    imagesDock->setWidget(imageList);
    // QMainWindow's saveState() and restoreState() identify a dock by its object name, so this one
    // must be unique and stay untranslated.
    imagesDock->setObjectName("imagesDock");
    updatePhotoCount();

    // Without this Qt would not deliver drags to the window, and dragEnterEvent() would not be
    // called.
    setAcceptDrops(true);

    // The order counts. createActions() adds an action to imageList, so the list must exist by
    // now, and the menus and tool bars take the action pointers as they stand, so an action
    // created after them would go in as null.
    createActions();
    createAdjusting();
    createGrouping();
    createMenus();
    createToolBars();
    createAdjustToolBar();
    createLoading();

    statusBar()->showMessage(tr("Ready"));
    sizeLabel = new QLabel(this);
    sizeLabel->setContentsMargins(6, 0, 6, 0);
    sizeLabel->hide();
    // Permanent widgets sit at the right end of the status bar and are not covered by
    // showMessage() texts. They appear in the order added, the size to the left of the zoom.
    statusBar()->addPermanentWidget(sizeLabel);
    zoomLabel = new QLabel(this);
    zoomLabel->setContentsMargins(6, 0, 6, 0);
    zoomLabel->hide();
    statusBar()->addPermanentWidget(zoomLabel);

    // A saved layout can only be applied to docks and bars that already exist under their object
    // names, so this follows their creation.
    readSettings();

    // The dialogs start in the user's pictures; where that folder does not exist, a
    // file dialog would offer its name as a file to open, so they start at home.
    const QStringList pictures =
        QStandardPaths::standardLocations(QStandardPaths::PicturesLocation);
    // The emptiness test comes first because first() must not be called on an empty list. The next
    // line calls it only when this is true, and falls back to the home folder both for an empty
    // list and for a path that is no folder.
    const bool hasPictures = !pictures.isEmpty() && QFileInfo(pictures.first()).isDir();
    setWindowFilePath(hasPictures ? pictures.first() : QDir::homePath());
    // While a window has no title, Qt shows the last part of its file path instead, so after the
    // line above an untitled window could be called Pictures.
    updateTitle();
}

// The body runs while the child widgets still exist; QObject's destructor deletes them afterwards.
// Anything that reads the list therefore has to happen here.
MainWindow::~MainWindow()
{
    // The children go one by one; the list must not report its last changes to
    // labels and actions that are already gone.
    imageList->disconnect(this);
    // The model is a sender of its own, so disconnecting the list widget leaves its row signals
    // connected. Both calls drop only connections to this window.
    imageList->model()->disconnect(this);
    // Entries refer to their full images by plain pointers, which the list widget would not free.
    // Deleting a null pointer does nothing, so an entry without an image needs no check.
    for (int row = 0; row < imageList->count(); ++row)
        delete listImage(row);
    // The view the window does not show at the moment is nobody's child.
    if (adjusting)
        delete takeCentralWidget();
    else
        delete previewView;
}

// Makes an action owned by the window, enabled and not yet connected; the caller adds the
// shortcut, the starting state and the slot. An empty icon name gives an action without a picture,
// and disabledIcon is then ignored too.
QAction *MainWindow::createAction(const QString &text, const QString &statusTip,
                                  const QString &icon, const QString &disabledIcon)
{
    // Having the window as parent settles ownership only. A shortcut works once the action has
    // also been added to a widget, which the menus do for most actions.
    auto *action = new QAction(text, this);
    action->setStatusTip(statusTip);
    if (!icon.isEmpty()) {
        QIcon actionIcon(icon);
        // Without a picture for the disabled state, Qt derives a greyed one from the normal icon.
        if (!disabledIcon.isEmpty())
            actionIcon.addPixmap(QPixmap(disabledIcon), QIcon::Disabled, QIcon::Off);
        action->setIcon(actionIcon);
    }
    return action;
}

// Actions that need a photo, a selection or a panorama start disabled. updateActions() later
// switches those that depend on the panorama, but it does not touch Remove, Clear List or Stitch,
// which follow the list.
void MainWindow::createActions()
{
    addImageAct = createAction(tr("Add Images"), tr("Add images"), ":/img/add.png", QString());
    addImageAct->setShortcuts(QKeySequence::Open);
    connect(addImageAct, &QAction::triggered, this, &MainWindow::addImage);

    removeImageAct =
        createAction(tr("Remove Selected Image"), tr("Remove selected file from the list"),
                     ":/img/remove.png", ":/img/remove-disabled.png");
    removeImageAct->setEnabled(false);
    // Delete belongs to the list: with the focus elsewhere the key removes nothing.
    removeImageAct->setShortcuts(QKeySequence::Delete);
    removeImageAct->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The shortcut's context is judged from the widgets holding the action. The menu and the tool
    // bar do not contain the list, so unless the list holds the action itself, Delete would not
    // work there.
    imageList->addAction(removeImageAct);
    connect(removeImageAct, &QAction::triggered, this, &MainWindow::removeImage);

    clearListAct = createAction(tr("Clear List"), tr("Remove all files from the list"),
                                ":/img/clear.png", ":/img/clear-disabled.png");
    clearListAct->setEnabled(false);
    connect(clearListAct, &QAction::triggered, this, &MainWindow::clearList);

    saveAsAct = createAction(tr("Save As..."), tr("Save the image under a new name"),
                             ":/img/save.png", ":/img/save-disabled.png");
    // Not every desktop binds Save As; where none does, the key most of them use.
    const QList<QKeySequence> saveAsKeys = QKeySequence::keyBindings(QKeySequence::SaveAs);
    saveAsAct->setShortcuts(
        saveAsKeys.isEmpty() ? QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}
                             : saveAsKeys);
    saveAsAct->setEnabled(false);
    connect(saveAsAct, &QAction::triggered, this, &MainWindow::saveAs);

    openProjectAct =
        createAction(tr("Open Project..."), tr("Open a saved project and draw its panorama"),
                     QString(), QString());
    connect(openProjectAct, &QAction::triggered, this, &MainWindow::openProject);

    saveProjectAct = createAction(
        tr("Save Project..."), tr("Save the panorama's alignment, photos and frame as a project"),
        QString(), QString());
    saveProjectAct->setEnabled(false);
    connect(saveProjectAct, &QAction::triggered, this, &MainWindow::saveProject);

    closeAct = createAction(tr("Close"), tr("Close this image"), QString(), QString());
    // A QKeySequence built from a standard key holds just the platform's first binding for it,
    // whereas setShortcuts() with a standard key, as used for Open or Quit, takes them all.
    closeAct->setShortcut(QKeySequence(QKeySequence::Close));
    closeAct->setEnabled(false);
    connect(closeAct, &QAction::triggered, this, &MainWindow::closeImage);

    exitAct = createAction(tr("Exit"), tr("Exit the application"), QString(), QString());
    exitAct->setShortcuts(QKeySequence::Quit);
    // Closing the windows instead of ending the event loop sends each one a close event, so
    // closeEvent() can still refuse.
    connect(exitAct, &QAction::triggered, qApp, &QApplication::closeAllWindows);

    copyAct =
        createAction(tr("Copy to Clipboard"), tr("Copy image to clipboard"), QString(), QString());
    copyAct->setShortcuts(QKeySequence::Copy);
    copyAct->setEnabled(false);
    connect(copyAct, &QAction::triggered, this, &MainWindow::copyToClipboard);

    stitchAct = createAction(tr("Stitch"), tr("Stitch"), ":/img/run.png", ":/img/run-disabled.png");
    // Qt treats Return on the main keyboard and Enter on the keypad as different keys, so both are
    // listed.
    stitchAct->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    stitchAct->setEnabled(false);
    connect(stitchAct, &QAction::triggered, this, &MainWindow::stitch);

    cropAct = createAction(tr("Crop"), tr("Crop"), ":/img/crop.png", ":/img/crop-disabled.png");
    cropAct->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X));
    cropAct->setEnabled(false);
    connect(cropAct, &QAction::triggered, this, &MainWindow::crop);

    createViewActions();

    aboutAct = createAction(tr("About"), tr("Show the application's About box"),
                            ":/img/information.png", QString());
    connect(aboutAct, &QAction::triggered, this, &MainWindow::about);

    helpAct =
        createAction(tr("Help"), tr("Show the application's Help"), ":/img/help.png", QString());
    helpAct->setShortcuts(QKeySequence::HelpContents);
    connect(helpAct, &QAction::triggered, this, &MainWindow::help);
}

void MainWindow::createViewActions()
{
    zoomInAct = createAction(tr("Zoom In"), tr("Zoom In"), ":/img/zoom-in.png",
                             ":/img/zoom-in-disabled.png");
    zoomInAct->setShortcuts(QKeySequence::ZoomIn);
    zoomInAct->setEnabled(false);
    connect(zoomInAct, &QAction::triggered, this, &MainWindow::zoomIn);

    normalSizeAct = createAction(tr("Normal View"), tr("Normal View"), ":/img/normal-view.png",
                                 ":/img/normal-view-disabled.png");
    normalSizeAct->setEnabled(false);
    connect(normalSizeAct, &QAction::triggered, this, &MainWindow::normalSize);

    zoomOutAct = createAction(tr("Zoom Out"), tr("Zoom Out"), ":/img/zoom-out.png",
                              ":/img/zoom-out-disabled.png");
    zoomOutAct->setShortcuts(QKeySequence::ZoomOut);
    zoomOutAct->setEnabled(false);
    connect(zoomOutAct, &QAction::triggered, this, &MainWindow::zoomOut);

    zoomToFitAct = createAction(tr("Zoom to Fit"), tr("Zoom to Fit"), ":/img/zoom-to-fit.png",
                                ":/img/zoom-to-fit-disabled.png");
    zoomToFitAct->setEnabled(false);
    connect(zoomToFitAct, &QAction::triggered, this, &MainWindow::zoomToFit);
}

// Several actions used here, such as addFolderAct, groupAct and adjustAct, are not made in
// createActions(), so calling that method alone is not enough preparation. Being in a menu of the
// menu bar also makes an action's shortcut work throughout the window.
void MainWindow::createMenus()
{
    fileMenu = menuBar()->addMenu(tr("File"));
    fileMenu->addAction(addFolderAct);
    fileMenu->addSeparator();
    fileMenu->addAction(openProjectAct);
    fileMenu->addAction(saveProjectAct);
    fileMenu->addSeparator();
    fileMenu->addAction(saveAsAct);
    fileMenu->addSeparator();
    fileMenu->addAction(closeAct);
    fileMenu->addAction(exitAct);

    editMenu = menuBar()->addMenu(tr("Edit"));
    editMenu->addAction(addImageAct);
    editMenu->addAction(removeImageAct);
    editMenu->addAction(clearListAct);
    editMenu->addSeparator();
    editMenu->addAction(groupAct);
    editMenu->addAction(mergeGroupsAct);
    editMenu->addAction(splitGroupAct);
    editMenu->addSeparator();
    editMenu->addAction(stitchAct);
    editMenu->addAction(stitchAllAct);
    editMenu->addAction(cropAct);
    editMenu->addAction(adjustAct);
    editMenu->addAction(undoAdjustAct);
    editMenu->addAction(redoAdjustAct);
    editMenu->addSeparator();
    editMenu->addAction(copyAct);

    viewMenu = menuBar()->addMenu(tr("View"));
    viewMenu->addAction(zoomInAct);
    viewMenu->addAction(zoomOutAct);
    viewMenu->addAction(normalSizeAct);
    viewMenu->addSeparator();
    viewMenu->addAction(zoomToFitAct);

    menuBar()->addSeparator();

    helpMenu = menuBar()->addMenu(tr("Help"));
    helpMenu->addAction(aboutAct);
    helpMenu->addAction(helpAct);
}

// The name is a fixed key and the title is translated text for the user, so the two must not be
// swapped. addToolBar() makes the window own the bar, while the actions stay the window's and can
// sit in a menu as well.
QToolBar *MainWindow::createToolBar(const QString &name, const QString &title,
                                    const QList<QAction *> &actions)
{
    QToolBar *toolBar = addToolBar(title);
    // The remembered window layout finds its bars by name, in every language.
    toolBar->setObjectName(name);
    toolBar->setIconSize(QSize(32, 32));
    toolBar->setMovable(false);
    toolBar->addActions(actions);
    return toolBar;
}

// Each new bar is placed after the previous one, so the order of these calls is the default order
// on screen.
void MainWindow::createToolBars()
{
    fileToolBar = createToolBar("fileToolBar", tr("File"), {saveAsAct});
    editToolBar = createToolBar("editToolBar", tr("Edit"),
                                {addImageAct, addFolderAct, removeImageAct, clearListAct, stitchAct,
                                 stitchAllAct, cropAct, adjustAct});
    viewToolBar = createToolBar("viewToolBar", tr("View"),
                                {zoomInAct, zoomOutAct, normalSizeAct, zoomToFitAct});
    helpToolBar = createToolBar("helpToolBar", tr("Help"), {aboutAct, helpAct});
}

// Nothing is remembered between calls: each state is computed from the current fields, so calling
// this too often does no harm, but a call made before the viewer or the adjust mode has changed
// leaves stale states behind.
void MainWindow::updateActions()
{
    const bool hasImage = imageViewer->hasImage();
    closeAct->setEnabled(hasImage);
    saveAsAct->setEnabled(hasImage);
    // An image alone is not enough, since a project is written from the panorama's document. With
    // an image but a null document, Save As is enabled and Save Project is not.
    saveProjectAct->setEnabled(hasImage && !resultDocument.isNull() && !adjusting);
    adjustAct->setEnabled(canAdjust());
    // Undo and Redo depend on the history and not on hasImage, and both are held back while the
    // preview is up, even with steps to take.
    undoAdjustAct->setEnabled(adjustments.canUndo() && !adjusting);
    redoAdjustAct->setEnabled(adjustments.canRedo() && !adjusting);
    cropAct->setEnabled(hasImage);
    copyAct->setEnabled(hasImage);
    rectTracker->setVisible(hasImage);
    zoomLabel->setVisible(hasImage && !adjusting); // the viewer's zoom, not the preview's
    updateSizeLabel();
    // All four zoom actions are enabled for any image, whatever the current zoom. Code that
    // disables one at a zoom limit has to do so after this call, or it is undone here.
    zoomInAct->setEnabled(hasImage);
    zoomOutAct->setEnabled(hasImage);
    normalSizeAct->setEnabled(hasImage);
    zoomToFitAct->setEnabled(hasImage);
}

// Decides by format alone whether the window takes a drag. A drag carrying rowsMimeType is
// refused, even if it holds other formats too; dragged text or files are both accepted, so
// acceptance here does not promise that the drop contains a usable photo.
void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // Entries dragged out of the list bring no files; any other drag may.
    if (event->mimeData()->hasFormat(ImageListWidget::rowsMimeType)) {
        event->ignore();
        return;
    }
    // Qt sends the later move and drop events only if the enter event was accepted.
    event->acceptProposedAction();
}
