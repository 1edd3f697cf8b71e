// Runs one stitch job on a folder of photos, without a window, and prints where
// the time and memory go: decoding, the two conversions (next to a plain copy of
// the same bytes), the library's stages and the peak resident size.

#include "bench/progresshold.h"
#include "bench/stageclock.h"
#include "photos/imageconversion.h"
#include "photos/photometadata.h"
#include "stitching/composition/cropsearch.h"
#include "stitching/stitchjob.h"
#include "tiles/tiledimage.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QTextStream>

#include <opencv2/core.hpp>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// Seconds per phase, handed by reference to the functions that measure and printed at the end. A
// phase that never runs keeps its 0, so a failed stitch prints back=0.0000 and not a stale figure.
struct Timings
{
    double load = 0;
    double convert = 0;
    // Total over the photos of plain copies of comparable size, to be read next to convert:
    // convert=0.30 with convert_memcpy=0.10 means three times the cost of moving the bytes.
    double convertCopy = 0;
    double back = 0;
    double backCopy = 0;
    double crop = 0; // the largest filled rectangle of the finished panorama
};

// Reads nanoseconds and divides, so that conversions shorter than a millisecond don't round to 0.
// The clock must have been started.
double secondsSince(const QElapsedTimer &clock)
{
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

// Resident size at this moment, in contrast to the peak below. The second field of statm counts
// pages, hence the page size: 25600 pages of 4096 bytes give 100. If the file can't be read, the
// zeros remain and the result is 0.
double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// The stage clock's resets lower ru_maxrss, so the clock's own figure counts as well.
double peakMegabytes(const StageClock &stages)
{
    // Takes the larger of two figures, as either can be the lower one: ru_maxrss after a reset,
    // the stage clock's when its source can't be read.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double reported = static_cast<double>(usage.ru_maxrss) / 1024.0; // KiB on Linux
    return std::max(reported, stages.peakMegabytes());
}

// The same number of bytes moved by memcpy into fresh memory, as the conversions
// write into fresh memory: what "memory speed" means here.
double copySeconds(const void *source, size_t bytes)
{
    QElapsedTimer clock;
    clock.start();
    // A plain new char[] leaves the memory unfilled, so the copy is the first to write to it and
    // the cost of getting fresh pages lands inside the measured time. std::make_unique would zero
    // the block first and so touch every byte twice.
    std::unique_ptr<char[]> target(new char[bytes]);
    std::memcpy(target.get(), source, bytes);
    const double elapsed = secondsSince(clock);
    // Reading one copied byte into a volatile gives the copy a visible use, so the optimiser can't
    // drop it. This happens after the time is taken; the test keeps a zero-byte copy from reading
    // past the empty block.
    volatile char sink = bytes ? target[bytes / 2] : 0;
    (void)sink;
    return elapsed;
}

// Paths of the photos directly in the folder, sorted by name, so repeated runs pass them to the
// job in the same order. A missing or empty folder gives an empty list.
QStringList photoFiles(const QString &folder)
{
    const QStringList filters = {"*.jpg", "*.jpeg", "*.JPG", "*.JPEG", "*.png",
                                 "*.PNG", "*.bmp",  "*.tif", "*.tiff"};
    QStringList files;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(filters, QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

// Decodes one file after the other and stores the wall time of the whole loop, disk reads
// included, in timings.load.
std::vector<QImage> loadImages(const QStringList &files, Timings &timings)
{
    QElapsedTimer clock;
    clock.start();
    std::vector<QImage> images;
    for (const QString &file : files) {
        QImageReader reader(file);
        reader.setAutoTransform(true); // upright, as the image list shows them
        QImage image = reader.read();
        // An unreadable file is dropped without a message and the run goes on; the result can
        // therefore be shorter than the list of files.
        if (!image.isNull())
            images.push_back(image);
    }
    timings.load = secondsSince(clock);
    return images;
}

// Converts every photo under one clock, then measures the reference copies in a second loop, so
// that the copies don't count as conversion time. Entry i of the result belongs to photo i.
std::vector<cv::Mat> convertImages(const std::vector<QImage> &images, Timings &timings)
{
    std::vector<cv::Mat> mats(images.size());
    // The library's first colour conversion starts its thread pool; keep that out.
    cv::Mat warmUp;
    // The result is thrown away; only the side effect of a first conversion matters, so this has
    // to stay ahead of clock.start().
    qImageToMat(QImage(1024, 1024, QImage::Format_RGB32), warmUp);
    QElapsedTimer clock;
    clock.start();
    for (size_t i = 0; i < images.size(); ++i)
        qImageToMat(images[i], mats[i]);
    timings.convert = secondsSince(clock);
    // The reference moves the larger of what a conversion reads and writes: a grey
    // photo reads one byte a pixel and writes three.
    for (size_t i = 0; i < images.size(); ++i) {
        const auto read = static_cast<size_t>(images[i].sizeInBytes());
        const size_t written = mats[i].total() * mats[i].elemSize();
        // Example for 4000 x 3000 pixels: a grey photo reads 12,000,000 bytes and writes
        // 36,000,000, so the matrix is copied; a 32-bit photo reads 48,000,000 and writes
        // 36,000,000, so the image is copied.
        timings.convertCopy += read >= written ? copySeconds(images[i].constBits(), read)
                                               : copySeconds(mats[i].data, written);
    }
    return mats;
}

// Times the way back from the library's matrix to a QImage. The image is created inside the
// measured span, since copySeconds() also counts its allocation; the image itself is discarded.
void convertBack(const cv::Mat &pano, Timings &timings)
{
    QElapsedTimer clock;
    clock.start();
    QImage result(pano.cols, pano.rows, QImage::Format_RGB32);
    matToQImage(pano, result);
    timings.back = secondsSince(clock);
    // A QImage is null when it has no area or its memory couldn't be had; then there is nothing to
    // copy and backCopy stays 0.
    if (!result.isNull())
        timings.backCopy = copySeconds(result.constBits(), result.sizeInBytes());
}

// Fixed words for the outcome= field. The switch has no default, so a compiler that checks enum
// switches can point at an outcome added later; until it gets a case it would print as
// library-error.
QString outcomeName(StitchJob::Outcome outcome)
{
    switch (outcome) {
    case StitchJob::Outcome::Ok:
        return "ok";
    case StitchJob::Outcome::NeedMoreImages:
        return "need-more-images";
    case StitchJob::Outcome::NotEnoughMemory:
        return "not-enough-memory";
    case StitchJob::Outcome::NotEnoughDisk:
        return "not-enough-disk";
    case StitchJob::Outcome::TooManyPhotos:
        return "too-many-photos";
    case StitchJob::Outcome::TooLarge:
        return "too-large";
    case StitchJob::Outcome::Cancelled:
        return "cancelled";
    case StitchJob::Outcome::LibraryError:
        break;
    }
    return "library-error";
}

// Built like outcomeName(): NoOverlap leaves the switch and shares the final return with values
// that have no case.
const char *reasonName(LeftOutReason::Reason reason)
{
    switch (reason) {
    case LeftOutReason::Reason::Joined:
        return "joined";
    case LeftOutReason::Reason::LittleTexture:
        return "little-texture";
    case LeftOutReason::Reason::SmallOverlap:
        return "small-overlap";
    case LeftOutReason::Reason::FailedCheck:
        return "failed-check";
    case LeftOutReason::Reason::OtherGroup:
        return "other-group";
    case LeftOutReason::Reason::NoOverlap:
        break;
    }
    return "no-overlap";
}

// Prints the attempts, the error text if there is one, the photos left out, and last the RESULT
// line, which appears for failed runs too.
void printReport(QTextStream &out, const QString &folder, const StitchJob &job,
                 StitchJob::Outcome outcome, const cv::Mat &pano, const Timings &t, int loaded,
                 const StageClock &stages)
{
    for (const StitchJob::Attempt &attempt : job.attempts())
        out << QString("attempt finder=%1 joined=%2/%3 features=%4 estimate=%5\n")
                   .arg(StitchJob::finderName(attempt.finder))
                   .arg(attempt.joined)
                   .arg(job.imageCount())
                   .arg(attempt.featuresSeconds, 0, 'f', 2)
                   .arg(attempt.estimateSeconds, 0, 'f', 2);
    if (!job.errorText().isEmpty())
        out << "error " << job.errorText() << "\n";
    const std::vector<LeftOutReason::Reason> &reasons = job.leftOutReasons();
    // The number printed is the position in the job's list, counted from 0, so photo=2 is the
    // third one.
    for (size_t i = 0; i < reasons.size(); ++i)
        if (reasons[i] != LeftOutReason::Reason::Joined)
            out << QString("left photo=%1 reason=%2\n").arg(i).arg(reasonName(reasons[i]));
    const cv::Size estimated = job.estimatedSize();
    // Each arg() fills the lowest-numbered marker still left, so the calls below must keep the
    // order of the markers. A new field needs its marker and its arg() at the same position.
    out << QString("RESULT set=%1 images=%2 joined=%3 finder=%4 outcome=%5 size=%6x%7 "
                   "estimated=%8x%9 est_mb=%10 load=%11 convert=%12 convert_memcpy=%13 "
                   "features=%14 estimate=%15 compose=%16 back=%17 back_memcpy=%18 peak_mb=%19 "
                   "crop=%20\n")
               .arg(QDir(folder).dirName())
               .arg(loaded)
               .arg(job.imagesJoined())
               .arg(StitchJob::finderName(job.finderUsed()))
               .arg(outcomeName(outcome))
               .arg(pano.cols)
               .arg(pano.rows)
               .arg(estimated.width)
               .arg(estimated.height)
               .arg(static_cast<double>(job.estimatedComposeBytes()) / 1048576.0, 0, 'f', 0)
               .arg(t.load, 0, 'f', 3)
               .arg(t.convert, 0, 'f', 4)
               .arg(t.convertCopy, 0, 'f', 4)
               .arg(job.featuresSeconds(), 0, 'f', 2)
               .arg(job.estimateSeconds(), 0, 'f', 2)
               .arg(job.composeSeconds(), 0, 'f', 2)
               .arg(t.back, 0, 'f', 4)
               .arg(t.backCopy, 0, 'f', 4)
               .arg(peakMegabytes(stages), 0, 'f', 0)
               .arg(t.crop, 0, 'f', 4);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Stitches a folder of photos and prints time and memory.");
    parser.addHelpOption();
    parser.addPositionalArgument("folder", "Folder of overlapping photos.");
    parser.addOption({"finder", "Feature finder: orb, sift, akaze or auto.", "name", "auto"});
    parser.addOption({"surface", "Warp surface key.", "key", "spherical"});
    parser.addOption({"serial", "Find features one image at a time."});
    parser.addOption(
        {"compose-workers", "Photos composed at once (0: one per core, up to 4).", "count", "0"});
    parser.addOption({"estimate-only", "Stop after the cameras are estimated."});
    parser.addOption({"no-second-look", "Give photos left out no second look."});
    parser.addOption({"whole-at-the-back",
                      "Warp photos across a 360-degree panorama's back whole, not as two ends."});
    parser.addOption({"save", "Write the panorama to this file.", "file"});
    parser.addOption({"no-exif-focal", "Let the library estimate every focal length."});
    parser.addOption({"trace", "Print each progress value with time and resident size."});
    parser.addOption({"max-side", "Scale photos down to this longest side first.", "pixels", "0"});
    parser.addOption({"memory-budget",
                      "Memory composition may use at once; beyond it, by tiles (0: what is free).",
                      "MiB", "0"});
    parser.addOption({"cache", "Folder for a panorama composed by tiles (none: refused).", "dir"});
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    StitchJob::Finder finder = StitchJob::Finder::Auto;
    // Exactly one folder is accepted. finderFromName() both checks the name and fills in finder,
    // so an unknown name ends here with the help text and status 2, before any photo is decoded.
    if (parser.positionalArguments().size() != 1 ||
        !StitchJob::finderFromName(parser.value("finder"), &finder)) {
        err << parser.helpText();
        return 2;
    }
    const QString folder = parser.positionalArguments().constFirst();

    Timings timings;
    const QStringList files = photoFiles(folder);
    std::vector<QImage> images = loadImages(files, timings);
    const int maxSide = parser.value("max-side").toInt();
    // Shrinks only photos above the limit: with 3000, a 6000 x 4000 photo becomes 3000 x 2000. It
    // runs after loadImages() so it isn't counted as load time, and before the focal lengths and
    // the conversion so that both see the final size.
    for (QImage &image : images)
        if (maxSide > 0 && std::max(image.width(), image.height()) > maxSide)
            image = image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const int loaded = static_cast<int>(images.size());
    // As the window does: the focal length that EXIF states starts the cameras.
    std::vector<double> focals;
    for (size_t i = 0; i < images.size() && i < size_t(files.size()); ++i)
        focals.push_back(PhotoMetadata::fromFile(files[int(i)]).focalPixels(images[i].size()));
    // The decoded images stay alive beside the matrices until main() ends, so peak_mb includes
    // both sets.
    std::vector<cv::Mat> mats = convertImages(images, timings);

    StitchJob job(parser.value("surface"));
    job.setFinder(finder);
    if (!parser.isSet("no-exif-focal"))
        job.setFocalLengths(focals);
    job.setParallelFeatures(!parser.isSet("serial"));
    job.setComposeWorkers(parser.value("compose-workers").toInt());
    job.setEstimateOnly(parser.isSet("estimate-only"));
    job.setSecondLook(!parser.isSet("no-second-look"));
    job.setSplitAtTheBack(!parser.isSet("whole-at-the-back"));
    // MiB to bytes: 512 becomes 536,870,912. The default 0 stays 0.
    job.setMemoryBudget(parser.value("memory-budget").toLongLong() << 20);
    job.setCacheFolder(parser.value("cache"));
    QElapsedTimer runClock;
    runClock.start();
    if (parser.isSet("trace")) {
        // Trace lines go to stderr, which leaves stdout to the result lines. Times count from
        // runClock, so loading and conversion aren't in them.
        job.setProgressHandler([&](int value) {
            err << QString("progress %1 at %2 s, resident %3 MB\n")
                       .arg(value, 3)
                       .arg(secondsSince(runClock), 0, 'f', 2)
                       .arg(residentMegabytes(), 0, 'f', 0);
            err.flush();
        });
    }
    StageClock stages;
    ProgressHold blendHold(StitchProgress::Stage::Blending);
    // One handler feeds both observers. It holds references to them, so they must outlive the run.
    job.setStageHandler([&](const StitchProgress::Report &report) {
        stages.report(report);
        blendHold.report(report);
    });
    cv::Mat pano;
    const StitchJob::Outcome outcome = job.run(mats, pano);
    // A stage's time is added only when the stage is closed, so without this call the last open
    // stage would be missing from line(). It also keeps the crop search and saving below out of
    // the stage figures.
    stages.finish();
    out << "STAGES " << stages.line() << "\n";
    if (blendHold.complete())
        out << QString("PROGRESS blending=%1 s longest_hold=%2 s (%3 of the stage, %4% from "
                       "%5 s) reports=%6\n")
                   .arg(blendHold.stageSeconds(), 0, 'f', 2)
                   .arg(blendHold.longestSeconds(), 0, 'f', 2)
                   .arg(blendHold.longestShare(), 0, 'f', 3)
                   .arg(blendHold.longestHeldPercent())
                   .arg(blendHold.longestHeldFrom(), 0, 'f', 2)
                   .arg(blendHold.reportCount());
    if (outcome == StitchJob::Outcome::Ok && !pano.empty()) {
        QElapsedTimer cropClock;
        cropClock.start();
        // The suggested rectangle is ignored; only the time of the search is wanted.
        CropSearch::suggest(job.panoramaMask());
        timings.crop = secondsSince(cropClock);
        convertBack(pano, timings);
        // Converts again, because convertBack() keeps no image. This lies outside every timed
        // span, but its memory can raise peak_mb, which is read later.
        if (parser.isSet("save")) {
            QImage result(pano.cols, pano.rows, QImage::Format_RGB32);
            matToQImage(pano, result);
            result.save(parser.value("save"));
        }
    }
    // With a tiled panorama the crop search is timed on the job's mask in the same way, but
    // nothing is converted back here.
    if (const std::shared_ptr<TiledImage> &tiled = job.tiledPanorama()) {
        QElapsedTimer cropClock;
        cropClock.start();
        CropSearch::suggest(job.panoramaMask());
        timings.crop = secondsSince(cropClock);
        out << QString("TILED size=%1x%2 tile=%3x%4 file_mb=%5 disk_needed_mb=%6\n")
                   .arg(tiled->width())
                   .arg(tiled->height())
                   .arg(job.tiledBy().width)
                   .arg(job.tiledBy().height)
                   .arg(double(tiled->fileBytes()) / 1048576.0, 0, 'f', 0)
                   .arg(double(job.diskBytesNeeded()) / 1048576.0, 0, 'f', 0);
    }
    printReport(out, folder, job, outcome, pano, timings, loaded, stages);
    // The status is 0 whatever the stitch came to; a calling script has to read outcome= in the
    // RESULT line.
    return 0;
}
