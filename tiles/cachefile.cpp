#include "tiles/cachefile.h"

#include <QDir>
#include <QRandomGenerator>

const QString CacheFile::lockSuffix = QStringLiteral(".lock");
const QString CacheFile::prefix = QStringLiteral("panorama-");

namespace {

QString randomStem()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString stem = CacheFile::prefix;
    for (int i = 0; i < 10; ++i)
        stem += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return stem;
}

} // namespace

// The lock comes first and the files after it, so that a clean-up running in
// another copy of the program never sees this stem's files without their lock.
CacheFile::CacheFile(const QString &folder) : folderPath(folder)
{
    if (!QDir().mkpath(folder))
        return;
    for (int attempt = 0; attempt < 16 && !lock; ++attempt) {
        const QString candidate = randomStem();
        const QDir dir(folder);
        if (!dir.entryList({candidate + QLatin1Char('*')}, QDir::Files | QDir::Hidden).isEmpty())
            continue;
        auto candidateLock = std::make_unique<QLockFile>(dir.filePath(candidate + lockSuffix));
        // Held for the panorama's whole life, however long it is shown.
        candidateLock->setStaleLockTime(0);
        if (!candidateLock->tryLock(0))
            continue;
        stem = candidate;
        lock = std::move(candidateLock);
    }
}

CacheFile::~CacheFile()
{
    if (!lock)
        return;
    removeFiles(folderPath, stem);
    lock->unlock();
}

QString CacheFile::filePath(const QString &suffix) const
{
    return QDir(folderPath).filePath(stem + suffix);
}

void CacheFile::removeFiles(const QString &folder, const QString &stem)
{
    QDir dir(folder);
    const QStringList names = dir.entryList({stem + QLatin1Char('.') + QLatin1Char('*')},
                                            QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names)
        if (!name.endsWith(lockSuffix))
            dir.remove(name);
}
