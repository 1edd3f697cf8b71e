#include "stitching/stitchprogress.h"

#include <algorithm>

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
}

void StitchProgress::setBand(Stage stage, int from, int to)
{
    const std::lock_guard<std::mutex> lock(mutex);
    Band &b = bands[int(stage)];
    b.from = std::clamp(from, 0, 100);
    b.to = std::clamp(to, b.from, 100);
}

void StitchProgress::begin(Stage stage, int total)
{
    const std::lock_guard<std::mutex> lock(mutex);
    current.stage = stage;
    band = bands[int(stage)];
    current.done = 0;
    current.total = std::max(0, total);
    publish(current);
}

void StitchProgress::step()
{
    const std::lock_guard<std::mutex> lock(mutex);
    ++current.done;
    publish(current);
}

void StitchProgress::finish()
{
    const std::lock_guard<std::mutex> lock(mutex);
    current.stage = Stage::Finishing;
    current.done = current.total = 0;
    band = {100, 100};
    publish(current);
}

void StitchProgress::checkpoint() const
{
    if (cancelled())
        throw Cancelled();
}

StitchProgress::Report StitchProgress::last() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return current;
}

// Called with the mutex held, so reports reach the handler one at a time and in order.
void StitchProgress::publish(Report report)
{
    const int span = band.to - band.from;
    const int within =
        report.total > 0 ? span * std::min(report.done, report.total) / report.total : 0;
    lastPercent = std::max(lastPercent, band.from + within);
    report.percent = lastPercent;
    current.percent = lastPercent;
    if (handler)
        handler(report);
}
