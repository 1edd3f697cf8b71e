// Align once, render many, on one photo set: a full stitch with its stage times;
// the kept alignment rendered at full resolution (no registration stage may run);
// the stitch saved as a project and opened again (photos read, panorama drawn);
// and the live preview over a scripted sequence of changes a person makes in the
// adjust mode (drag steps, surface switches, straightens, turns, typed angles),
// each timed from the change to the finished image.
//
// Usage: adjustbench [--view WxH] [--skip-full] [--each] [--save-project FILE] SETDIR
//        adjustbench [--view WxH] [--each] --preview-only PROJECT
// Prints one RESULT line of key=value pairs after the details.

#include "bench/stageclock.h"
#include "photos/imageloader.h"
#include "photos/photometadata.h"
#include "project/projectopener.h"
#include "stitching/model/orientationedits.h"
#include "stitching/model/panoramasurface.h"
#include "stitching/photostitcher.h"
#include "stitching/preview/panoramapreview.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <vector>

namespace {

double seconds(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e9;
}

// User and system time of the whole process, summed over its threads, so work spread over several
// cores can show more CPU seconds than wall seconds.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Takes its own copy of the values, because it sorts them. The index is share times count, cut to
// a whole number and held to the last element: of 10 values, 0.5 picks index 5, the upper of the
// two middle ones, and 1.0 would give 10 and is held to 9, the maximum. No interpolation is done,
// and an empty list gives 0.
double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}

// One step of the script. The function works on the Script that made it, so that Script must still
// exist when it is called.
struct Change
{
    // The label under which the times of similar steps are grouped and printed.
    QString kind;
    std::function<void()> apply; // changes the projection (and the frame)
};

// The changes of the script, in the order a person might make them.
class Script
{
public:
    // Keeps references to the preview and to the document's alignment, so both must outlive the
    // script. The projection is copied, which leaves the document as it was whatever the script
    // does.
    Script(const PanoramaPreview &preview, const PanoramaDocument &document, QSize view)
        : preview(preview), alignment(document.alignment), projection(document.projection),
          view(view)
    {
        frame = preview.fit(projection, view);
    }

    // Only builds the list; nothing moves until a step's apply() runs. The steps share this
    // object's projection and frame, and each starts from what the one before it left, so they
    // have to be applied once each and in order.
    std::vector<Change> changes()
    {
        std::vector<Change> list;
        // A drag: the frame it starts in is kept while the pointer moves.
        for (int step = 1; step <= 20; ++step)
            list.push_back(
                {"drag", [this, step] {
                     // The first step records where the drag began. The later ones work from this
                     // record and not from the step before, so rounding does not pile up and step
                     // 20 stands for a pointer 280 pixels right of and 60 below the middle of the
                     // frame.
                     if (step == 1) {
                         dragFrame = frame;
                         dragStart = {frame.size().width / 2.0, frame.size().height / 2.0};
                         dragFrom = projection;
                     }
                     const cv::Point2d to = dragStart + cv::Point2d(14 * step, 3 * step);
                     projection =
                         OrientationEdits::dragged(dragFrame.reprojected(dragFrom), dragStart, to);
                     // Derived from the starting frame instead of by refit(), so no new fit to the
                     // view is made in the middle of a drag.
                     frame = dragFrame.reprojected(projection);
                 }});
        // Every surface in turn, then back to the one the stitch chose.
        QStringList surfaces = PanoramaSurface::keys();
        // Moves the current surface to the end of the list: with keys A, B, C and B in use, the
        // order is A, C, B. The steps after these therefore run on the surface the document came
        // with. It is read while the list is built, before any step has changed it.
        surfaces.removeAll(projection.surface);
        surfaces << projection.surface;
        for (const QString &surface : surfaces)
            list.push_back({"surface", [this, surface] {
                                projection.surface = surface;
                                refit();
                            }});
        for (int i = 0; i < 10; ++i)
            list.push_back({"straighten", [this, i] {
                                const cv::Size size = frame.size();
                                const cv::Point2d a(0.2 * size.width, 0.5 * size.height);
                                // The line spans the middle 60 percent of the width, and its right
                                // end is off by -12, -6, 0, 6 and 12 pixels in turn, twice over.
                                // The run thus covers tilts both ways as well as a line that is
                                // already level.
                                const cv::Point2d b(0.8 * size.width,
                                                    0.5 * size.height + (i % 5 - 2) * 6);
                                projection = OrientationEdits::straightened(frame, a, b);
                                refit();
                            }});
        // The turns add up to zero, with running totals of 1, 2, 1, 2, 1, 0, so both directions
        // are timed equally often.
        for (int turn : {1, 1, -1, 1, -1, -1})
            list.push_back({"turn", [this, turn] {
                                projection = OrientationEdits::turned(projection, turn);
                                refit();
                            }});
        for (int i = 0; i < 7; ++i)
            list.push_back({"angles", [this, i] {
                                // Yaw is added to, while pitch and roll are set outright. The yaw
                                // steps run from -15 to 15 and cancel out over the seven changes;
                                // pitch alternates between -2 and 3, and roll climbs from 0 to 3.
                                projection.yaw += 5 * (i - 3);
                                projection.pitch = i % 2 ? 3.0 : -2.0;
                                projection.roll = 0.5 * i;
                                refit();
                            }});
        // Follows the typed angles, so it starts from a projection with pitch -2 and roll 3.
        list.push_back({"level", [this] {
                            projection = OrientationEdits::levelled(alignment, projection);
                            refit();
                        }});
        list.push_back({"centre", [this] {
                            projection = OrientationEdits::centred(alignment, projection);
                            refit();
                        }});
        return list;
    }

    // The frame to render after the latest apply(). It is a reference to the member, so the next
    // step changes what it shows.
    const PanoramaGeometry &current() const { return frame; }

private:
    // Has to follow each change of the projection outside a drag; without it current() would still
    // describe the projection before the change.
    void refit() { frame = preview.fit(projection, view); }

    const PanoramaPreview &preview;
    const Alignment &alignment;
    PanoramaProjection projection;
    QSize view;
    PanoramaGeometry frame;
    // This and the two members below are set by the first drag step and read by all twenty.
    PanoramaGeometry dragFrame;
    PanoramaProjection dragFrom;
    cv::Point2d dragStart;
};

// What one run of the script measured. The units differ: build is in seconds, mib in units of 1024
// * 1024 bytes, and the four figures of the last line in milliseconds.
struct PreviewFigures
{
    double build = 0;
    double mib = 0;
    size_t changes = 0;
    double median = 0, p90 = 0, max = 0, cpuMedian = 0;
};

// The preview made from the document and driven through the script.
PreviewFigures previewFigures(const PanoramaDocument &document, QSize view, bool each)
{
    PreviewFigures figures;
    QElapsedTimer clock;
    clock.start();
    const PanoramaPreview preview(document);
    figures.build = seconds(clock);
    figures.mib = double(preview.memoryBytes()) / (1024.0 * 1024.0);
    Script script(preview, document, view);
    std::vector<double> times, cpu;
    std::map<QString, std::vector<double>> byKind;
    for (const Change &change : script.changes()) {
        // CPU time is read before the wall clock restarts and again after it has been read, so the
        // cost of asking for it stays out of the wall time.
        const double cpuBefore = cpuSeconds();
        clock.restart();
        // Inside the timed span, so fitting the frame counts as well as drawing it.
        change.apply();
        const PanoramaPreview::Frame frame = preview.render(script.current());
        const double took = seconds(clock);
        times.push_back(took);
        cpu.push_back(cpuSeconds() - cpuBefore);
        byKind[change.kind].push_back(took);
        if (each)
            std::printf("  %s %dx%d %.1f ms\n", qPrintable(change.kind), frame.image.width(),
                        frame.image.height(), 1000 * took);
        // A step that drew nothing is reported, but its time still counts in the figures.
        if (frame.image.isNull())
            std::printf("  %s drew nothing\n", qPrintable(change.kind));
    }
    // The map sorts by name, so the kinds are printed alphabetically and not in script order.
    for (const auto &[kind, list] : byKind)
        std::printf("preview %-10s n=%2zu median %.1f ms, max %.1f ms\n", qPrintable(kind),
                    list.size(), 1000 * percentile(list, 0.5), 1000 * percentile(list, 1.0));
    figures.changes = times.size();
    figures.median = 1000 * percentile(times, 0.5);
    figures.p90 = 1000 * percentile(times, 0.9);
    figures.max = 1000 * percentile(times, 1.0);
    figures.cpuMedian = 1000 * percentile(cpu, 0.5);
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"view", "Preview size.", "WxH", "1600x1000"});
    parser.addOption({"skip-full", "Only the preview (still stitches once for its document)."});
    parser.addOption({"each", "Print every change of the preview's script."});
    parser.addOption({"save-project", "Keep the stitch as a project in <file>.", "file"});
    parser.addOption({"preview-only", "Only the preview, of the project in <file>.", "file"});
    parser.addPositionalArgument("set", "Folder of photos.");
    parser.process(app);
    const QStringList viewText = parser.value("view").split('x');
    const QSize view(viewText.value(0).toInt(), viewText.value(1).toInt());
    // Dealt with before the folder argument is checked, since this way needs no photos and runs no
    // stitch.
    if (parser.isSet("preview-only")) {
        const ProjectOpener::Opened opened = ProjectOpener::read(parser.value("preview-only"));
        if (!opened.ok()) {
            std::printf("%s\n", qPrintable(opened.error));
            return 1;
        }
        const PreviewFigures figures = previewFigures(opened.document, view, parser.isSet("each"));
        std::printf("RESULT project=%s joined=%zu preview_build_s=%.2f preview_mib=%.1f "
                    "changes=%zu preview_median_ms=%.1f preview_p90_ms=%.1f "
                    "preview_max_ms=%.1f preview_cpu_median_ms=%.1f\n",
                    qPrintable(QFileInfo(parser.value("preview-only")).completeBaseName()),
                    opened.document.alignment.cameras.size(), figures.build, figures.mib,
                    figures.changes, figures.median, figures.p90, figures.max, figures.cpuMedian);
        return 0;
    }
    // showHelp() ends the process with exit code 1, so the code below can rely on exactly one
    // folder.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(1);
    const QDir dir(parser.positionalArguments().first());
    QStringList files;
    // Sorting by name gives the photos the same order on each run, which keeps runs comparable.
    for (const QString &name : dir.entryList({"*.jpg", "*.JPG", "*.png"}, QDir::Files, QDir::Name))
        files << dir.filePath(name);

    // The three lists grow together, so one index means the same photo in all of them.
    QVector<QImage> images;
    QVector<QSize> sizes;
    QVector<double> focals;
    for (const ImageLoader::Loaded &photo : ImageLoader().load(files)) {
        images << photo.image;
        sizes << photo.image.size();
        focals << photo.metadata.focalPixels(photo.image.size());
    }
    // Filled only once the images are complete: appending to the vector may move its elements and
    // leave earlier pointers dangling.
    QVector<const QImage *> pointers;
    for (const QImage &image : images)
        pointers << &image;

    // The stitch as the window runs it.
    StageClock stitchClock;
    PhotoStitcher stitcher("spherical");
    stitcher.setFocalLengths(focals);
    stitcher.setStageHandler([&](const StitchProgress::Report &r) { stitchClock.report(r); });
    QElapsedTimer clock;
    clock.start();
    const PhotoStitcher::Result stitched = stitcher.stitch(pointers);
    const double stitchSeconds = seconds(clock);
    stitchClock.finish();
    if (stitched.outcome != StitchJob::Outcome::Ok) {
        std::printf("RESULT set=%s outcome=failed\n", qPrintable(dir.dirName()));
        return 1;
    }
    // The job's own clock around composition (the seams' warps and gains, which
    // the stage reports count with the stage before, included).
    const double composeInStitch = stitched.composeSeconds;
    std::printf("stitch: %.2f s (composition %.2f s), %s\n", stitchSeconds, composeInStitch,
                qPrintable(stitchClock.line()));
    // The pointers gathered above are invalid from here on and must not be used again.
    images.clear(); // the document keeps the joined photos

    // These stay as they are under --skip-full, where the result line then shows a registration
    // time of -1.00, zeros for the other times and render_same=no.
    double renderSeconds = 0, renderCompose = 0, openSeconds = 0, openRender = 0, registration = -1;
    bool same = false;
    if (!parser.isSet("skip-full")) {
        StageClock renderClock;
        // A new stitcher, so the drawing has only the document to work from and nothing held by
        // the first one.
        PhotoStitcher renderer("spherical");
        renderer.setStageHandler([&](const StitchProgress::Report &r) { renderClock.report(r); });
        clock.restart();
        const PhotoStitcher::Result rendered = renderer.render(stitched.document);
        renderSeconds = seconds(clock);
        renderClock.finish();
        same = rendered.panorama == stitched.panorama;
        // Time in any of these four stages would mean the photos were registered again. The sum is
        // printed for the reader to judge; it does not stop the run.
        registration = renderClock.seconds(StageClock::Stage::Features) +
                       renderClock.seconds(StageClock::Stage::Comparing) +
                       renderClock.seconds(StageClock::Stage::Matching) +
                       renderClock.seconds(StageClock::Stage::Estimating);
        renderCompose = rendered.composeSeconds;
        std::printf("render: %.2f s (composition %.2f s), %s, same pixels as the stitch: %s\n",
                    renderSeconds, renderCompose, qPrintable(renderClock.line()),
                    same ? "yes" : "no");

        // Deletes its folder at the end of this block, so the project must be opened before then.
        // A file named with --save-project stays.
        QTemporaryDir temporary;
        const QString project = parser.isSet("save-project")
                                    ? parser.value("save-project")
                                    : QDir(temporary.path()).filePath("set.lumivane");
        QString error;
        ProjectFile::write(
            Project::of(stitched.document, files, sizes, stitched.crop.rect, stitched.fates),
            project, &error);
        StageClock openClock;
        PhotoStitcher opener("spherical");
        opener.setStageHandler([&](const StitchProgress::Report &r) { openClock.report(r); });
        PhotoStitcher::Result opened;
        // Restarted after the project is written, so the figure covers opening alone.
        clock.restart();
        const ProjectOpener::Opened result = ProjectOpener::open(project, opener, opened);
        openSeconds = seconds(clock);
        openClock.finish();
        openRender = opened.composeSeconds;
        std::printf("open project: %.2f s (%s), %s\n", openSeconds,
                    result.ok() ? "ok" : qPrintable(result.error), qPrintable(openClock.line()));
    }

    // Runs with or without --skip-full, on the document of the first stitch.
    const PreviewFigures figures = previewFigures(stitched.document, view, parser.isSet("each"));
    // Keys ending in _s are seconds and those ending in _ms milliseconds. photos counts the files
    // found in the folder, while joined comes from the stitch.
    std::printf(
        "RESULT set=%s photos=%d joined=%d stitch_s=%.2f compose_in_stitch_s=%.2f "
        "render_s=%.2f render_compose_s=%.2f render_registration_s=%.2f render_same=%s open_s=%.2f "
        "open_render_s=%.2f preview_build_s=%.2f preview_mib=%.1f changes=%zu "
        "preview_median_ms=%.1f preview_p90_ms=%.1f preview_max_ms=%.1f "
        "preview_cpu_median_ms=%.1f\n",
        qPrintable(dir.dirName()), int(files.size()), stitched.joined(), stitchSeconds,
        composeInStitch, renderSeconds, renderCompose, registration, same ? "yes" : "no",
        openSeconds, openRender, figures.build, figures.mib, figures.changes, figures.median,
        figures.p90, figures.max, figures.cpuMedian);
    return 0;
}
