#include "batch/batchstitcher.h"

#include "batch/commandline.h"
#include "photos/imageloader.h"
#include "photos/panoramawriter.h"
#include "shell/startup.h"

#include <QFileInfo>
#include <QTranslator>

#include <exception>
#include <new>

namespace {

// The window's own words for the same failures, from its catalogue context.
QString windowText(const char *text)
{
    return QCoreApplication::translate("MainWindow", text);
}

} // namespace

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
    commandLine.process(app);
    const QString error = commandLine.stitchError();
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    Settings settings;
    settings.photos = commandLine.photos();
    settings.output = commandLine.output();
    settings.surface = commandLine.surface();
    settings.crop = commandLine.crop();
    settings.quality = commandLine.quality();
    return BatchStitcher(settings).run();
}

BatchStitcher::BatchStitcher(Settings settings, FILE *log) : settings(std::move(settings)), log(log)
{}

int BatchStitcher::run()
{
    // A name that no writer takes, or a folder that is not there, is refused before
    // minutes of stitching.
    const QFileInfo output(settings.output);
    if (PanoramaWriter::formatForFileName(settings.output).isEmpty() ||
        !QFileInfo(output.absolutePath()).isDir())
        return fail(windowText("Cannot write file %1.").arg(settings.output));
    QVector<QImage> images;
    if (!readPhotos(images))
        return 1;
    PhotoStitcher::Result result;
    if (!stitch(images, result))
        return 1;
    reportLeftOut(result);
    const int first = int(result.fates.indexOf(PhotoStitcher::Fate::Joined));
    const PhotoMetadata metadata = PhotoMetadata::fromFile(settings.photos.value(first));
    const QImage panorama = cropped(result);
    if (!PanoramaWriter::write(panorama, settings.output, settings.quality, metadata))
        return fail(windowText("Cannot write file %1.").arg(settings.output));
    say(tr("Wrote %1: %2 x %3 pixels from %4 of %5 photos.")
            .arg(settings.output)
            .arg(panorama.width())
            .arg(panorama.height())
            .arg(result.joined())
            .arg(settings.photos.size()));
    return 0;
}

bool BatchStitcher::readPhotos(QVector<QImage> &images)
{
    say(tr("Reading %1 photos").arg(settings.photos.size()));
    for (ImageLoader::Loaded &photo : ImageLoader().load(settings.photos)) {
        if (photo.image.isNull()) {
            fail(windowText("Cannot read file %1.").arg(photo.fileName));
            return false;
        }
        images << std::move(photo.image);
    }
    return true;
}

bool BatchStitcher::stitch(const QVector<QImage> &images, PhotoStitcher::Result &result)
{
    QVector<const QImage *> photos;
    QVector<double> focals;
    for (const QImage &image : images) {
        photos << &image;
        focals << PhotoMetadata::fromFile(settings.photos.value(int(focals.size())))
                      .focalPixels(image.size());
    }
    PhotoStitcher stitcher(settings.surface);
    stitcher.setFocalLengths(focals);
    stitcher.setStageHandler([this](const StitchProgress::Report &report) { progress(report); });
    try {
        result = stitcher.stitch(photos);
    } catch (const std::bad_alloc &) {
        result.outcome = StitchJob::Outcome::NotEnoughMemory;
    } catch (const std::exception &e) {
        result.outcome = StitchJob::Outcome::LibraryError;
        result.errorText = QString::fromLocal8Bit(e.what());
    }
    switch (result.outcome) {
    case StitchJob::Outcome::Ok:
        return true;
    case StitchJob::Outcome::NeedMoreImages:
    case StitchJob::Outcome::Cancelled:
        fail(windowText("Cannot stitch, not enough key points."));
        break;
    case StitchJob::Outcome::NotEnoughMemory:
        fail(windowText("Cannot stitch, not enough memory for a panorama this large."));
        break;
    case StitchJob::Outcome::TooLarge:
        fail(windowText("Cannot stitch, the panorama is too large."));
        break;
    case StitchJob::Outcome::LibraryError:
        fail(windowText("Cannot stitch, the stitching library failed: %1").arg(result.errorText));
        break;
    }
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
        }
        say(line.arg(settings.photos[i]));
    }
}

QImage BatchStitcher::cropped(const PhotoStitcher::Result &result) const
{
    if (!settings.crop)
        return result.panorama;
    if (!result.crop.filled) {
        say(tr("The filled area is too thin to crop to: writing the whole panorama."));
        return result.panorama;
    }
    return result.panorama.copy(result.crop.rect);
}

void BatchStitcher::progress(const StitchProgress::Report &report)
{
    using Stage = StitchProgress::Stage;
    if (report.stage == lastStage && report.done == lastDone)
        return;
    const bool counted = report.stage == Stage::Features || report.stage == Stage::Blending;
    if (report.stage == lastStage && !counted)
        return;
    lastStage = report.stage;
    lastDone = report.done;
    QString text;
    switch (report.stage) {
    case Stage::Features:
        text = tr("Finding features (%1 of %2)").arg(report.done).arg(report.total);
        break;
    case Stage::Matching:
        text = tr("Matching photos");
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
    say(QStringLiteral("[%1%] ").arg(report.percent, 3) + text);
}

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
