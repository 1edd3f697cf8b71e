// Adjusting the shown panorama: a live preview drawn from its alignment while the
// surface and orientation change, Apply drawing it at full size on the worker,
// and Undo and Redo moving through the adjustments applied.

#include "mainwindow/mainwindow.h"
#include "stitching/model/orientationedits.h"
#include "view/adjustpanel.h"
#include "view/draggablescrollarea.h"
#include "view/imageviewer.h"
#include "view/previewview.h"
#include "view/recttracker.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QToolBar>

// Lets the user change the projection of a finished panorama on a small preview before it is drawn
// in full. adjust() puts the preview view in place of the central widget, and buildPreview() fills
// it from a thread of its own. Edits from the panel and the view meet in showAdjusted(), which
// keeps both on one projection, while resultDocument stays as it was. applyAdjustment() leaves the
// mode before it starts the worker, and runRenderJob() draws from adjustedDocument. The adjusting
// flag and previewGeneration keep late signals and late previews from touching the window once the
// mode has ended.
void MainWindow::createAdjusting()
{
    adjustAct =
        createAction(tr("Adjust Panorama"), tr("Turn, level, re-centre or re-project the panorama"),
                     ":/img/adjust.png", ":/img/adjust-disabled.png");
    adjustAct->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    adjustAct->setEnabled(false);
    connect(adjustAct, &QAction::triggered, this, &MainWindow::adjust);

    undoAdjustAct = createAction(tr("Undo Adjustment"), tr("Take back the last applied adjustment"),
                                 QString(), QString());
    undoAdjustAct->setShortcuts(QKeySequence::Undo);
    undoAdjustAct->setEnabled(false);
    connect(undoAdjustAct, &QAction::triggered, this, &MainWindow::undoAdjustment);
    redoAdjustAct =
        createAction(tr("Redo Adjustment"), tr("Apply again the adjustment last taken back"),
                     QString(), QString());
    redoAdjustAct->setShortcuts(QKeySequence::Redo);
    redoAdjustAct->setEnabled(false);
    connect(redoAdjustAct, &QAction::triggered, this, &MainWindow::redoAdjustment);

    previewView = new PreviewView;
    adjustPanel = new AdjustPanel;
    connect(adjustPanel, &AdjustPanel::projectionEdited, this, &MainWindow::showAdjusted);
    connect(previewView, &PreviewView::projectionEdited, this, &MainWindow::showAdjusted);
    // Level, turn and fit each start from the projection now in the view, not from
    // resultDocument.projection, so edits add up: two quarter turns in a row make a half turn.
    connect(adjustPanel, &AdjustPanel::levelRequested, this, [this] {
        showAdjusted(
            OrientationEdits::levelled(resultDocument.alignment, previewView->projection()));
    });
    connect(adjustPanel, &AdjustPanel::turnRequested, this, [this](int quarters) {
        showAdjusted(OrientationEdits::turned(previewView->projection(), quarters));
    });
    connect(adjustPanel, &AdjustPanel::fitRequested, this, [this] {
        showAdjusted(
            OrientationEdits::centred(resultDocument.alignment, previewView->projection()));
    });
    connect(adjustPanel, &AdjustPanel::straightenToggled, previewView,
            &PreviewView::setStraightening);
    // One line straightens; the next drag moves the panorama again.
    connect(previewView, &PreviewView::straightened, this, [this] {
        previewView->setStraightening(false);
        adjustPanel->setStraightening(false);
    });
    connect(adjustPanel, &AdjustPanel::applyRequested, this, &MainWindow::applyAdjustment);
    connect(adjustPanel, &AdjustPanel::cancelRequested, this, &MainWindow::leaveAdjusting);

    // While adjusting, the status bar says what the pointer does and about how
    // large Apply draws the panorama, in place of the shown panorama's size.
    adjustHintLabel = new QLabel(this);
    adjustHintLabel->setContentsMargins(6, 0, 6, 0);
    adjustHintLabel->hide();
    statusBar()->addWidget(adjustHintLabel, 1);
    connect(previewView, &PreviewView::frameChanged, this, &MainWindow::updateAdjustStatus);
    // Slots run in the order they were connected. The connections above have already switched the
    // view's straightening when this one runs, so the hint describes the new mode and not the one
    // just left.
    connect(adjustPanel, &AdjustPanel::straightenToggled, this, &MainWindow::updateAdjustStatus);
    connect(previewView, &PreviewView::straightened, this, &MainWindow::updateAdjustStatus);
}

void MainWindow::updateAdjustStatus()
{
    // sizeLabel belongs to the shown panorama outside the mode, so a frame change signalled after
    // leaving must not overwrite it.
    if (!adjusting)
        return;
    adjustHintLabel->setText(previewView->straightening()
                                 ? adjustPanel->straightenButton->toolTip()
                                 : tr("Drag to re-centre, Shift+drag or right-drag to roll"));
    const QSize size = previewView->appliedSize();
    sizeLabel->setVisible(!size.isEmpty());
    sizeLabel->setText(
        tr("About %1 × %2 pixels when applied").arg(size.width()).arg(size.height()));
}

void MainWindow::createAdjustToolBar()
{
    addToolBarBreak();
    adjustToolBar = createToolBar("adjustToolBar", tr("Adjust"), {});
    adjustToolBar->addWidget(adjustPanel);
    adjustToolBar->hide();
}

// A running stitch is not tested here; adjust() checks for it separately.
bool MainWindow::canAdjust() const
{
    return imageViewer->image() && !resultDocument.isNull() && !adjusting;
}

void MainWindow::adjust()
{
    if (!canAdjust() || stitching())
        return;
    adjusting = true;
    // The stitch's message comes back when the adjusting ends.
    messageBeforeAdjusting = statusBar()->currentMessage();
    const PanoramaProjection projection = resultDocument.projection;
    adjustPanel->setProjection(projection);
    adjustPanel->setStraightening(false);
    previewView->setStraightening(false);
    // The view stays without a preview until buildPreview() delivers one, so nothing of an earlier
    // adjusting is shown.
    previewView->setPreview(nullptr);
    previewView->setProjection(projection);
    // setCentralWidget() deletes the widget it replaces. Taking the old one out first keeps it
    // alive, hidden, for leaveAdjusting() to put back.
    takeCentralWidget()->hide();
    setCentralWidget(previewView);
    previewView->show();
    adjustToolBar->show();
    // Edits from the panel have to wait for the preview; buildPreview() enables the panel again
    // when it arrives.
    adjustPanel->setEnabled(false);
    updateActions();
    statusBar()->showMessage(tr("Preparing the preview..."));
    buildPreview();
}

// Scaling every photo down takes a moment on a large set: on a worker, and handed
// back only if the same adjusting is still going on.
void MainWindow::buildPreview()
{
    // The number tells this run from later ones. If the count stands at 4, entering makes it 5,
    // leaving 6 and entering again 7; a slow first worker then finds 5 against 7 and its preview
    // is dropped, although adjusting is true again.
    const int generation = ++previewGeneration;
    // Both lambdas share this holder: the worker fills it and the window reads it only after the
    // thread has finished, so no lock is needed.
    auto built = std::make_shared<std::shared_ptr<const PanoramaPreview>>();
    // The worker reads a copy, as resultDocument may be replaced in the window's thread meanwhile.
    const PanoramaDocument document = resultDocument;
    QThread *worker = QThread::create(
        [built, document] { *built = std::make_shared<const PanoramaPreview>(document); });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &QThread::finished, this, [this, built, generation] {
        if (!adjusting || generation != previewGeneration)
            return;
        previewView->setPreview(*built);
        adjustPanel->setEnabled(true);
        // A temporary message covers the widgets added with addWidget(), so it has to go before
        // the hint can be seen.
        statusBar()->clearMessage();
        adjustHintLabel->show();
        updateAdjustStatus();
    });
    worker->start();
}

void MainWindow::showAdjusted(const PanoramaProjection &projection)
{
    if (!adjusting)
        return;
    previewView->setProjection(projection);
    adjustPanel->setProjection(projection);
}

// Cancel and Apply both end here. The flag is cleared and the generation raised first, so a
// preview still being built is ignored when it arrives.
void MainWindow::leaveAdjusting()
{
    if (!adjusting)
        return;
    adjusting = false;
    ++previewGeneration;
    adjustToolBar->hide();
    takeCentralWidget()->hide();
    setCentralWidget(scrollArea);
    scrollArea->show();
    previewView->setPreview(nullptr);
    adjustHintLabel->hide();
    if (messageBeforeAdjusting.isEmpty())
        statusBar()->clearMessage();
    else
        statusBar()->showMessage(messageBeforeAdjusting);
    updateActions();
}

void MainWindow::applyAdjustment()
{
    if (!adjusting)
        return;
    // Read before leaving, which clears the view's preview. An unchanged projection then returns
    // early, with no drawing started.
    const PanoramaProjection projection = previewView->projection();
    leaveAdjusting();
    if (projection == resultDocument.projection)
        return;
    // Keeps the panorama as it is before the drawing; runRenderJob() takes the fates back from
    // here.
    beforeAdjustment = shownState();
    adjustedDocument = resultDocument;
    adjustedDocument.projection = projection;
    projectToOpen.clear();
    renderingAdjustment = true;
    startWorker(tr("Applying the adjustment..."));
}

void MainWindow::runRenderJob()
{
    PhotoStitcher stitcher(adjustedDocument.projection.surface);
    prepareStitcher(stitcher);
    PhotoStitcher::Result result = stitcher.render(adjustedDocument);
    // A drawing knows no reasons why photos were left out; the stitch's stay true.
    takeResult(result);
    // This has to follow takeResult(), so that the fates of the stitch are the ones that remain.
    stitchFates = beforeAdjustment.fates;
    // A result that brings no document gets the one it was drawn from; with a null document
    // canAdjust() would refuse any further adjusting.
    if (resultReady() && resultDocument.isNull())
        resultDocument = adjustedDocument;
}

void MainWindow::undoAdjustment()
{
    // shownState() dereferences the viewer's image, so an image must be there before it is called.
    if (!adjustments.canUndo() || stitching() || adjusting || !imageViewer->image())
        return;
    // The history is handed the present state in exchange for the earlier one, which is what lets
    // redo come back to it.
    showState(adjustments.undo(shownState()));
}

void MainWindow::redoAdjustment()
{
    if (!adjustments.canRedo() || stitching() || adjusting || !imageViewer->image())
        return;
    showState(adjustments.redo(shownState()));
}

// The panorama as shown now, with its frame (the user may have cropped it).
AdjustmentHistory::State MainWindow::shownState() const
{
    return {resultDocument, *imageViewer->image(), cropRect,
            shownOrigin,    documentFile,          stitchFates};
}

// Another panorama than the one saved, whichever way the history went.
void MainWindow::showState(const AdjustmentHistory::State &state)
{
    resultDocument = state.document;
    imageViewer->setImage(new QImage(state.image));
    cropRect = state.cropRect;
    shownOrigin = state.origin;
    stitchFates = state.fates;
    documentFile = state.documentFile;
    panoramaWriter.forget();
    unsavedCut = FramedCut();
    zoomToFit();
    // cropRect is in image pixels, so it is mapped to the viewer only after zoomToFit() has set
    // the scale.
    rectTracker->setTrackRect(imageViewer->mapFromImage(cropRect));
    rectTracker->show();
    updateSizeLabel();
    updateTitle();
    setWindowModified(true);
    updateActions();
}
