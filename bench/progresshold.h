#ifndef LUMIVANE_BENCH_PROGRESSHOLD_H
#define LUMIVANE_BENCH_PROGRESSHOLD_H

#include "stitching/stitchprogress.h"

#include <algorithm>
#include <mutex>

// How evenly a stage's percentage moves: the longest time the bar held one
// percentage while the stage ran, as a share of the stage's time, both read from
// the job's own clock in its reports. The stage ends with the first report of a
// later one.
class ProgressHold
{
public:
    using Stage = StitchProgress::Stage;

    explicit ProgressHold(Stage stage) : watched(stage) {}

    // Called from the job's threads.
    void report(const StitchProgress::Report &report)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (ended)
            return;
        if (report.stage != watched) {
            if (started)
                close(report.seconds);
            return;
        }
        if (!started) {
            started = true;
            begin = since = report.seconds;
            percent = report.percent;
        }
        if (report.percent > percent) {
            hold(report.seconds);
            since = report.seconds;
            percent = report.percent;
        }
        ++reports;
    }

    bool complete() const { return ended; }
    double stageSeconds() const { return end - begin; }
    double longestSeconds() const { return longest; }
    // The longest hold over the stage's time; 1 when the stage took no time.
    double longestShare() const { return end > begin ? longest / (end - begin) : 1.0; }
    int reportCount() const { return reports; }
    // Which percentage was held longest, and from when in the stage.
    int longestHeldPercent() const { return longestPercent; }
    double longestHeldFrom() const { return longestFrom; }

private:
    void hold(double seconds)
    {
        if (seconds - since <= longest)
            return;
        longest = seconds - since;
        longestPercent = percent;
        longestFrom = since - begin;
    }

    void close(double seconds)
    {
        hold(seconds);
        end = seconds;
        ended = true;
    }

    const Stage watched;
    std::mutex mutex;
    bool started = false;
    bool ended = false;
    double begin = 0;
    double end = 0;
    double since = 0;
    double longest = 0;
    int longestPercent = -1;
    double longestFrom = 0;
    int percent = -1;
    int reports = 0;
};

#endif // LUMIVANE_BENCH_PROGRESSHOLD_H
