#include "photos/imageloader.h"

#include "photos/decodebudget.h"
#include "stitching/stitchjob.h"

#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

// One load: the files queued so far share its tickets and its decode budget.
struct ImageLoader::Run
{
    explicit Run(std::function<qint64()> limit) : limit(limit), budget(std::move(limit)) {}

    Loaded process(int ticket, const QString &fileName);

    std::function<qint64()> limit;
    DecodeBudget budget;
    std::atomic_bool cancelled{false};
    int queued = 0; // only the loader's own thread counts
};

// On a decoder thread. Every ticket passes the budget once, whatever happens to it.
ImageLoader::Loaded ImageLoader::Run::process(int ticket, const QString &fileName)
{
    Loaded refused;
    refused.fileName = fileName;
    PhotoReader reader(fileName);
    const qint64 photoLimit = limit();
    if (cancelled || !reader.inspect(photoLimit)) {
        budget.pass(ticket);
        return refused;
    }
    const qint64 bytes = reader.pixelBytes();
    if (budget.acquire(ticket, bytes) != DecodeBudget::Grant::Granted)
        return refused;
    Loaded photo = reader.decode(photoLimit, &cancelled);
    budget.release(bytes);
    return photo;
}

namespace {

// Decoding in the background yields to the thread that runs the window: a decoder
// that waits a moment longer costs little, a window that does is frozen. On Linux
// the nice value belongs to each thread.
void yieldToTheWindow()
{
    static thread_local bool lowered = false;
    if (lowered)
        return;
    lowered = true;
    const auto thread = id_t(::syscall(SYS_gettid));
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, thread);
    if (errno == 0)
        ::setpriority(PRIO_PROCESS, thread, qMin(nice + 10, 19));
}

} // namespace

ImageLoader::ImageLoader(qint64 memoryBudget, QObject *parent)
    : QObject(parent), memoryBudget(memoryBudget)
{
    // Under the name the signals use, so that queued connections and spies take it.
    qRegisterMetaType<ImageLoader::Loaded>("ImageLoader::Loaded");
}

ImageLoader::~ImageLoader()
{
    // No signals from here: the receiver may be half destroyed already.
    stop();
    pool.waitForDone();
}

void ImageLoader::setMemoryBudget(qint64 bytes)
{
    memoryBudget = bytes;
}

std::shared_ptr<ImageLoader::Run> ImageLoader::newRun() const
{
    const qint64 budget = memoryBudget;
    return std::make_shared<Run>([budget] {
        return DecoderPolicy::photoLimit(budget > 0 ? budget : StitchJob::availableMemory());
    });
}

QVector<ImageLoader::Loaded> ImageLoader::load(const QStringList &fileNames) const
{
    QVector<Loaded> results(fileNames.size());
    Loaded *out = results.data(); // detached here, once, before any worker writes
    const std::shared_ptr<Run> batch = newRun();
    QThreadPool workers;
    for (int i = 0; i < fileNames.size(); ++i) {
        workers.start([batch, out, i, name = fileNames[i]] { out[i] = batch->process(i, name); });
    }
    workers.waitForDone();
    return results;
}

ImageLoader::Loaded ImageLoader::loadOne(const QString &fileName) const
{
    return newRun()->process(0, fileName);
}

void ImageLoader::start(const QStringList &fileNames)
{
    if (fileNames.isEmpty())
        return;
    if (!run) {
        run = newRun();
        delivered = 0;
    }
    for (const QString &name : fileNames) {
        const int ticket = run->queued++;
        pool.start([this, from = run, ticket, name] {
            yieldToTheWindow();
            Loaded photo = from->process(ticket, name);
            QMetaObject::invokeMethod(
                this, [this, from, ticket, photo] { deliver(from, ticket, photo); },
                Qt::QueuedConnection);
        });
    }
    emit progressChanged(delivered, run->queued);
}

void ImageLoader::cancel()
{
    if (!run)
        return;
    stop();
    emit finished();
}

void ImageLoader::stop()
{
    if (!run)
        return;
    // Decoders not started yet never start; running ones meet the end of their data.
    pool.clear();
    run->cancelled = true;
    run->budget.cancel();
    run.reset();
    ready.clear();
}

int ImageLoader::queued() const
{
    return run ? run->queued : delivered;
}

void ImageLoader::deliver(const std::shared_ptr<Run> &from, int ticket, const Loaded &photo)
{
    if (from != run)
        return; // from a cancelled load
    ready.emplace(ticket, photo);
    handOverReady();
}

// A receiver may open a dialog and so run the event loop, which brings more photos
// here while the one before is still being handed over: those only queue up.
void ImageLoader::handOverReady()
{
    if (handingOver)
        return;
    handingOver = true;
    while (run) {
        const auto next = ready.find(delivered);
        if (next == ready.end())
            break;
        const Loaded photo = next->second;
        ready.erase(next);
        ++delivered;
        emit photoLoaded(photo);
        if (run)
            emit progressChanged(delivered, run->queued);
    }
    handingOver = false;
    if (run && delivered == run->queued) {
        run.reset();
        emit finished();
    }
}
