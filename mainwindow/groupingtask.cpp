/*
 * Runs a GroupFinder on a worker thread and posts its reports back as queued calls. Stopping works
 * on two sides: cancelFlag asks the finder to end, while generation and running make reports
 * already queued fall away.
 */
#include "mainwindow/groupingtask.h"

#include <QPointer>
#include <QThread>

GroupingTask::GroupingTask(QObject *parent) : QObject(parent) {}

GroupingTask::~GroupingTask()
{
    stopThread();
}

void GroupingTask::start(const QStringList &files, qint64 memoryBudget)
{
    // Must come before the flag is reset, or the old worker could miss its cancellation.
    stopThread();
    cancelFlag = false;
    running = true;
    const int run = ++generation;
    // Queued calls into this object: they run on its thread, and only while the run
    // they come from is still the current one.
    auto report = [this, run](auto deliver) {
        QMetaObject::invokeMethod(
            this,
            [this, run, deliver]() {
                // Checked on delivery, on this object's thread, where generation and running are
                // also changed.
                if (run == generation && running)
                    deliver();
            },
            Qt::QueuedConnection);
    };
    thread = QThread::create([this, files, memoryBudget, report]() {
        GroupFinder finder;
        finder.setMemoryBudget(memoryBudget);
        finder.setCancelFlag(&cancelFlag);
        finder.setProgressHandler([this, report](GroupFinder::Stage stage, int done, int total) {
            report([this, stage, done, total]() { emit progressed(int(stage), done, total); });
        });
        const GroupFinder::Result result = finder.find(files);
        if (result.cancelled)
            return;
        report([this, result]() {
            // Cleared before the signal, so a slot sees the task idle and may start another run.
            running = false;
            emit finished(result);
        });
    });
    thread->start();
}

void GroupingTask::cancel()
{
    if (!running)
        return;
    ++generation;
    running = false;
    cancelFlag = true;
}

void GroupingTask::stopThread()
{
    cancel();
    if (!thread)
        return;
    // Needed after a finished run too, where cancel() returns early but the thread object remains.
    thread->wait();
    delete thread;
    thread = nullptr;
}
