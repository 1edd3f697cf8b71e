// How long Cancel takes to stop a stitch, at every stage: one full run records when
// each stage starts and how long it lasts; then, for each stage and for points early,
// in the middle and late in it, a stitch is started again and cancelled there, and
// the time from the cancel flag to the stitch's return is printed.

#include "stitching/photostitcher.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImageReader>
#include <QTextStream>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Stage = StitchProgress::Stage;
using Clock = std::chrono::steady_clock;

// The rows are printed in this order, and only stages listed here are cancelled in; Preparing is
// not among them.
const std::vector<std::pair<Stage, const char *>> kStages = {
    {Stage::Features, "features"}, {Stage::Comparing, "comparing"},
    {Stage::Matching, "matching"}, {Stage::Estimating, "estimating"},
    {Stage::Seams, "seams"},       {Stage::Blending, "blending"}};

// Runs from the first to the last report heard from a stage, so a stage that reports only once has
// length 0. A negative start means no report yet.
struct Span
{
    double start = -1; // seconds after the stitch began
    double end = -1;
};

std::vector<std::unique_ptr<QImage>> loadPhotos(const QString &folder)
{
    const QDir dir(folder);
    // The stitcher is handed plain pointers, so this vector owns the images and has to outlive
    // every stitch made from them.
    std::vector<std::unique_ptr<QImage>> photos;
    for (const QString &name :
         dir.entryList({"*.jpg", "*.JPG", "*.jpeg", "*.png", "*.tif"}, QDir::Files, QDir::Name)) {
        QImageReader reader(dir.filePath(name));
        // QImageReader ignores the orientation stored in a photo unless asked to apply it.
        reader.setAutoTransform(true);
        photos.push_back(std::make_unique<QImage>(reader.read()));
    }
    return photos;
}

double since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The first span of every stage in one uncancelled run.
std::map<Stage, Span> timeline(PhotoStitcher &stitcher, const QVector<const QImage *> &photos)
{
    std::map<Stage, Span> spans;
    const auto start = Clock::now();
    Stage current = Stage::Preparing;
    bool repeated = false;
    stitcher.setStageHandler([&](const StitchProgress::Report &report) {
        const double now = since(start);
        if (report.stage != current) {
            // Coming back to a stage that already has a span ends the recording for good. If
            // features ran from 1 to 3 s and started again at 10 s, its end would otherwise move
            // to 10 and the length would cover other stages too.
            repeated = repeated || spans.count(report.stage);
            current = report.stage;
        }
        if (repeated)
            return;
        Span &span = spans[report.stage];
        if (span.start < 0)
            span.start = now;
        span.end = now;
    });
    stitcher.stitch(photos);
    // The handler refers to locals of this function, so it must be gone before they are.
    stitcher.setStageHandler(nullptr);
    return spans;
}

// Cancels once the stage has run for the given time, returns milliseconds from the
// cancel to the stitch's return (negative: the stage ended before the moment came).
double cancelLatency(PhotoStitcher &stitcher, const QVector<const QImage *> &photos, Stage stage,
                     double after)
{
    std::atomic_bool cancel{false};
    // Clock ticks of the stage's first report; 0 means it has not started.
    std::atomic<Clock::rep> stageStart{0};
    stitcher.setCancelFlag(&cancel);
    stitcher.setStageHandler([&](const StitchProgress::Report &report) {
        Clock::rep expected = 0;
        // Only the first report gets through, since the exchange succeeds only while the value is
        // still 0. Later reports, or a second visit to the stage, leave the start alone.
        if (report.stage == stage)
            stageStart.compare_exchange_strong(expected, Clock::now().time_since_epoch().count());
    });
    std::atomic<Clock::rep> cancelledAt{0};
    std::atomic_bool done{false};
    std::thread watcher([&] {
        // Ends the watcher when the stitch returns before the moment to cancel has come.
        while (!done) {
            const Clock::rep began = stageStart;
            if (began != 0) {
                const Clock::time_point at = Clock::time_point(Clock::duration(began)) +
                                             std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(after));
                if (Clock::now() >= at) {
                    // Taken before the flag is raised, so the latency cannot come out shorter than
                    // what the stitch needed to react.
                    cancelledAt = Clock::now().time_since_epoch().count();
                    cancel = true;
                    return;
                }
            }
            // Polling can make the cancel a little late, but that does not add to the result,
            // which counts from cancelledAt.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const PhotoStitcher::Result result = stitcher.stitch(photos);
    // Read before the join, which may have to wait for the watcher's sleep to finish.
    const auto returned = Clock::now();
    done = true;
    watcher.join();
    // The flag is a local too, and the same stitcher is used for the next run.
    stitcher.setCancelFlag(nullptr);
    stitcher.setStageHandler(nullptr);
    // A cancel raised too late to change the outcome counts as missed as well.
    if (result.outcome != StitchJob::Outcome::Cancelled || cancelledAt == 0)
        return -1;
    return std::chrono::duration<double, std::milli>(
               returned - Clock::time_point(Clock::duration(Clock::rep(cancelledAt))))
        .count();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Measures how quickly Cancel stops a stitch at each stage.");
    parser.addHelpOption();
    parser.addPositionalArgument("folder", "Folder of overlapping photos.");
    parser.addOption({"fractions", "Points within each stage, as fractions of its length.", "list",
                      "0.1,0.5,0.9"});
    parser.process(app);
    QTextStream out(stdout);
    if (parser.positionalArguments().size() != 1) {
        out << parser.helpText();
        return 2;
    }
    const auto owned = loadPhotos(parser.positionalArguments().constFirst());
    QVector<const QImage *> photos;
    for (const auto &photo : owned)
        photos << photo.get();

    PhotoStitcher stitcher("spherical");
    const std::map<Stage, Span> spans = timeline(stitcher, photos);
    out << "stage\tstart_s\tlength_s\tfraction\tcancel_ms\n";
    for (const auto &[stage, name] : kStages) {
        const auto found = spans.find(stage);
        if (found == spans.end())
            continue;
        const Span span = found->second;
        // Missed points return -1 and so never raise this.
        double worst = 0;
        for (const QString &text : parser.value("fractions").split(',')) {
            const double fraction = text.toDouble();
            // The wait counts from the stage's first report in the new run, not from the start of
            // the stitch, so slower or faster earlier stages do not shift it. A stage recorded
            // from 4 to 9 s with fraction 0.5 is cancelled 2.5 s after it begins.
            const double ms =
                cancelLatency(stitcher, photos, stage, fraction * (span.end - span.start));
            worst = std::max(worst, ms);
            out << QString("%1\t%2\t%3\t%4\t%5\n")
                       .arg(name)
                       .arg(span.start, 0, 'f', 2)
                       .arg(span.end - span.start, 0, 'f', 2)
                       .arg(fraction, 0, 'f', 2)
                       .arg(ms, 0, 'f', 0);
            // Each row costs another stitch, so it is shown as soon as it is known.
            out.flush();
        }
        out << QString("worst\t%1\t%2 ms\n").arg(name).arg(worst, 0, 'f', 0);
        out.flush();
    }
    return 0;
}
