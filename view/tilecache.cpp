/*
 * Moves tile reading off the GUI thread. request() replaces the queue and wakes the reader, which
 * reads one tile without holding the lock and posts it back to arrived(), where it enters the
 * cache and is announced. The lock guards only the queue, the count and the stop flag; the image
 * containers belong to the GUI thread.
 */
#include "view/tilecache.h"

#include "tiles/tiledimage.h"
#include "tiles/tiledimagereader.h"

// Level, row and column get separate bit ranges, so keys do not collide before the final hash
// while row and column stay below 2^24.
uint qHash(const TileCache::Key &key, uint seed)
{
    return ::qHash((quint64(quint32(key.level)) << 48) ^ (quint64(quint32(key.row)) << 24) ^
                       quint64(quint32(key.column)),
                   seed);
}

TileCache::TileCache(std::shared_ptr<const TiledImage> image, qint64 budgetBytes, QObject *parent)
    : QObject(parent), tiled(std::move(image))
{
    // Costs are in KiB to fit QCache's int: 256 MiB becomes 262144.
    cache.setMaxCost(int(qBound<qint64>(1, budgetBytes / 1024, INT_MAX)));
    const int top = tiled->levelCount() - 1;
    const QSize size = tiled->levelSize(top);
    const int tile = tiled->tileSize();
    TiledImageReader coarse(tiled);
    for (int row = 0; row * tile < size.height(); ++row)
        for (int column = 0; column * tile < size.width(); ++column)
            coarsest.insert(Key{top, column, row}, coarse.readTile(top, column, row));
    // Started last, when all the state the thread uses is ready.
    reader = std::thread([this] { readTiles(); });
}

TileCache::~TileCache()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
        queue.clear();
    }
    // The join waits for a read in progress, so the thread has ended before the members it uses
    // are destroyed.
    wake.notify_all();
    reader.join();
}

const QImage *TileCache::tile(const Key &key) const
{
    const auto kept = coarsest.constFind(key);
    if (kept != coarsest.constEnd())
        return kept->isNull() ? nullptr : &*kept;
    // The cache keeps ownership, and a later insert may evict the tile, so the pointer must not be
    // held across arrivals.
    return cache.object(key);
}

void TileCache::request(const QVector<Key> &wanted)
{
    {
        std::lock_guard<std::mutex> guard(lock);
        queue.clear();
        for (const Key &key : wanted)
            if (!coarsest.contains(key) && !cache.contains(key) && !unreadable.contains(key))
                queue.push_back(key);
    }
    wake.notify_all();
}

int TileCache::pending() const
{
    std::lock_guard<std::mutex> guard(lock);
    return int(queue.size()) + reading;
}

// The reader thread: one tile at a time, the most wanted first; each goes to the
// GUI thread, which alone touches the cache.
void TileCache::readTiles()
{
    TiledImageReader fileReader(tiled);
    for (;;) {
        Key key;
        {
            std::unique_lock<std::mutex> guard(lock);
            wake.wait(guard, [this] { return stopping || !queue.empty(); });
            if (stopping)
                return;
            key = queue.front();
            queue.pop_front();
            // Counted under the same lock as the pop, so pending() never misses a tile between
            // queue and arrival.
            ++reading;
        }
        const QImage read = fileReader.readTile(key.level, key.column, key.row);
        QMetaObject::invokeMethod(
            this, [this, key, read] { arrived(key, read); }, Qt::QueuedConnection);
    }
}

void TileCache::arrived(const Key &key, const QImage &read)
{
    {
        std::lock_guard<std::mutex> guard(lock);
        --reading;
    }
    // An unreadable tile stays out: the coarser levels stand in for it.
    if (read.isNull()) {
        unreadable.insert(key);
        return;
    }
    // At least 1, so that a tile under 1 KiB still counts against the budget.
    const int cost = qMax(1, int(read.sizeInBytes() / 1024));
    cache.insert(key, new QImage(read), cost);
    emit tileArrived();
}
