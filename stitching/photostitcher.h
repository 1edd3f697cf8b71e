#ifndef LUMIVANE_PHOTOSTITCHER_H
#define LUMIVANE_PHOTOSTITCHER_H

#include "stitching/composition/cropsearch.h"
#include "stitching/model/panoramadocument.h"
#include "stitching/stitchjob.h"
#include "tiles/tiledimage.h"

#include <QImage>
#include <QString>
#include <QVector>

#include <atomic>

// Stitches the photos of an image list, as the window and the batch mode both do:
// photos too small to hold features and copies of earlier photos are left out (see
// DuplicatePhotos), the largest photo goes first (the
// library takes its working scales from the first), the photos are converted for
// the job (into the first photo's colour space, which the panorama then carries),
// and the result comes back as a toolkit image with its mask, the crop it
// should start with, what became of each photo, in the order given, and the
// document it was drawn from. render() draws a kept document again (another
// surface or orientation, a project) without registering.
class PhotoStitcher
{
public:
    // Why a photo is not in the panorama, as far as registration could tell
    // (see LeftOutReason).
    enum class Fate
    {
        Joined,
        NoOverlap,     // matched none of the photos in the panorama
        TooSmall,      // too small to hold features; never given to the job
        LittleTexture, // too few features to match (sky, water, a plain wall)
        SmallOverlap,  // an overlap was found, too small to place it
        FailedCheck,   // matched, but on a geometry no turn of the camera gives
        OtherGroup,    // overlaps only photos that are left out too
        Unexplained,   // left out, for a reason not known here (a drawing of a kept alignment)
        Copy           // the same pixels as an earlier photo, which stands for it
    };

    struct Result
    {
        StitchJob::Outcome outcome = StitchJob::Outcome::NeedMoreImages;
        QString errorText; // the library's words for a LibraryError
        QImage panorama;   // Format_RGB32 on Ok
        // On Ok, in place of panorama, a panorama too large for memory: tiled on
        // disk in the cache folder, with its mask as alpha (see TiledImageBuilder).
        std::shared_ptr<TiledImage> tiledPanorama;
        QImage mask; // Format_Grayscale8: 255 where a photo reached; null when tiled
        // On NotEnoughDisk: the room a tiled panorama needs, and where.
        qint64 diskBytesNeeded = 0;
        QString cacheFolder;
        CropSearch::Suggestion crop;
        QVector<Fate> fates;       // one per photo given
        QVector<int> copyOf;       // per photo: the earlier photo it copies, or -1
        double cropSeconds = 0;    // what finding the crop cost
        double composeSeconds = 0; // what composition cost (seams, gains, blending)
        // On TooManyPhotos: what registering the photos would need, and the memory
        // there was for it.
        qint64 registrationBytes = 0;
        qint64 memoryLimit = 0;

        // The two above in whole megabytes, as a person is told them: the need
        // rounded up, what there is rounded down.
        qint64 registrationMegabytes() const { return (registrationBytes + (1 << 20) - 1) >> 20; }
        qint64 memoryLimitMegabytes() const { return memoryLimit >> 20; }
        // On Ok: the alignment (indices are positions in the photos given), the
        // joined photos as drawn, and the projection: what render() takes.
        PanoramaDocument document;

        int joined() const { return int(fates.count(Fate::Joined)); }
        // No panorama because fewer than two different photos were given: the
        // others were copies of them.
        bool onlyCopies() const
        {
            const int copies = int(fates.count(Fate::Copy));
            const int unusable = copies + int(fates.count(Fate::TooSmall));
            return outcome == StitchJob::Outcome::NeedMoreImages && copies > 0 &&
                   fates.size() - unusable < 2;
        }
    };

    // A photo narrower than this holds nothing a feature finder could match, and the
    // library's finders and scalers fail on one outright: a single 1 x 1 photo ended
    // the whole stitch with a library error.
    static constexpr int minimumSide = 32;

    explicit PhotoStitcher(const QString &surfaceKey);

    void setMemoryBudget(qint64 bytes) { memoryBudget = bytes; }
    // Where a panorama too large for memory is drawn by tiles and kept (usually
    // CacheFolder::path()); without one such a panorama is refused (see StitchJob).
    void setCacheFolder(const QString &folder) { cacheFolder = folder; }
    void setCancelFlag(const std::atomic_bool *flag) { cancelFlag = flag; }
    void setStageHandler(StitchProgress::Handler handler) { stageHandler = std::move(handler); }
    // The focal length in pixels of each photo to be given (0: unknown), from EXIF.
    void setFocalLengths(QVector<double> pixels) { focalLengths = std::move(pixels); }

    // Null entries count as photos that cannot be used (too small).
    Result stitch(const QVector<const QImage *> &photos);
    // Draws the document with its projection at a scale of the photos' resolution
    // (1: full), without feature finding, matching or camera estimation: only the
    // seam and blending stages report progress. A photo of the document missing or
    // of another size than its alignment says ends in a LibraryError. The surface
    // given to the constructor is not used.
    Result render(const PanoramaDocument &document, double scale = 1.0);

    // The document of an alignment whose indices are positions in photos: the
    // joined photos brought into the colour space of the first photo large enough
    // to stitch, as stitch() brings them.
    static PanoramaDocument document(const Alignment &alignment,
                                     const QVector<const QImage *> &photos,
                                     const PanoramaProjection &projection);

private:
    void configure(StitchJob &job) const;
    static void takePanorama(const StitchJob &job, cv::Mat &pano, const QColorSpace &space,
                             Result &result);
    static void takeTiles(const StitchJob &job, Result &result);
    static Result &failed(const StitchJob &job, Result &result);

    QString surface;
    qint64 memoryBudget = 0;
    QString cacheFolder;
    const std::atomic_bool *cancelFlag = nullptr;
    StitchProgress::Handler stageHandler;
    QVector<double> focalLengths;
};

#endif // LUMIVANE_PHOTOSTITCHER_H
