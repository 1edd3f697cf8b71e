#include "mainwindow/settingsaccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString lockFile()
{
    return SettingsAccess::storeFile() + QStringLiteral(".lock");
}

} // namespace

// Worked out as QSettings does for the native format on this platform, without
// making a QSettings: that reads the store at once, and would wait for good on a
// named pipe in its place.
QString SettingsAccess::storeFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' +
           QCoreApplication::organizationName() + '/' + QCoreApplication::applicationName() +
           QStringLiteral(".conf");
}

// A store that cannot even be looked at (a folder on its way this user may not enter)
// is as unreadable as one it may not open; only one that is not there at all is fine.
bool SettingsAccess::readable()
{
    const QByteArray path = QFile::encodeName(storeFile());
    struct stat status
    {
    };
    if (::stat(path.constData(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR;
    return S_ISREG(status.st_mode) &&
           ::faccessat(AT_FDCWD, path.constData(), R_OK, AT_EACCESS) == 0;
}

bool SettingsAccess::lockBlocked()
{
    const QFileInfo lock(lockFile());
    return lock.exists() && !lock.isFile();
}

bool SettingsAccess::lockFree()
{
    if (lockBlocked())
        return false;
    // On the first run the store's folder is not there yet: QSettings makes it as it
    // writes, and the lock needs it first.
    if (!QDir().mkpath(QFileInfo(lockFile()).path()))
        return false;
    QLockFile lock(lockFile());
    lock.setStaleLockTime(staleAfterMs);
    if (!lock.tryLock(lockWaitMs))
        return false;
    lock.unlock();
    return true;
}
