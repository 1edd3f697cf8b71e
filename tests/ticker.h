#ifndef LUMIVANE_TICKER_H
#define LUMIVANE_TICKER_H

// Proves that the event loop keeps running: ticks every 10 ms while it lives and
// keeps the longest gap between two ticks, and the largest resident size of the
// process seen at a tick. `each` runs at every tick, so a test can watch the window.

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <functional>
#include <unistd.h>

class Ticker
{
public:
    explicit Ticker(std::function<void()> each = nullptr) : each(std::move(each))
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] { tick(); });
        baseline = residentBytes();
        clock.start();
        timer.start();
    }

    // Including the gap still open since the last tick: a loop that never ticked
    // while blocked shows the whole time it was blocked.
    qint64 longestGap() const { return qMax(longest, clock.elapsed()); }
    int ticks() const { return count; }
    // How far the resident size rose above what it was at the start.
    qint64 residentGrowth() const { return qMax<qint64>(0, peak - baseline); }

    static qint64 residentBytes()
    {
        QFile statm("/proc/self/statm");
        if (!statm.open(QIODevice::ReadOnly))
            return 0;
        const QList<QByteArray> fields = statm.readAll().split(' ');
        return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
    }

private:
    void tick()
    {
        longest = qMax(longest, clock.restart());
        ++count;
        peak = qMax(peak, residentBytes());
        if (each)
            each();
    }

    std::function<void()> each;
    QTimer timer;
    QElapsedTimer clock;
    qint64 longest = 0;
    int count = 0;
    qint64 baseline = 0;
    qint64 peak = 0;
};

// The same ticks on a thread of their own that does nothing else: what the machine
// alone costs a waiting thread. On a machine busy with other work even an idle
// event loop misses its ticks for a while; a gap of the window's that this thread
// saw as well was the machine's, not the window's.
class ReferenceTicker
{
public:
    ReferenceTicker()
    {
        context.moveToThread(&thread);
        thread.start();
        QMetaObject::invokeMethod(
            &context, [this] { ticker = new Ticker; }, Qt::BlockingQueuedConnection);
    }
    ~ReferenceTicker()
    {
        QMetaObject::invokeMethod(
            &context, [this] { delete ticker; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
    ReferenceTicker(const ReferenceTicker &) = delete;
    ReferenceTicker &operator=(const ReferenceTicker &) = delete;

    qint64 longestGap()
    {
        qint64 gap = 0;
        QMetaObject::invokeMethod(
            &context, [this, &gap] { gap = ticker->longestGap(); }, Qt::BlockingQueuedConnection);
        return gap;
    }

private:
    QThread thread;
    QObject context;
    Ticker *ticker = nullptr;
};

#endif // LUMIVANE_TICKER_H
