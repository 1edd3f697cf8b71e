#ifndef LUMIVANE_SETTINGSACCESS_H
#define LUMIVANE_SETTINGSACCESS_H

#include <QString>

// Keeps the per-user settings store from ever holding up the window.
//
// QSettings takes a lock file beside the store for every write and waits for it
// without end: a lock that is a folder hangs the program for good, and a stale one
// that names a live process holds it up for the lock's staleness time (30 s). A
// store that is no regular file cannot be read, and a named pipe in its place would
// block the read for good. So the store is looked at before QSettings touches it,
// and its lock is taken here first, with a bounded wait.
class SettingsAccess
{
public:
    // How long a close may wait for the store's lock.
    static constexpr int lockWaitMs = 2000;
    // A lock whose owner cannot be told (unreadable content, another machine's)
    // counts as stale this long after it was last touched. A live owner keeps its
    // lock however old, since removing it needs the owner's file lock.
    static constexpr int staleAfterMs = 1000;

    // The store's file, as QSettings names it for the organisation and application.
    static QString storeFile();
    // The store is absent, or a regular file this user may read.
    static bool readable();
    // The lock's place holds something no lock file can be (a folder, say).
    static bool lockBlocked();
    // Waits at most lockWaitMs for the store's lock and lets it go again; true when
    // QSettings can take it at once now.
    static bool lockFree();
};

#endif // LUMIVANE_SETTINGSACCESS_H
