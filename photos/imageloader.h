#ifndef LUMIVANE_IMAGELOADER_H
#define LUMIVANE_IMAGELOADER_H

#include "photos/photoreader.h"

#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <QVector>

#include <map>
#include <memory>

// Reads photos for the image list on every core at once, each through PhotoReader,
// with the results in the order of the file names. Photos decode side by side only
// as far as their pixels fit into the memory rule together; a large one waits for
// room.
//
// load() returns when all are read, for programs without a window. start() reads in
// the background and hands each photo over in order as soon as it and all before it
// are done, on the thread that owns the loader, so that a window never waits.
class ImageLoader : public QObject
{
    Q_OBJECT

public:
    using Loaded = PhotoReader::Photo;

    static constexpr int thumbnailSide = PhotoReader::thumbnailSide;

    // memoryBudget: bytes a stitch may use; 0 means the memory the system has free.
    explicit ImageLoader(qint64 memoryBudget = 0, QObject *parent = nullptr);
    // Cancels a background load and waits for its decoders, which stop soon.
    ~ImageLoader() override;

    // Applies to loads started from now on.
    void setMemoryBudget(qint64 bytes);

    QVector<Loaded> load(const QStringList &fileNames) const;
    Loaded loadOne(const QString &fileName) const;

    // Queues files behind any still loading; photoLoaded() follows for each, then
    // finished() once all are handed over.
    void start(const QStringList &fileNames);
    // Drops what is not handed over yet; finished() follows at once.
    void cancel();
    bool isLoading() const { return run != nullptr; }
    // Photos handed over, and queued in all, since this load started.
    int handedOver() const { return delivered; }
    int queued() const;

signals:
    void photoLoaded(const ImageLoader::Loaded &photo);
    void progressChanged(int handedOver, int queued);
    void finished();

private:
    struct Run;

    std::shared_ptr<Run> newRun() const;
    void stop();
    void deliver(const std::shared_ptr<Run> &from, int ticket, const Loaded &photo);
    void handOverReady();

    qint64 memoryBudget;
    QThreadPool pool;
    std::shared_ptr<Run> run;
    std::map<int, Loaded> ready; // decoded, waiting for those before them
    int delivered = 0;
    bool handingOver = false;
};

#endif // LUMIVANE_IMAGELOADER_H
