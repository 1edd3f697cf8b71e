#ifndef LUMIVANE_BENCH_STAGECLOCK_H
#define LUMIVANE_BENCH_STAGECLOCK_H

#include "stitching/stitchprogress.h"

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <string>

// Time and peak resident size of each stage of a stitch, from the job's stage
// reports. The kernel's high-water mark is reset at every stage change (writing 5
// to clear_refs), so each stage's peak is its own, not the run's so far. A stage
// that runs twice (a second feature finder) adds its times and keeps its higher peak.
// The resets also lower what getrusage() and the shell's time report as the process's
// peak, so the clock keeps the run's true peak itself: read it from peakMegabytes().
class StageClock
{
public:
    using Stage = StitchProgress::Stage;

    StageClock() { clock.start(); }

    // Called from the job's threads.
    void report(const StitchProgress::Report &report)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (report.stage == current)
            return;
        close();
        current = report.stage;
        started = clock.nsecsElapsed();
        resetPeak();
    }

    void finish()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        close();
        current = Stage::Finishing;
    }

    // "features=0.52/640 matching=..." : seconds/peak megabytes per stage.
    QString line() const
    {
        QString text;
        for (const auto &[stage, figures] : stages)
            text += QString("%1=%2/%3 ")
                        .arg(name(stage))
                        .arg(figures.seconds, 0, 'f', 2)
                        .arg(figures.peakMegabytes, 0, 'f', 0);
        return text.trimmed();
    }

    // Seconds the stage took (0 when it never ran).
    double seconds(Stage stage) const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        const auto found = stages.find(stage);
        return found == stages.end() ? 0.0 : found->second.seconds;
    }

    // The whole process's peak resident size, stages and all.
    double peakMegabytes() const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return std::max(runPeak, highWaterMegabytes());
    }

    static QString name(Stage stage)
    {
        switch (stage) {
        case Stage::Preparing:
            return "preparing";
        case Stage::Features:
            return "features";
        case Stage::Comparing:
            return "comparing";
        case Stage::Matching:
            return "matching";
        case Stage::Estimating:
            return "estimating";
        case Stage::Seams:
            return "seams";
        case Stage::Blending:
            return "blending";
        case Stage::Finishing:
            break;
        }
        return "finishing";
    }

private:
    struct Figures
    {
        double seconds = 0;
        double peakMegabytes = 0;
    };

    void close()
    {
        if (current == Stage::Finishing)
            return;
        Figures &figures = stages[current];
        figures.seconds += double(clock.nsecsElapsed() - started) / 1e9;
        figures.peakMegabytes = std::max(figures.peakMegabytes, highWaterMegabytes());
    }

    void resetPeak()
    {
        runPeak = std::max(runPeak, highWaterMegabytes());
        std::ofstream("/proc/self/clear_refs") << "5";
    }

    static double highWaterMegabytes()
    {
        std::ifstream status("/proc/self/status");
        std::string key;
        while (status >> key) {
            if (key == "VmHWM:") {
                double kib = 0;
                status >> kib;
                return kib / 1024.0;
            }
            status.ignore(1 << 16, '\n');
        }
        return 0;
    }

    mutable std::mutex mutex;
    QElapsedTimer clock;
    Stage current = Stage::Finishing; // nothing has started yet
    qint64 started = 0;
    std::map<Stage, Figures> stages;
    double runPeak = 0;
};

#endif // LUMIVANE_BENCH_STAGECLOCK_H
