#ifndef LUMIVANE_CACHEFOLDER_H
#define LUMIVANE_CACHEFOLDER_H

#include <QString>

// The folder in the user's cache where large panoramas are kept as tiled files
// while the program works on them.
namespace CacheFolder {

// The "panoramas" folder in the application's cache location.
QString path();

// Removes the files of panoramas whose program ended without removing them (a
// crash, a kill): those whose lock names a process that no longer runs, and files
// left without a lock. Files another running copy holds stay. Returns how many
// panoramas went.
int removeLeftovers(const QString &folder = path());

// Free bytes on the folder's file system (the folder itself may not exist yet);
// -1 when it cannot be told.
qint64 freeBytes(const QString &folder = path());

} // namespace CacheFolder

#endif // LUMIVANE_CACHEFOLDER_H
