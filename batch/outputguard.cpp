#include "batch/outputguard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// The folder resolved through its links, then the name as given: two names of one
// file that is not there yet compare equal as far as the folder can tell.
QString placeOf(const QString &file)
{
    const QFileInfo info(file);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
}

} // namespace

void OutputGuard::protect(const QString &file, Role role)
{
    entries << entryFor(file, role);
}

OutputGuard::Entry OutputGuard::entryFor(const QString &file, Role role)
{
    Entry entry;
    entry.path = placeOf(file);
    entry.role = role;
    struct stat status
    {
    };
    // stat(), not lstat(): a link to a protected file is that file.
    if (::stat(QFile::encodeName(file).constData(), &status) == 0) {
        entry.exists = true;
        entry.device = status.st_dev;
        entry.inode = status.st_ino;
    }
    return entry;
}

QString OutputGuard::refusal(const QString &output) const
{
    const Entry target = entryFor(output, Role::Output);
    for (const Entry &entry : entries) {
        const bool sameFile = target.exists && entry.exists && target.device == entry.device &&
                              target.inode == entry.inode;
        if (sameFile || target.path == entry.path)
            return reason(entry.role, output);
    }
    struct stat status
    {
    };
    // lstat(): the name itself, not what a link names.
    if (::lstat(QFile::encodeName(output).constData(), &status) != 0)
        return QString();
    if (S_ISLNK(status.st_mode))
        return tr("Will not write to %1: it is a symbolic link.").arg(output);
    if (S_ISDIR(status.st_mode))
        return tr("Will not write to %1: it is a folder.").arg(output);
    if (!S_ISREG(status.st_mode))
        return tr("Will not write to %1: it is not a plain file.").arg(output);
    if (!force)
        return tr("Will not write over %1: it exists already (--force replaces it).").arg(output);
    return QString();
}

QString OutputGuard::reason(Role role, const QString &output)
{
    switch (role) {
    case Role::Photo:
        return tr("Will not write over %1: it is one of the panorama's photos.").arg(output);
    case Role::Project:
        return tr("Will not write over %1: it is the project the panorama is drawn from.")
            .arg(output);
    case Role::Panorama:
        return tr("Will not write over %1: the panorama is written there.").arg(output);
    case Role::Output:
        break;
    }
    return tr("Will not write over %1: another panorama is written there.").arg(output);
}
