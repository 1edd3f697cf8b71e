#ifndef LUMIVANE_WORKMETER_H
#define LUMIVANE_WORKMETER_H

#include <QElapsedTimer>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

class StitchProgress;

// Moves a stage's progress by its work, step by step, for a stage whose steps
// differ a lot in size and run on several threads at once. Each step starts with
// the work it stands for and reports the part it has done where it can; what has
// finished goes to the progress as done. A single call into the library (warping a
// photo that spans a whole 360-degree panorama) can take a tenth of the stage, so a
// ticking thread adds an estimate of the steps under way, from the time each has
// run and the seconds per unit of work that the finished parts of this stage took,
// of the same kind of step where there were some: the units are only a guide, and
// warping may cost more per unit than summing. The estimate stops short of each
// step's end: only the step says it has finished.
class WorkMeter
{
public:
    using Step = int;

    explicit WorkMeter(StitchProgress &progress);
    // Stops the ticking.
    ~WorkMeter();

    // The stage's whole work; the progress fills its band by it from now on.
    void setTotal(double units);
    // Seconds per unit of work to assume for steps of this kind until one of them
    // has done part of its work.
    void setPriorRate(int kind, double secondsPerUnit);

    // The following are safe from any thread. kind: any number that steps of the
    // same sort share.
    Step start(double units, int kind = 0);
    // The step has done this part of its work (0 to 1) so far.
    void advance(Step step, double part);
    void finish(Step step);
    // Publishes the estimate of the work under way.
    void tick();
    // Ticks at this interval until the meter goes.
    void tickEvery(std::chrono::milliseconds interval);

    // The part of a step's remaining work an estimate shows once the step has run
    // for this share of the time that work should take: below 1, whatever the time.
    static double probablyDone(double elapsedShare);

private:
    struct Running
    {
        double units = 0;
        int kind = 0;
        double part = 0;  // reported so far
        qint64 since = 0; // when the part was last reported, on the clock
    };
    struct Pace
    {
        double seconds = 0;
        double units = 0;
    };

    void credit(Running &running, double part);
    double secondsPerUnit(int kind) const;

    StitchProgress &progress;
    mutable std::mutex mutex;
    QElapsedTimer clock;
    std::map<Step, Running> running;
    Step nextStep = 0;
    std::map<int, double> priorRates;
    Pace all;
    std::map<int, Pace> byKind;
    std::condition_variable stopped;
    bool stopping = false;
    std::thread ticker;
};

#endif // LUMIVANE_WORKMETER_H
