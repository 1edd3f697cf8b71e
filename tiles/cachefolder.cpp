#include "tiles/cachefolder.h"

#include "tiles/cachefile.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>
#include <QStandardPaths>
#include <QStorageInfo>

namespace CacheFolder {

QString path()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
           QStringLiteral("/panoramas");
}

namespace {

QString stemOf(const QString &name)
{
    return name.left(name.indexOf(QLatin1Char('.')));
}

} // namespace

int removeLeftovers(const QString &folder)
{
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({CacheFile::prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
    QSet<QString> stems;
    for (const QString &name : names)
        stems.insert(stemOf(name));

    int removed = 0;
    for (const QString &stem : qAsConst(stems)) {
        // A lock whose process is gone counts as stale and is taken over; a file
        // without any lock has lost its owner in the middle of being removed.
        QLockFile lock(dir.filePath(stem + CacheFile::lockSuffix));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;
        CacheFile::removeFiles(folder, stem);
        lock.unlock();
        ++removed;
    }
    return removed;
}

qint64 freeBytes(const QString &folder)
{
    // The cache folder is made on first use; its nearest existing parent tells.
    QString existing = QDir::cleanPath(QDir(folder).absolutePath());
    while (!QFileInfo::exists(existing) && QFileInfo(existing).path() != existing)
        existing = QFileInfo(existing).path();
    const QStorageInfo storage(existing);
    return storage.isValid() ? storage.bytesAvailable() : -1;
}

} // namespace CacheFolder
