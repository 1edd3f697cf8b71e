/*
 * Turns either a list of photos or a saved project into one panorama file without a window. main()
 * sets up the application, reads the options and hands over to BatchDetector or to run(). run()
 * refuses bad outputs first, then takes one of two paths, stitchPhotos() or drawProject(), which
 * both end in write(). On the stitch path the photos, images, metadata and fates are parallel
 * lists: index i means the same photo in each. Methods that can fail print their reason through
 * fail() and pass the failure up, so callers add no second message.
 */
#include "batch/batchstitcher.h"

#include "batch/batchdetector.h"
#include "batch/batchwriter.h"
#include "batch/commandline.h"
#include "batch/failurereason.h"
#include "batch/outputguard.h"
#include "photos/colourprofile.h"
#include "photos/imageloader.h"
#include "photos/panoramawriter.h"
#include "project/projectopener.h"
#include "shell/startup.h"
#include "stitching/duplicatephotos.h"
#include "tiles/cachefolder.h"

#include <QFileInfo>
#include <QLocale>
#include <QTranslator>

#include <algorithm>
#include <exception>
#include <new>

using FailureReason::windowText;

// Returns the exit code of the process. The translators are declared after app and so are
// destroyed before it, and they are installed before CommandLine is built, because its constructor
// translates the option texts at once.
int BatchStitcher::main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Startup::setIdentity();
    // --help's own lines ("Usage:", "Options:", -h and -v) come from the toolkit.
    QTranslator toolkitTranslator;
    Startup::loadToolkitTranslation(toolkitTranslator, QLocale::system());
    app.installTranslator(&toolkitTranslator);
    QTranslator translator;
    Startup::loadTranslation(translator, QLocale::system());
    app.installTranslator(&translator);

    CommandLine commandLine;
    // For --help, --version or an option it does not know, the parser prints its text and ends the
    // process here, so the lines below see only a command line that parsed.
    commandLine.process(app);
    const QString error =
        commandLine.project().isEmpty() ? commandLine.stitchError() : commandLine.projectError();
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // Runs killed while they composed by tiles (Ctrl+C, a scheduler's timeout) left
    // their files in the cache folder; on a machine where the window never starts,
    // no one else removes them.
    CacheFolder::removeLeftovers();
    if (commandLine.detect()) {
        BatchDetector::Settings detection;
        detection.folder = QFileInfo(commandLine.detectFolder()).absoluteFilePath();
        if (commandLine.stitch())
            detection.outputFolder = QFileInfo(commandLine.output()).absoluteFilePath();
        detection.surface = commandLine.surface();
        detection.crop = commandLine.crop();
        detection.quality = commandLine.quality();
        detection.force = commandLine.force();
        // memoryBudget() gives -1 for a value it cannot use, which the error check above has
        // already refused; the clamp keeps negative numbers out of Settings, where 0 is the lowest
        // value with a meaning.
        detection.memoryBudget = std::max<qint64>(0, commandLine.memoryBudget());
        return BatchDetector(detection).run();
    }
    return BatchStitcher(settingsFrom(commandLine)).run();
}

BatchStitcher::Settings BatchStitcher::settingsFrom(const CommandLine &commandLine)
{
    Settings settings;
    settings.photos = commandLine.photos();
    settings.output = commandLine.output();
    settings.surface = commandLine.surface();
    settings.crop = commandLine.crop();
    settings.quality = commandLine.quality();
    settings.saveProject = commandLine.saveProject();
    settings.project = commandLine.project();
    settings.surfaceGiven = commandLine.surfaceGiven();
    settings.force = commandLine.force();
    settings.memoryBudget = std::max<qint64>(0, commandLine.memoryBudget());
    // angle() fails for an option that was not given, so its optional stays empty and
    // drawProject() keeps the project's own angle. An explicit --yaw 0 does set it, and turns a
    // saved yaw of 30 back to 0.
    double degrees = 0;
    if (commandLine.angle("yaw", &degrees))
        settings.yaw = degrees;
    if (commandLine.angle("pitch", &degrees))
        settings.pitch = degrees;
    if (commandLine.angle("roll", &degrees))
        settings.roll = degrees;
    return settings;
}

BatchStitcher::BatchStitcher(Settings settings, FILE *log) : settings(std::move(settings)), log(log)
{}

int BatchStitcher::run()
{
    // A name that no writer takes, or a folder that is not there, is refused before
    // minutes of stitching.
    if (PanoramaWriter::formatForFileName(settings.output).isEmpty() ||
        !outputWritable(settings.output))
        return fail(windowText("Cannot write file %1.").arg(settings.output));
    if (!settings.saveProject.isEmpty() && !outputWritable(settings.saveProject))
        return fail(windowText("Cannot write file %1.").arg(settings.saveProject));
    // Filled before the first refusalFor(), which reads it, and kept for the checks repeated
    // before each write.
    inputs = filesRead();
    QString refusal = refusalFor(Output::Panorama);
    if (refusal.isEmpty() && !settings.saveProject.isEmpty())
        refusal = refusalFor(Output::Project);
    if (!refusal.isEmpty())
        return fail(refusal);
    return settings.project.isEmpty() ? stitchPhotos() : drawProject();
}

// The photos, or the project and the photos it names.
QStringList BatchStitcher::filesRead() const
{
    if (settings.project.isEmpty())
        return settings.photos;
    QStringList files{settings.project};
    // When the project cannot be read, the list holds just the project itself. The reason is not
    // asked for here, since drawProject() reads the project again and reports the failure.
    Project project;
    if (ProjectFile::read(settings.project, project, nullptr))
        for (const Project::Photo &photo : project.photos)
            files << photo.file;
    return files;
}

// Asked before any photo is read and again just before each output is written.
QString BatchStitcher::refusalFor(Output output) const
{
    OutputGuard guard(settings.force);
    for (const QString &file : inputs)
        guard.protect(file, file == settings.project ? OutputGuard::Role::Project
                                                     : OutputGuard::Role::Photo);
    if (output == Output::Project) {
        // The panorama counts as taken when the project's name is checked, so that -o and
        // --save-project do not end up in the same file. Checking this one way is enough, because
        // run() asks for both outputs before any work.
        guard.protect(settings.output, OutputGuard::Role::Panorama);
        return guard.refusal(settings.saveProject);
    }
    return guard.refusal(settings.output);
}

// Tests only that the folder exists, so that a long stitch is not lost to a mistyped path; a plain
// name such as out.jpg resolves to the current folder. Missing write permission shows up later, as
// a failed write.
bool BatchStitcher::outputWritable(const QString &file) const
{
    return QFileInfo(QFileInfo(file).absolutePath()).isDir();
}

int BatchStitcher::stitchPhotos()
{
    QVector<QImage> images;
    QVector<PhotoMetadata> metadata;
    if (!readPhotos(images, metadata))
        return 1;
    reportCopies(images);
    PhotoStitcher::Result result;
    if (!stitch(images, metadata, result))
        return 1;
    reportLeftOut(result);
    const QRect crop = cropOf(result);
    const BatchWriter writer(result);
    // Refused before the project is kept: a failed run writes nothing.
    const QString unfit = writer.refusal(settings.output, crop);
    if (!unfit.isEmpty())
        return fail(unfit);
    if (!settings.saveProject.isEmpty() && !saveProject(result, images, crop))
        return 1;
    // Photos left out keep their place in fates, so with {NoOverlap, Joined, Joined} the metadata
    // comes from index 1. With no joined photo the index is -1 and value() returns default
    // metadata.
    const int first = int(result.fates.indexOf(PhotoStitcher::Fate::Joined));
    return write(writer, crop, metadata.value(first), result.joined(), settings.photos.size());
}

// The project's own surface, angles and crop, but for what the options replace;
// the crop is the project's only while the panorama is drawn as it was saved.
int BatchStitcher::drawProject()
{
    say(tr("Reading the project %1").arg(settings.project));
    ProjectOpener::Opened opened = ProjectOpener::read(settings.project);
    if (!opened.ok())
        return fail(opened.error);
    // A reference, so the replacements below change the document that render() draws; saved is a
    // copy taken before them, to tell later whether anything changed.
    PanoramaProjection &projection = opened.document.projection;
    const PanoramaProjection saved = projection;
    if (settings.surfaceGiven)
        projection.surface = settings.surface;
    projection.yaw = settings.yaw.value_or(projection.yaw);
    projection.pitch = settings.pitch.value_or(projection.pitch);
    projection.roll = settings.roll.value_or(projection.roll);

    PhotoStitcher stitcher(projection.surface);
    stitcher.setMemoryBudget(settings.memoryBudget);
    stitcher.setCacheFolder(CacheFolder::path());
    stitcher.setStageHandler([this](const StitchProgress::Report &report) { progress(report); });
    PhotoStitcher::Result result;
    try {
        result = stitcher.render(opened.document);
    } catch (const std::bad_alloc &) {
        result.outcome = StitchJob::Outcome::NotEnoughMemory;
    }
    const QString reason = FailureReason::of(result);
    if (!reason.isEmpty())
        return fail(reason);
    const BatchWriter writer(result);
    QRect crop = cropOf(result);
    // The saved crop is used only if it fits the panorama just drawn: at 4000 x 2000, a crop 3800
    // wide from x = 100 fits, while one 3950 wide would end at 4050 and gives way to the rectangle
    // from cropOf(). An option that repeats the saved value leaves the projection equal, so the
    // crop is still kept.
    const QRect kept = opened.project.crop;
    if (settings.crop && projection == saved && !kept.isNull() &&
        QRect(QPoint(0, 0), writer.size()).contains(kept))
        crop = kept;
    const QString unfit = writer.refusal(settings.output, crop);
    if (!unfit.isEmpty())
        return fail(unfit);
    const int first = int(result.fates.indexOf(PhotoStitcher::Fate::Joined));
    return write(writer, crop, opened.metadata.value(first), result.joined(),
                 opened.project.photos.size());
}

bool BatchStitcher::saveProject(const PhotoStitcher::Result &result, const QVector<QImage> &images,
                                const QRect &crop)
{
    QVector<QSize> sizes;
    for (const QImage &image : images)
        sizes << image.size();
    // error does two jobs: a refusal in it short-circuits the condition and skips the write,
    // otherwise ProjectFile::write() is given it for its own reason.
    QString error = refusalFor(Output::Project);
    if (!error.isEmpty() || !ProjectFile::write(Project::of(result.document, settings.photos, sizes,
                                                            crop, result.fates),
                                                settings.saveProject, &error)) {
        fail(error);
        return false;
    }
    say(tr("Saved the project %1.").arg(settings.saveProject));
    return true;
}

int BatchStitcher::write(const BatchWriter &writer, const QRect &crop,
                         const PhotoMetadata &firstPhoto, int joined, int photos)
{
    const QString refusal = refusalFor(Output::Panorama);
    if (!refusal.isEmpty())
        return fail(refusal);
    if (!writer.write(settings.output, crop, settings.quality, firstPhoto))
        return fail(windowText("Cannot write file %1.").arg(settings.output));
    const QSize written = writer.sizeOf(crop);
    say(tr("Wrote %1: %2 x %3 pixels from %4 of %5 photos.")
            .arg(settings.output)
            .arg(written.width())
            .arg(written.height())
            .arg(joined)
            .arg(photos));
    return 0;
}

bool BatchStitcher::readPhotos(QVector<QImage> &images, QVector<PhotoMetadata> &metadata)
{
    say(tr("Reading %1 photos").arg(settings.photos.size()));
    // One unreadable photo ends the run, unlike detection, which leaves it out. Nothing is
    // skipped, so images[i] goes on belonging to settings.photos[i], as the later reports rely on.
    for (ImageLoader::Loaded &photo : ImageLoader().load(settings.photos)) {
        if (photo.image.isNull()) {
            fail(windowText("Cannot read file %1.").arg(photo.fileName));
            return false;
        }
        if (photo.profileSetAside)
            say(ColourProfile::setAsideNotice(photo.fileName));
        images << std::move(photo.image);
        metadata << photo.metadata;
    }
    return true;
}

// Said before the stitch, which leaves the copies out in the same way.
void BatchStitcher::reportCopies(const QVector<QImage> &images) const
{
    QVector<const QImage *> photos;
    for (const QImage &image : images)
        photos << &image;
    const QVector<int> originals = DuplicatePhotos::originals(photos);
    // originals[i] is the index of the photo that i copies, or negative for none: {-1, -1, 0}
    // reports the third photo as a copy of the first. Both names go into one arg() call, so a %2
    // inside the first file name is left as it is.
    for (int i = 0; i < originals.size(); ++i)
        if (originals[i] >= 0)
            say(tr("Left out %1: it is a copy of %2.")
                    .arg(settings.photos[i], settings.photos[originals[i]]));
}

bool BatchStitcher::stitch(const QVector<QImage> &images, const QVector<PhotoMetadata> &metadata,
                           PhotoStitcher::Result &result)
{
    // The stitcher gets pointers into images, so that list must stay alive and unchanged until
    // stitch() returns.
    QVector<const QImage *> photos;
    QVector<double> focals;
    for (const QImage &image : images) {
        photos << &image;
        // focals.size() is the index of the current image, since one value has been added per
        // earlier image: it is 2 at the third. value() gives default metadata if the entry is
        // missing.
        focals << metadata.value(int(focals.size())).focalPixels(image.size());
    }
    PhotoStitcher stitcher(settings.surface);
    stitcher.setMemoryBudget(settings.memoryBudget);
    // A panorama beyond the budget is composed by tiles into a file there, which
    // goes with the result.
    stitcher.setCacheFolder(CacheFolder::path());
    stitcher.setFocalLengths(focals);
    stitcher.setStageHandler([this](const StitchProgress::Report &report) { progress(report); });
    // std::bad_alloc derives from std::exception, so its handler has to stay first, or running out
    // of memory would be reported as a library error.
    try {
        result = stitcher.stitch(photos);
    } catch (const std::bad_alloc &) {
        result.outcome = StitchJob::Outcome::NotEnoughMemory;
    } catch (const std::exception &e) {
        result.outcome = StitchJob::Outcome::LibraryError;
        result.errorText = QString::fromLocal8Bit(e.what());
    }
    const QString reason = FailureReason::of(result);
    if (reason.isEmpty())
        return true;
    fail(reason);
    return false;
}

void BatchStitcher::reportLeftOut(const PhotoStitcher::Result &result) const
{
    for (int i = 0; i < result.fates.size(); ++i) {
        QString line;
        switch (result.fates[i]) {
        case PhotoStitcher::Fate::Joined:
            continue;
        case PhotoStitcher::Fate::NoOverlap:
            line = tr("Left out %1: it overlaps none of the others.");
            break;
        case PhotoStitcher::Fate::TooSmall:
            line = tr("Left out %1: it is too small.");
            break;
        case PhotoStitcher::Fate::LittleTexture:
            line = tr("Left out %1: it holds too little texture to match.");
            break;
        case PhotoStitcher::Fate::SmallOverlap:
            line = tr("Left out %1: the overlap found with the others is too small.");
            break;
        case PhotoStitcher::Fate::FailedCheck:
            line = tr("Left out %1: its matches with another photo fail the geometric check.");
            break;
        case PhotoStitcher::Fate::OtherGroup:
            line = tr("Left out %1: it overlaps only photos that are left out too.");
            break;
        case PhotoStitcher::Fate::Unexplained:
            line = tr("Left out %1.");
            break;
        case PhotoStitcher::Fate::Copy:
            continue; // said before the stitch
        }
        say(line.arg(settings.photos[i]));
    }
}

// The largest filled rectangle; null for the whole panorama.
QRect BatchStitcher::cropOf(const PhotoStitcher::Result &result) const
{
    if (!settings.crop)
        return QRect();
    // A null rectangle is what BatchWriter reads as no crop, so a panorama with no usable filled
    // area is still written, whole.
    if (!result.crop.filled) {
        say(tr("The filled area is too thin to crop to: writing the whole panorama."));
        return QRect();
    }
    return result.crop.rect;
}

// A line for each stage, and for every twentieth of a counted one: a stitch of a
// few thousand photos compares millions of pairs.
void BatchStitcher::progress(const StitchProgress::Report &report)
{
    using Stage = StitchProgress::Stage;
    // A repeat of the last report let through is dropped; the starting done of -1 keeps a first
    // Preparing report at 0 from counting as one.
    if (report.stage == shown.stage && report.done == shown.done)
        return;
    const bool counted = report.stage != Stage::Estimating && report.stage != Stage::Seams;
    if (report.stage == shown.stage && !counted)
        return;
    if (!StitchProgress::worthShowing(report, shown, 20))
        return;
    // Recorded even for Preparing and Finishing, which print nothing, so the next report is
    // compared with the stage really left behind.
    shown = report;
    QString text;
    switch (report.stage) {
    case Stage::Features:
        text = tr("Finding features (%1 of %2)").arg(report.done).arg(report.total);
        break;
    case Stage::Comparing:
        text = tr("Comparing photos (pair %1 of %2)").arg(report.done).arg(report.total);
        break;
    case Stage::Matching:
        text = tr("Matching photos (pair %1 of %2)").arg(report.done).arg(report.total);
        break;
    case Stage::Estimating:
        text = tr("Estimating cameras");
        break;
    case Stage::Seams:
        text = tr("Finding seams");
        break;
    case Stage::Blending:
        text = tr("Blending (%1 of %2)").arg(report.done).arg(report.total);
        break;
    case Stage::Preparing:
    case Stage::Finishing:
        return;
    }
    // The number is padded to three places, which keeps the texts aligned from one digit up to
    // 100.
    say(QStringLiteral("[%1%] ").arg(report.percent, 3) + text);
}

// Returning 1 lets the int methods end with return fail(...); the bool ones call it for the
// message and return false themselves.
int BatchStitcher::fail(const QString &reason) const
{
    say(reason);
    return 1;
}

void BatchStitcher::say(const QString &line) const
{
    std::fprintf(log, "%s\n", line.toLocal8Bit().constData());
    std::fflush(log);
}
