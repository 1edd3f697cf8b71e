#ifndef LUMIVANE_GROUPINGTASK_H
#define LUMIVANE_GROUPINGTASK_H

#include "grouping/groupfinder.h"

#include <QObject>
#include <QStringList>

#include <atomic>

class QThread;

// Finds the panoramas among the list's photos on a thread of its own, so that the
// window stays responsive while a folder of hundreds of photos is compared. One run
// at a time: starting another stops the one before, whose result is then dropped.
// Progress and the result arrive on the thread that owns the task.
class GroupingTask : public QObject
{
    Q_OBJECT

public:
    explicit GroupingTask(QObject *parent = nullptr);
    // Stops a run and waits for it, which takes at most one photo's small decode.
    ~GroupingTask() override;

    // memoryBudget as GroupFinder::setMemoryBudget.
    void start(const QStringList &files, qint64 memoryBudget);
    // No result follows for a stopped run.
    void cancel();
    bool isRunning() const { return running; }

signals:
    // stage: a GroupFinder::Stage.
    void progressed(int stage, int done, int total);
    // Indices of the result name the files given to start().
    void finished(const GroupFinder::Result &result);

private:
    void stopThread();

    QThread *thread = nullptr;
    std::atomic_bool cancelFlag{false};
    // Counts the runs, so that what a stopped run still reports is dropped.
    int generation = 0;
    bool running = false;
};

#endif // LUMIVANE_GROUPINGTASK_H
