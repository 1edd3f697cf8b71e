#ifndef LUMIVANE_TILECACHE_H
#define LUMIVANE_TILECACHE_H

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QVector>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

class TiledImage;

// The decoded tiles of a tiled image that the viewer paints from: a bounded cache,
// filled by a reader thread in the order the viewer last asked for. The coarsest
// level is read whole at once and always kept, so that every part of the image has
// something to show while its finer tiles are read.
class TileCache : public QObject
{
    Q_OBJECT

public:
    struct Key
    {
        int level = 0, column = 0, row = 0;
        bool operator==(const Key &other) const
        {
            return level == other.level && column == other.column && row == other.row;
        }
    };

    // budgetBytes bounds the decoded tiles kept, besides the coarsest level.
    TileCache(std::shared_ptr<const TiledImage> image, qint64 budgetBytes,
              QObject *parent = nullptr);
    ~TileCache() override;

    const TiledImage &image() const { return *tiled; }
    // The tile when it is in, else null; asking does not read it.
    const QImage *tile(const Key &key) const;
    // The tiles wanted now, most wanted first: they replace what was asked for
    // before and is not read yet. Tiles already in are skipped.
    void request(const QVector<Key> &wanted);
    // Tiles asked for and not in yet.
    int pending() const;
    qint64 cachedBytes() const { return qint64(cache.totalCost()) * 1024; }

signals:
    // A tile came in: a repaint shows it.
    void tileArrived();

private:
    void readTiles();
    void arrived(const Key &key, const QImage &tile);

    std::shared_ptr<const TiledImage> tiled;
    QHash<Key, QImage> coarsest;
    QCache<Key, QImage> cache; // cost in KiB
    QSet<Key> unreadable;      // not asked for again

    mutable std::mutex lock;
    std::condition_variable wake;
    std::deque<Key> queue; // under lock
    int reading = 0;       // under lock: tiles taken by the reader, not yet arrived
    bool stopping = false; // under lock
    std::thread reader;
};

uint qHash(const TileCache::Key &key, uint seed = 0);

#endif // LUMIVANE_TILECACHE_H
