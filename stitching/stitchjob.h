#ifndef LUMIVANE_STITCHJOB_H
#define LUMIVANE_STITCHJOB_H

#include "stitching/model/alignment.h"
#include "stitching/model/panoramaprojection.h"
#include "stitching/panoramarenderer.h"
#include "stitching/registration/finderpolicy.h"
#include "stitching/registration/leftoutreason.h"
#include "stitching/stitchprogress.h"

#include <QColorSpace>
#include <QString>

#include <opencv2/core.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QElapsedTimer;
class TiledImage;

// One panorama stitch on already converted images, without any widget: the
// worker thread of the window runs it, and so do the batch mode and the benchmark.
//
// A stitch aligns the photos (PanoramaAligner: features, matching with a geometric
// check, cameras and lens, levelling, exposure gains) and renders the alignment
// (PanoramaRenderer: a check of the size and memory the panorama needs, seams,
// exposure compensation and multi-band blending, in memory, or a tile at a time
// into a tiled file in the cache folder for a panorama too large for memory),
// driven one unit of work at a time (a photo, a pair, a seam) so that the job
// reports where it is and can stop between any two of them. The alignment and the
// projection it was drawn with are kept, and render() draws them again, with
// another surface or orientation, without registering anew. Registration runs at
// 1.3 MP, seams at 0.1 MP, composition at the photos' own resolution.
class StitchJob
{
public:
    enum class Outcome
    {
        Ok,
        NeedMoreImages,
        NotEnoughMemory,
        NotEnoughDisk, // for a panorama drawn into a tiled file: see diskBytesNeeded()
        TooManyPhotos, // registering them all would need more memory than there is
        TooLarge,
        LibraryError,
        Cancelled
    };
    enum class Finder
    {
        Auto,
        Orb,
        Sift,
        Akaze
    };

    // One estimation with one finder: how many images it joined and what it cost.
    struct Attempt
    {
        Finder finder = Finder::Auto;
        int joined = 0;
        double featuresSeconds = 0;
        double estimateSeconds = 0; // matching and camera estimation
        // Per photo in the job's order: why registration left it out, if it did.
        std::vector<LeftOutReason::Reason> reasons;
    };

    // An unknown key falls back to "spherical".
    explicit StitchJob(const QString &surfaceKey);
    ~StitchJob();

    // Called with 0..100, never decreasing, ending at 100 when run() returns.
    // Calls are serialised but may come from one of the library's pool threads.
    void setProgressHandler(std::function<void(int)> handler);
    // The same progress with its stage and count ("blending, 5 of 16").
    void setStageHandler(StitchProgress::Handler handler);
    // Once *flag is true the job stops at its next checkpoint with Outcome::Cancelled.
    void setCancelFlag(const std::atomic_bool *flag) { cancelFlag = flag; }
    void setFinder(Finder finder) { forcedFinder = finder; }
    void setParallelFeatures(bool parallel) { parallelFeatures = parallel; }
    // Whether photos an attempt leaves out get a second look (see SecondLook); on
    // unless a test or benchmark measures the job without it.
    void setSecondLook(bool enabled) { secondLook = enabled; }
    // Photos composed at once; 0 lets the compositor choose from the cores.
    void setComposeWorkers(int count) { composeWorkers = count; }
    // See Compositor::setSplitAtTheBack (benchmarks).
    void setSplitAtTheBack(bool split) { splitAtTheBack = split; }
    // Memory registration may use, and composition at once; 0 (the default) means
    // what the system has free. Photos too many to register in it are refused
    // (TooManyPhotos); a panorama beyond it is drawn a tile at a time into a tiled
    // file in the cache folder, or refused (NotEnoughMemory) by a job that has none.
    void setMemoryBudget(qint64 bytes) { memoryBudget = bytes; }
    // Where a panorama drawn by tiles is kept (usually CacheFolder::path(); none by
    // default, for callers that cannot show or save one), and the colour space its
    // file carries.
    void setCacheFolder(const QString &folder) { cacheFolderPath = folder; }
    QString cacheFolder() const { return cacheFolderPath; }
    void setColorSpace(const QColorSpace &space) { colourSpace = space; }
    // Draws by tiles of this size whatever the memory (tests, benchmarks).
    void setTileSize(cv::Size tile) { forcedTile = tile; }
    // The focal length in pixels of each image given to run() (0: unknown), as the
    // photos' EXIF states it; the camera estimate starts from these.
    void setFocalLengths(std::vector<double> pixels) { focalLengths = std::move(pixels); }
    // Stop after the cameras are estimated and the panorama is sized (benchmarks).
    void setEstimateOnly(bool only) { estimateOnly = only; }

    // images: CV_8UC3 BGR; empty matrices are skipped. The vector is emptied during
    // the run to give memory back early. pano receives a CV_8UC3 panorama on Ok,
    // unless it was drawn by tiles: then tiledPanorama() holds it.
    Outcome run(std::vector<cv::Mat> &images, cv::Mat &pano);
    // Draws an alignment (indices into images) with a projection at a scale of the
    // photos' resolution, without registering: only the seam and blending stages
    // run. The projection's surface replaces the one given to the constructor.
    Outcome render(std::vector<cv::Mat> &images, const Alignment &alignment,
                   const PanoramaProjection &projection, cv::Mat &pano, double scale = 1.0);

    QString errorText() const { return error; }
    QString surfaceKey() const { return surface; }
    int imageCount() const { return inputCount; }
    int imagesJoined() const { return static_cast<int>(joinedImages.size()); }
    // Positions in the vector given to run() of the images in the panorama, ascending.
    const std::vector<int> &joinedIndices() const { return joinedImages; }
    // One per image given to run() (empty ones included): Joined for those in the
    // panorama, otherwise why it was left out. Empty when no panorama was estimated.
    const std::vector<LeftOutReason::Reason> &leftOutReasons() const { return reasons; }
    // The last run's alignment, its indices being positions in the vector given to
    // run() (empty unless the cameras were estimated), and the projection it was
    // drawn with: the surface, levelled, with the quarter turns that show it upright.
    const Alignment &alignment() const { return aligned; }
    PanoramaProjection projection() const { return drawnWith; }
    // CV_8U, the panorama's size: 255 where a photo reached, 0 elsewhere. For a
    // panorama drawn by tiles, reduced by maskReduction() each way: 255 where every
    // pixel it stands for was reached.
    const cv::Mat &panoramaMask() const { return mask; }
    int maskReduction() const { return reduction; }
    // On Ok, a panorama drawn by tiles: its tiled file in the cache folder.
    const std::shared_ptr<TiledImage> &tiledPanorama() const { return tiled; }
    // The tile a run drew by (empty: all at once), and the room its tiled file
    // needs in the cache folder.
    cv::Size tiledBy() const { return tileSize; }
    qint64 diskBytesNeeded() const { return diskNeeded; }
    Finder finderUsed() const { return usedFinder; }
    const std::vector<Attempt> &attempts() const { return tried; }
    double featuresSeconds() const;
    double estimateSeconds() const;
    double composeSeconds() const { return composeTime; }
    cv::Size estimatedSize() const { return panoramaSize; }
    qint64 estimatedComposeBytes() const { return composeBytes; }
    // What registering the photos of the last run would need (see RegistrationBudget),
    // and the memory it was judged against (0: the system did not say).
    qint64 estimatedRegistrationBytes() const { return registrationBytes; }
    qint64 memoryLimit() const { return limit; }

    static QString finderName(Finder finder);
    static bool finderFromName(const QString &name, Finder *finder);
    static bool isSurfaceKey(const QString &key);
    // What the system could give us without swapping; 0 when it does not say.
    static qint64 availableMemory();

private:
    using Stages = std::function<Outcome(cv::Mat &)>;

    Outcome runGuarded(std::vector<cv::Mat> &images, cv::Mat &pano, const Stages &stages);
    Outcome alignAndRender(std::vector<cv::Mat> &images, cv::Mat &pano);
    Outcome renderStages(std::vector<cv::Mat> &photos, const Alignment &alignment, double scale,
                         cv::Mat &pano);
    Outcome renderTiles(const PanoramaRenderer &renderer, const PanoramaRenderer::Plan &plan,
                        std::vector<cv::Mat> &photos, const QElapsedTimer &clock);
    std::vector<FinderPolicy::Finder> forcedFinders() const;
    void explainLeftOut(const Alignment &best, const std::vector<LeftOutReason::Reason> &registered,
                        const std::vector<int> &origin, size_t given);
    void reset();

    QString surface;
    Finder forcedFinder = Finder::Auto;
    bool parallelFeatures = true;
    bool secondLook = true;
    int composeWorkers = 0;
    bool splitAtTheBack = true;
    qint64 memoryBudget = 0;
    QString cacheFolderPath;
    QColorSpace colourSpace;
    cv::Size forcedTile;
    bool estimateOnly = false;
    std::vector<double> focalLengths;
    const std::atomic_bool *cancelFlag = nullptr;
    std::function<void(int)> percentHandler;
    StitchProgress::Handler stageHandler;
    StitchProgress progress;

    QString error;
    int inputCount = 0;
    std::vector<int> joinedImages;
    std::vector<LeftOutReason::Reason> reasons;
    Alignment aligned;
    PanoramaProjection drawnWith;
    cv::Mat mask;
    Finder usedFinder = Finder::Auto;
    std::vector<Attempt> tried;
    double composeTime = 0;
    cv::Size panoramaSize;
    qint64 composeBytes = 0;
    cv::Size tileSize;
    std::shared_ptr<TiledImage> tiled;
    int reduction = 1;
    qint64 diskNeeded = 0;
    qint64 registrationBytes = 0;
    qint64 limit = 0;
};

#endif // LUMIVANE_STITCHJOB_H
