/*
 * Steps through the panoramas of one run and picks an unused file name for each. start() resets
 * the whole run, advance() moves on, and wrote() adds to the names that fileFor() avoids from then
 * on. Nothing here stitches or saves a picture.
 */
#include "mainwindow/stitchallqueue.h"

#include <QDir>
#include <QFileInfo>

void StitchAllQueue::start(const QVector<QVector<int>> &rows, const Target &target)
{
    panoramas = rows;
    chosen = target;
    next = 0;
    active = !rows.isEmpty();
    writtenFiles.clear();
    failureReasons.clear();
    stitched = Stitched();
}

bool StitchAllQueue::advance()
{
    // Cleared even when no panorama follows, so the queue lets go of the last picture too.
    stitched = Stitched();
    if (next + 1 >= count())
        return false;
    ++next;
    return true;
}

QString StitchAllQueue::fileFor(const QString &photo) const
{
    const QString base = QFileInfo(photo).completeBaseName() + QStringLiteral("-panorama");
    const QSet<QString> taken(writtenFiles.begin(), writtenFiles.end());
    return unusedName(chosen.folder, base, chosen.extension, taken);
}

QString StitchAllQueue::unusedName(const QString &folder, const QString &base,
                                   const QString &extension, const QSet<QString> &taken)
{
    const QDir dir(folder);
    for (int number = 1;; ++number) {
        const QString name = number == 1 ? base : base + QLatin1Char('-') + QString::number(number);
        const QString file = dir.absoluteFilePath(name + QLatin1Char('.') + extension);
        // Paths are compared as text, so `taken` must hold them in the absolute form built here.
        if (!taken.contains(file) && !QFileInfo::exists(file))
            return file;
    }
}

void StitchAllQueue::wrote(const QString &file)
{
    writtenFiles << file;
}

void StitchAllQueue::failed(const QString &reason)
{
    failureReasons << reason;
}
