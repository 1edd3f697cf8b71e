#ifndef LUMIVANE_CACHEFILE_H
#define LUMIVANE_CACHEFILE_H

#include <QLockFile>
#include <QString>

#include <memory>

// One panorama's files in the cache folder, named after a stem of their own
// ("panorama-k3Xz9Q.tif", "panorama-k3Xz9Q.level1.tif"), with a lock file beside
// them that names this process. They go when the object goes: when the panorama
// is closed or the program ends. A crash leaves the lock file of a process that no
// longer runs, by which the next start finds them (CacheFolder::removeLeftovers).
class CacheFile
{
public:
    // Takes a new stem in the folder, making the folder when needed; isValid() says
    // whether that worked.
    explicit CacheFile(const QString &folder);
    ~CacheFile();
    CacheFile(const CacheFile &) = delete;
    CacheFile &operator=(const CacheFile &) = delete;

    bool isValid() const { return lock != nullptr; }
    QString folder() const { return folderPath; }
    // The panorama's file.
    QString path() const { return filePath(QStringLiteral(".tif")); }
    // A file that goes with it; suffix includes the dot.
    QString filePath(const QString &suffix) const;

    // The stem's files and lock, removed; for the folder's clean-up too.
    static void removeFiles(const QString &folder, const QString &stem);
    static const QString lockSuffix;
    static const QString prefix;

private:
    QString folderPath;
    QString stem;
    std::unique_ptr<QLockFile> lock;
};

#endif // LUMIVANE_CACHEFILE_H
