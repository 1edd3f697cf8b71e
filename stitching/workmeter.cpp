#include "stitching/workmeter.h"

#include "stitching/stitchprogress.h"

#include <algorithm>
#include <cmath>

namespace {

// Finished work shorter than this says little about the pace yet.
constexpr double kMeasuredEnough = 0.05;

} // namespace

WorkMeter::WorkMeter(StitchProgress &progress) : progress(progress)
{
    clock.start();
}

WorkMeter::~WorkMeter()
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    stopped.notify_all();
    if (ticker.joinable())
        ticker.join();
}

void WorkMeter::setTotal(double units)
{
    progress.setWork(units);
}

void WorkMeter::setPriorRate(int kind, double secondsPerUnit)
{
    const std::lock_guard<std::mutex> lock(mutex);
    priorRates[kind] = std::max(0.0, secondsPerUnit);
}

WorkMeter::Step WorkMeter::start(double units, int kind)
{
    const std::lock_guard<std::mutex> lock(mutex);
    const Step step = nextStep++;
    Running &r = running[step];
    r.units = std::max(0.0, units);
    r.kind = kind;
    r.since = clock.nsecsElapsed();
    return step;
}

void WorkMeter::advance(Step step, double part)
{
    const std::lock_guard<std::mutex> lock(mutex);
    const auto it = running.find(step);
    if (it != running.end())
        credit(it->second, std::clamp(part, 0.0, 1.0));
}

void WorkMeter::finish(Step step)
{
    const std::lock_guard<std::mutex> lock(mutex);
    const auto it = running.find(step);
    if (it == running.end())
        return;
    credit(it->second, 1.0);
    running.erase(it);
}

// What was done since the last report is finished work, and the time it took
// teaches the pace the estimates go by.
void WorkMeter::credit(Running &r, double part)
{
    if (part <= r.part)
        return;
    const qint64 now = clock.nsecsElapsed();
    const double seconds = double(now - r.since) / 1e9;
    const double units = (part - r.part) * r.units;
    for (Pace *pace : {&all, &byKind[r.kind]}) {
        pace->seconds += seconds;
        pace->units += units;
    }
    progress.addWork(units);
    r.part = part;
    r.since = now;
}

// The pace of this kind of step where enough of it was seen, else the guess for the
// kind, else the pace of all steps so far; 0 when there is nothing to go by.
double WorkMeter::secondsPerUnit(int kind) const
{
    const auto own = byKind.find(kind);
    if (own != byKind.end() && own->second.units > 0 && own->second.seconds > kMeasuredEnough)
        return own->second.seconds / own->second.units;
    const auto prior = priorRates.find(kind);
    if (prior != priorRates.end() && prior->second > 0)
        return prior->second;
    return all.units > 0 ? all.seconds / all.units : 0.0;
}

// The share of a step's remaining work shown after it ran for this part of the time
// the rest should take: evenly up to half, then ever closer to all of it without
// reaching it (at its expected end about four fifths). An estimate that falls short
// only makes the bar step ahead when the step finishes; one that ran ahead would
// hold the bar still until the finished work caught up.
double WorkMeter::probablyDone(double elapsedShare)
{
    constexpr double knee = 0.5;
    if (elapsedShare <= knee)
        return std::max(0.0, elapsedShare);
    return 1.0 - (1.0 - knee) * std::exp(-(elapsedShare - knee) / (1.0 - knee));
}

void WorkMeter::tick()
{
    const std::lock_guard<std::mutex> lock(mutex);
    const qint64 now = clock.nsecsElapsed();
    double underWay = 0;
    bool any = false;
    for (const auto &[step, r] : running) {
        const double remaining = (1.0 - r.part) * r.units;
        const double rate = secondsPerUnit(r.kind);
        if (remaining <= 0 || rate <= 0)
            continue;
        any = true;
        underWay += probablyDone(double(now - r.since) / 1e9 / (remaining * rate)) * remaining;
    }
    if (any)
        progress.estimateWork(underWay);
}

void WorkMeter::tickEvery(std::chrono::milliseconds interval)
{
    if (ticker.joinable())
        return;
    ticker = std::thread([this, interval] {
        std::unique_lock<std::mutex> lock(mutex);
        while (!stopped.wait_for(lock, interval, [this] { return stopping; })) {
            lock.unlock();
            tick();
            lock.lock();
        }
    });
}
