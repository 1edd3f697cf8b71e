#ifndef LUMIVANE_STITCHPROGRESS_H
#define LUMIVANE_STITCHPROGRESS_H

#include <atomic>
#include <functional>
#include <mutex>

// How far a stitch has come, and the one place where it learns that the user
// wants it to stop.
//
// The job divides the bar into bands, one per stage; each stage reports its count
// as it goes ("3 of 16 photos"). Percentages never go back, even when a stage runs
// a second time (another feature finder after the first left photos out). Stages
// call checkpoint() between units of work; it throws Cancelled once the flag is
// set, and the job turns that into its Cancelled outcome.
class StitchProgress
{
public:
    enum class Stage
    {
        Preparing,
        Features,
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
    };

    struct Cancelled
    {
    };

    using Handler = std::function<void(const Report &)>;

    void setHandler(Handler handler);
    // Forgets the previous run: bands, counts and the highest percentage reported.
    void restart();
    void setCancelFlag(const std::atomic_bool *flag) { cancelFlag = flag; }

    // The part of the bar [from, to] that the stage fills from its next begin() on.
    void setBand(Stage stage, int from, int to);
    void begin(Stage stage, int total);
    // One more unit of the current stage is done; safe from any thread.
    void step();
    void finish();

    bool cancelled() const { return cancelFlag && cancelFlag->load(std::memory_order_relaxed); }
    void checkpoint() const;

    Report last() const;

private:
    void publish(Report report);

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
};

#endif // LUMIVANE_STITCHPROGRESS_H
