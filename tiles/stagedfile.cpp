/*
 * Gives an encoder a path in a temporary folder beside the target, then moves the result into
 * place by renaming. Committing syncs the file, swaps the companion folder if there is one, and
 * renames the file last, so a new file never appears before its tiles.
 */
#include "tiles/stagedfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Every byte on the disk before the file takes the old one's name.
bool syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    // close() comes first in the condition so that the descriptor is released even when fsync
    // failed.
    return ::close(fd) == 0 && synced;
}

bool renamePath(const QString &from, const QString &to)
{
    // rename() replaces an existing file in one step, where QFile::rename would refuse.
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

StagedFile::StagedFile(const QString &target) : target(QFileInfo(target).absoluteFilePath())
{
    const QFileInfo info(this->target);
    if (!info.dir().exists())
        return;
    folder = std::make_unique<QTemporaryDir>(
        info.dir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".XXXXXX")));
}

QString StagedFile::path() const
{
    return isValid() ? QDir(folder->path()).filePath(QFileInfo(target).fileName()) : QString();
}

bool StagedFile::commit(const QString &companionFolder)
{
    if (!isValid() || !QFileInfo(path()).isFile() || !syncFile(path()))
        return false;
    if (!companionFolder.isEmpty()) {
        // The old tiles move into the temporary folder, which takes them away.
        const QString staged = QDir(folder->path()).filePath(companionFolder);
        const QString placed = QFileInfo(target).dir().filePath(companionFolder);
        const QString old = QDir(folder->path()).filePath(QStringLiteral("previous"));
        const bool hadOld = QFileInfo::exists(placed);
        // rename() cannot replace a folder that has files in it, so the old one moves out first
        // and is put back if the new one cannot be placed.
        if (hadOld && !renamePath(placed, old))
            return false;
        if (!renamePath(staged, placed)) {
            if (hadOld)
                renamePath(old, placed);
            return false;
        }
    }
    return renamePath(path(), target);
}
