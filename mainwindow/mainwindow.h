#ifndef LUMIVANE_MAINWINDOW_H
#define LUMIVANE_MAINWINDOW_H

#include "grouping/groupfinder.h"
#include "mainwindow/adjustmenthistory.h"
#include "mainwindow/stitchallqueue.h"
#include "photos/imageloader.h"
#include "photos/panoramawriter.h"
#include "photos/photometadata.h"
#include "project/projectopener.h"
#include "stitching/photostitcher.h"
#include "tiles/panoramaexport.h"
#include "tiles/tiledpanorama.h"

#include <QMainWindow>
#include <QRect>
#include <QVector>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

class AboutDlg;
class AdjustPanel;
class PreviewView;
class HelpDlg;
class PhotoListDelegate;
class QPushButton;
class DraggableScrollArea;
class GroupingTask;
class ImageListWidget;
class StitchAllDlg;
class ImageViewer;
class LoadingStatus;
class QualityDlg;
class QAction;
class QDockWidget;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QProgressDialog;
class QToolBar;
class QUrl;
class RectTracker;
class StitcherDlg;
class StitchClock;
class StitcherThread;

class MainWindow : public QMainWindow
{
    Q_OBJECT

    // The worker runs stitchImages(); nothing else outside the window may.
    friend class StitcherThread;
    // Tests drive the window through its real members and slots.
    friend class MainWindowTester;

public:
    MainWindow();
    ~MainWindow() override;

    // Adds photos named on the command line (by a file manager's "Open with") once
    // the window is up, as if they had been dropped onto it.
    void addPhotosLater(const QStringList &fileNames);
    // Opens a project named on the command line once the window is up, as Open
    // Project would.
    void openProjectLater(const QString &fileName);

signals:
    void progress(int val);
    // Where the running stitch is: a stage of StitchProgress, its count, and the
    // share of the stage done.
    void stageProgress(int stage, int done, int total, double fraction);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    bool saveAs();
    bool saveProject();
    void openProject();
    void closeImage();
    void zoomIn();
    void zoomOut();
    void normalSize();
    void zoomToFit();
    void copyToClipboard();
    void stitch();
    void addImage();
    void removeImage();
    void clearList();
    void crop();
    void zoomFactorChanged(float zoomFactor);
    void about();
    void help();
    void stitchingFinished();
    void rectChanged(const QRect &oldCorpus);
    void viewerResized();
    void currentItemChanged(QListWidgetItem *current, QListWidgetItem *previous);
    void updateRemoveAction();
    void updatePhotoCount();
    void wheelZoom(int angleDelta, const QPointF &position);
    void threadProgress(int val);
    void photoLoaded(const ImageLoader::Loaded &photo);
    void loadingProgressed(int handedOver, int queued);
    void loadingFinished();
    void cancelLoading();
    void threadStage(int stage, int done, int total, double fraction);
    void updateBusyLabel();
    void cancelStitch();
    void clearListMarks();
    void adjust();
    void showAdjusted(const PanoramaProjection &projection);
    void leaveAdjusting();
    void applyAdjustment();
    void undoAdjustment();
    void redoAdjustment();
    void addFolder();
    void groupPhotos(bool on);
    void mergeGroups();
    void splitGroup();
    void stitchAll();
    void groupingProgressed(int stage, int done, int total);
    void groupingFinished(const GroupFinder::Result &result);
    void cancelGrouping();
    void updateGroupActions();

private:
    void createActions();
    void createViewActions();
    void createMenus();
    void createToolBars();
    void updateActions();
    void updateListActions();
    QAction *createAction(const QString &text, const QString &statusTip, const QString &icon,
                          const QString &disabledIcon);
    QToolBar *createToolBar(const QString &name, const QString &title,
                            const QList<QAction *> &actions);

    // Both queue the files for loading in the background; entries follow in order.
    void addImageFile(const QString &fileName);
    void addImageFiles(const QStringList &fileNames);
    // Folders among the names stand for the photos in them (not in their
    // sub-folders); hadFolder says whether one brought any.
    QStringList withFoldersOpened(const QStringList &names, bool *hadFolder);
    ImageListWidget *listWidget() const;
    void createGrouping();
    void startGrouping();
    void stopGroupingRun();
    bool groupingRunning() const;
    void showGroupingOutcome(const QString &message, int timeout);
    // The rows Stitch would join now: the whole list, or, grouped, the panorama of
    // the selection, or the only one.
    QVector<int> rowsToStitch() const;
    QVector<QVector<int>> panoramaRows() const;
    bool askStitchAllTarget(StitchAllQueue::Target *target);
    void startQueuedStitch();
    void runQueuedStitch();
    void stitchAllStepFinished();
    void endStitchAll();
    void createLoading();
    // Photos are still arriving, or a refused one is still to be reported.
    bool loading() const;
    void reportUnreadable(const QString &fileName);
    void reportProfilesSetAside();
    void showUnreadable();
    void describeEntry(QListWidgetItem *item, const QString &fileName) const;
    QString entryToolTip(const QListWidgetItem *item) const;
    QListWidgetItem *appendListEntry(const QString &fileName, QImage image, const QImage &thumbnail,
                                     const PhotoMetadata &metadata);
    QImage *listImage(int row) const;
    PhotoMetadata listMetadata(int row) const;
    void stitchImages();
    // Stitches the rows of stitchRows on the worker; files: their photos' files.
    PhotoStitcher::Result stitchRowsOnWorker(QStringList *files);
    void runStitchJob();
    void runProjectJob();
    // Takes a finished stitch's or render's result into the window's fields, or
    // says in stitchFailure why there is none.
    void takeResult(PhotoStitcher::Result &result);
    void prepareStitcher(PhotoStitcher &stitcher);
    void startWorker(const QString &text);
    void createAdjusting();
    void createAdjustToolBar();
    bool canAdjust() const;
    void buildPreview();
    void updateAdjustStatus();
    AdjustmentHistory::State shownState() const;
    void showState(const AdjustmentHistory::State &state);
    void runRenderJob();
    void openProjectFile(const QString &fileName);
    void showOpenedProject();
    // True from the start of a stitch until stitchingFinished() has run: the worker
    // reads the list and writes the result then, so the window must not change or close.
    bool stitching() const { return stitchRunning; }
    // The worker left a panorama, in memory or tiled.
    bool resultReady() const { return resultImage || !resultTiled.isNull(); }
    void showResult();
    void stashResult();
    bool restoreStashedResult();
    void restoreZoomActions();
    void discardStashedResult();
    void showNewResult();
    void startCrop();
    void markLeftOutPhotos();
    void markCopies();
    void askToCancelAndClose(QCloseEvent *event);
    bool saveFile(const QString &fileName, int quality, bool pyramid = false);
    bool exportFile(const QString &fileName, int quality, PanoramaExport::Kind kind);
    // Says why when the format cannot hold the panorama's framed part.
    bool formatHolds(const QString &fileName, bool pyramid);
    void setCurrentFile(const QString &fileName);
    bool maybeSave();
    QImage framedPanorama() const;
    // Whether the framed part of the panorama may go on the clipboard; says why not.
    bool fitsClipboard();
    QString suggestedSaveName() const;
    void updateTitle();
    void updateSizeLabel();
    void centerView();
    void zoomKeeping(float factor, const QPointF &viewerPoint);
    QPointF shownCentre() const;
    void readSettings();
    void writeSettings();
    void settingsFault();
    QSize firstSize() const;

    // Asks for the name to save under, with QFileDialog::getSaveFileName's arguments.
    // Empty means that dialog itself; tests put a scripted answer here.
    std::function<QString(QWidget *parent, const QString &caption, const QString &dir,
                          const QString &filter, QString *selectedFilter)>
        saveFileNameProvider;
    // The same for the project to open (QFileDialog::getOpenFileName).
    std::function<QString(QWidget *parent, const QString &caption, const QString &dir,
                          const QString &filter, QString *selectedFilter)>
        openFileNameProvider;
    // The same for Add Folder (QFileDialog::getExistingDirectory).
    std::function<QString(QWidget *parent, const QString &caption, const QString &dir)>
        folderNameProvider;

    int defaultQuality = 80;
    AboutDlg *aboutDlg = nullptr;
    HelpDlg *helpDlg = nullptr; // made when first asked for
    QProgressDialog *progressDlg = nullptr;
    QualityDlg *qualityDlg = nullptr;
    StitcherDlg *stitcherDlg = nullptr;
    QListWidget *imageList = nullptr;
    QDockWidget *imagesDock = nullptr;
    QLabel *photoCountLabel = nullptr;
    QLabel *zoomLabel = nullptr;
    QLabel *sizeLabel = nullptr;
    RectTracker *rectTracker = nullptr;
    DraggableScrollArea *scrollArea = nullptr;
    ImageViewer *imageViewer = nullptr;
    QImage *resultImage = nullptr;
    // The worker's result when it is too large for memory; resultImage is null then.
    TiledPanorama resultTiled;
    QRect cropRect;
    StitcherThread *stitcherThread = nullptr;
    bool stitchRunning = false;
    // Set by Cancel, read by the worker at each of its checkpoints.
    std::atomic_bool stitchCancel{false};
    // The user asked to close the window while a stitch ran; it closes once cancelled.
    bool closeAfterStitch = false;
    // Why the last stitch failed, written by the worker; empty after a success.
    QString stitchFailure;
    // The file of the panorama's first photo and its camera, lens and date as read
    // when it was loaded, written by the worker; saved with the panorama.
    QString resultSourceFile;
    PhotoMetadata resultMetadata;
    // What the shown panorama was drawn from, written by the worker with it: the
    // alignment and projection, and the file and size of every photo its positions
    // name. A project is made of these, so the list may change meanwhile.
    PanoramaDocument resultDocument;
    QStringList resultFiles;
    QVector<QSize> resultSizes;
    // Where the shown panorama's corner lies in the drawing: Crop moves it.
    QPoint shownOrigin;
    // The project the worker is to open instead of stitching; empty for a stitch.
    QString projectToOpen;
    // What the worker read from it, the photos kept for the list.
    ProjectOpener::Opened openedProject;
    // The adjust mode: on while the preview stands in for the panorama.
    bool adjusting = false;
    // Counts the previews asked for, so that one built too late is dropped.
    int previewGeneration = 0;
    // The document an Apply has the worker draw; the worker runs it instead of a stitch.
    PanoramaDocument adjustedDocument;
    bool renderingAdjustment = false;
    // The panorama shown when an adjustment was applied, until the drawing is
    // back; then the history keeps it for Undo.
    AdjustmentHistory::State beforeAdjustment;
    AdjustmentHistory adjustments;
    AdjustPanel *adjustPanel = nullptr;
    PreviewView *previewView = nullptr;
    QLabel *adjustHintLabel = nullptr;
    QString messageBeforeAdjusting;
    PanoramaWriter panoramaWriter;
    // The file the shown panorama was last saved to; empty while it never was. The
    // window's title names it.
    QString documentFile;
    // The framed part of the panorama whose save failed, kept with what it was cut
    // from: trying again writes the bytes the writer kept for it.
    struct FramedCut
    {
        QImage image;
        qint64 source = 0; // the panorama's cacheKey()
        QRect frame;
    };
    FramedCut unsavedCut;
    // Written by the worker with the result: the stitch was cancelled, what became of
    // each list entry (PhotoStitcher::Fate), and the crop the panorama should start on.
    bool stitchCancelled = false;
    QVector<int> stitchFates;
    QVector<int> stitchCopyOf; // per row: the earlier row it is a copy of, or -1
    QRect stitchCropRect;
    bool stitchCropFilled = false;
    // The result shown when the stitch began, with its view, kept until the new
    // result replaces it or put back when there is none.
    struct StashedResult
    {
        QImage *image = nullptr;
        TiledPanorama tiled;
        QRect cropRect;
        float zoom = 1.0f;
        QPoint scroll;
        bool modified = false;
        QString documentFile;
        std::array<bool, 3> zoomActions = {}; // Zoom In, Zoom Out, Normal View enabled
    };
    StashedResult stashed;
    PhotoListDelegate *photoDelegate = nullptr;
    QPushButton *stitchCancelButton = nullptr;
    // What the busy dialog says the stitch is doing; the clock adds the time.
    QString busyStageText;
    StitchClock *stitchClock = nullptr;
    // Memory one photo or one panorama may take; 0 means what the system has free.
    qint64 memoryBudget = 0;
    // The largest part of a tiled panorama read whole (the clipboard, BMP).
    qint64 inMemoryPixelLimit = PanoramaExport::inMemoryPixelLimit;
    ImageLoader *imageLoader = nullptr;
    LoadingStatus *loadingStatus = nullptr;
    // Files refused by the loader, each still to be named in its own warning.
    QStringList unreadableFiles;
    bool reportingUnreadable = false;
    // Photos of this load whose colour profile was set aside, told once it ends;
    // the notice stays beside what the search for panoramas then finds.
    QStringList profileSetAsideFiles;
    QString profileNotice;
    // The list rows of the photos the running stitch joins, set before it starts,
    // and after it of the shown panorama's photos.
    QVector<int> stitchRows;
    // Finding the panoramas in the background; the entries it was given, in order.
    GroupingTask *groupingTask = nullptr;
    LoadingStatus *groupingStatus = nullptr;
    QList<QListWidgetItem *> groupingItems;
    StitchAllDlg *stitchAllDlg = nullptr;
    StitchAllQueue stitchQueue;
    // False once the settings store was found locked or unreadable: the run goes on
    // without it.
    bool settingsUsable = true;

    QMenu *fileMenu = nullptr;
    QMenu *editMenu = nullptr;
    QMenu *viewMenu = nullptr;
    QMenu *helpMenu = nullptr;

    QToolBar *fileToolBar = nullptr;
    QToolBar *editToolBar = nullptr;
    QToolBar *viewToolBar = nullptr;
    QToolBar *helpToolBar = nullptr;
    QToolBar *adjustToolBar = nullptr;

    QAction *saveAsAct = nullptr;
    QAction *saveProjectAct = nullptr;
    QAction *openProjectAct = nullptr;
    QAction *copyAct = nullptr;
    QAction *closeAct = nullptr;
    QAction *exitAct = nullptr;
    QAction *zoomInAct = nullptr;
    QAction *zoomOutAct = nullptr;
    QAction *normalSizeAct = nullptr;
    QAction *zoomToFitAct = nullptr;
    QAction *stitchAct = nullptr;
    QAction *cropAct = nullptr;
    QAction *adjustAct = nullptr;
    QAction *undoAdjustAct = nullptr;
    QAction *redoAdjustAct = nullptr;
    QAction *addImageAct = nullptr;
    QAction *removeImageAct = nullptr;
    QAction *clearListAct = nullptr;
    QAction *stopLoadingAct = nullptr;
    QAction *addFolderAct = nullptr;
    QAction *groupAct = nullptr;
    QAction *mergeGroupsAct = nullptr;
    QAction *splitGroupAct = nullptr;
    QAction *stitchAllAct = nullptr;
    QAction *stopGroupingAct = nullptr;
    QAction *aboutAct = nullptr;
    QAction *helpAct = nullptr;
};

#endif // LUMIVANE_MAINWINDOW_H
