/*
 * Turns the counts or work units of a running stage into one percentage that never falls within a
 * run, and hands it to a handler. restart() clears the bands, so setBand() comes after it and
 * before the begin() that copies the band. Counts, work and clocks share one mutex, which stays
 * locked while publish() calls the handler; a handler that calls a locking method such as last()
 * would deadlock. Cancelling takes no lock: checkpoint() reads the flag and throws in the thread
 * that called it.
 */
#include "stitching/stitchprogress.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace {

double seconds(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e9;
}

// All threads of the program together.
qint64 processorNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace

StitchProgress::StitchProgress() : runStart(processorNanoseconds()), stageStart(runStart) {}

void StitchProgress::setHandler(Handler newHandler)
{
    const std::lock_guard<std::mutex> lock(mutex);
    handler = std::move(newHandler);
}

void StitchProgress::restart()
{
    const std::lock_guard<std::mutex> lock(mutex);
    std::fill(std::begin(bands), std::end(bands), Band());
    band = Band();
    current = Report();
    lastPercent = -1;
    workTotal = workDone = 0;
    runStart = stageStart = processorNanoseconds();
}

void StitchProgress::setBand(Stage stage, int from, int to)
{
    const std::lock_guard<std::mutex> lock(mutex);
    Band &b = bands[int(stage)];
    b.from = std::clamp(from, 0, 100);
    // An end below the start is raised to it, so the span is never negative: 40 to 30 becomes 40
    // to 40.
    b.to = std::clamp(to, b.from, 100);
}

void StitchProgress::begin(Stage stage, int total)
{
    const std::lock_guard<std::mutex> lock(mutex);
    current.stage = stage;
    band = bands[int(stage)];
    current.done = 0;
    current.total = std::max(0, total);
    current.stageFraction = 0;
    workTotal = workDone = 0;
    stageStart = processorNanoseconds();
    publish();
}

void StitchProgress::extend(int more)
{
    const std::lock_guard<std::mutex> lock(mutex);
    current.total += std::max(0, more);
    // A larger total lowers the computed share, but publish() keeps the highest values, so the bar
    // waits instead of moving back.
    publish();
}

void StitchProgress::step()
{
    const std::lock_guard<std::mutex> lock(mutex);
    ++current.done;
    publish();
}

void StitchProgress::setWork(double total)
{
    const std::lock_guard<std::mutex> lock(mutex);
    // An infinite, NaN or negative total becomes 0, which makes publish() go by the count.
    workTotal = std::isfinite(total) ? std::max(0.0, total) : 0.0;
    workDone = 0;
}

void StitchProgress::addWork(double units)
{
    const std::lock_guard<std::mutex> lock(mutex);
    if (units > 0)
        workDone += units;
    publish();
}

void StitchProgress::estimateWork(double units)
{
    const std::lock_guard<std::mutex> lock(mutex);
    // Not added to workDone, or the later addWork() for the same units would count them twice.
    publish(std::max(0.0, units));
}

void StitchProgress::finish()
{
    const std::lock_guard<std::mutex> lock(mutex);
    current.stage = Stage::Finishing;
    current.done = current.total = 0;
    current.stageFraction = 0;
    band = {100, 100};
    workTotal = workDone = 0;
    stageStart = processorNanoseconds();
    publish();
}

void StitchProgress::checkpoint() const
{
    if (cancelled())
        throw Cancelled();
}

bool StitchProgress::worthShowing(const Report &report, const Report &shown, int steps)
{
    if (report.stage != shown.stage || report.total != shown.total || report.done < shown.done)
        return true;
    if (report.done == shown.done)
        return false;
    if (report.done >= report.total)
        return true;
    // Rounded up, so that a count never shows in more than `steps` parts.
    const qint64 parts = std::max(1, steps);
    // 1000 pairs in 300 steps give (1000 + 299) / 300 = 4 pairs a part, so 250 parts; 64 bits keep
    // the sum from overflowing.
    const qint64 part = (qint64(report.total) + parts - 1) / parts;
    return report.done / part != shown.done / part;
}

StitchProgress::Report StitchProgress::last() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return current;
}

// Called with the mutex held, so reports reach the handler one at a time and in order.
void StitchProgress::publish(double estimated)
{
    const int span = band.to - band.from;
    int within = 0;
    double share = 0;
    if (workTotal > 0) {
        share = std::min(1.0, (workDone + estimated) / workTotal);
        // In a band from 32 to 98, 30 units done and 3 estimated of 100 give floor(66 * 0.33) =
        // 21, so 53 percent.
        within = int(std::floor(span * share));
    } else if (current.total > 0) {
        const int done = std::min(current.done, current.total);
        share = double(done) / current.total;
        within = span * done / current.total;
    }
    lastPercent = std::max(lastPercent, band.from + within);
    const qint64 now = processorNanoseconds();
    current.percent = lastPercent;
    // An estimate that ran ahead is not taken back when the finished work arrives.
    current.stageFraction = std::max(current.stageFraction, share);
    current.seconds = seconds(now - runStart);
    current.stageSeconds = seconds(now - stageStart);
    if (handler)
        handler(current);
}
