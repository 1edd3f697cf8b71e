#ifndef LUMIVANE_STITCHPROGRESS_H
#define LUMIVANE_STITCHPROGRESS_H

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <mutex>

// How far a stitch has come, and the one place where it learns that the user
// wants it to stop.
//
// The job divides the bar into bands, one per stage; each stage reports its count
// as it goes ("3 of 16 photos"). A stage whose units differ a lot in cost (blending
// a 65-megapixel photo after 10-megapixel ones) fills its band by work instead:
// it states its total work and adds what each step finished, and may publish an
// estimate of the work still under way, so the bar keeps moving through a long
// step. Percentages never go back, even when a stage runs a second time (another
// feature finder after the first left photos out). Stages call checkpoint()
// between units of work; it throws Cancelled once the flag is set, and the job
// turns that into its Cancelled outcome.
class StitchProgress
{
public:
    enum class Stage
    {
        Preparing,
        Features,
        Comparing, // the first, cheap look at every pair of photos
        Matching,
        Estimating,
        Seams,
        Blending,
        Finishing
    };

    struct Report
    {
        Stage stage = Stage::Preparing;
        int done = 0;
        int total = 0;
        int percent = 0;
        // The share of the stage done, 0 to 1: by work where the stage counts work,
        // otherwise by its count.
        double stageFraction = 0;
        // The job's own clock: the processor time the program has spent since the run
        // began, and since this stage did. What other programs take of the machine
        // does not count, so a stage's reports can be compared with each other on a
        // busy machine as on an idle one.
        double seconds = 0;
        double stageSeconds = 0;
    };

    struct Cancelled
    {
    };

    using Handler = std::function<void(const Report &)>;

    StitchProgress();

    void setHandler(Handler handler);
    // Forgets the previous run: bands, counts, work and the highest percentage
    // reported; the run's clock starts again.
    void restart();
    void setCancelFlag(const std::atomic_bool *flag) { cancelFlag = flag; }

    // The part of the bar [from, to] that the stage fills from its next begin() on.
    void setBand(Stage stage, int from, int to);
    void begin(Stage stage, int total);
    // The current stage has `more` units to do than it said, and goes on counting.
    void extend(int more);
    // One more unit of the current stage is done; safe from any thread.
    void step();
    // From now on the current stage fills its band by work, out of this total.
    void setWork(double total);
    // Work of the current stage that has finished; safe from any thread.
    void addWork(double units);
    // Work under way that is probably done by now, on top of what has finished:
    // shown, but never counted as finished. Safe from any thread.
    void estimateWork(double units);
    void finish();

    bool cancelled() const { return cancelFlag && cancelFlag->load(std::memory_order_relaxed); }
    void checkpoint() const;

    Report last() const;

    // Whether a report says something a person watching needs to hear after the
    // one they saw last: another stage or total, the end of the stage, or another
    // of `steps` equal parts of its count. Matching a few
    // thousand photos reports millions of pairs; a window or a terminal wants a
    // few hundred lines at most.
    static bool worthShowing(const Report &report, const Report &shown, int steps);

private:
    void publish(double estimated = 0);

    Handler handler;
    const std::atomic_bool *cancelFlag = nullptr;
    mutable std::mutex mutex;
    Report current;
    struct Band
    {
        int from = 0;
        int to = 0;
    };
    Band bands[int(Stage::Finishing) + 1];
    Band band;
    int lastPercent = -1;
    double workTotal = 0; // 0: the stage goes by its count
    double workDone = 0;
    qint64 runStart = 0;   // processor nanoseconds when the run began
    qint64 stageStart = 0; // and when the stage did
};

#endif // LUMIVANE_STITCHPROGRESS_H
