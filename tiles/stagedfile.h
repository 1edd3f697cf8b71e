#ifndef LUMIVANE_STAGEDFILE_H
#define LUMIVANE_STAGEDFILE_H

#include <QString>
#include <QTemporaryDir>

#include <memory>

// Where an encoder that writes to a path of its own writes a file, so that a
// failure never leaves a partial file in place of the old one: a temporary
// folder beside the target, on the same file system. commit() puts the finished
// file, and the folder of the same name that a Deep Zoom export has beside it,
// in place of the old ones; a staged file not committed goes with the object.
// A large panorama is never in memory whole, so this is SafeFileWriter's rule
// for files written piece by piece.
class StagedFile
{
public:
    explicit StagedFile(const QString &target);
    bool isValid() const { return folder && folder->isValid(); }
    // The encoder's path: the target's file name in the temporary folder.
    QString path() const;
    // The file written, synced to the disk, replaces the target; with it, when
    // there is one, the folder next to it named companionFolder (a Deep Zoom
    // export's tiles), which replaces the one beside the target.
    bool commit(const QString &companionFolder = QString());

private:
    QString target;
    std::unique_ptr<QTemporaryDir> folder;
};

#endif // LUMIVANE_STAGEDFILE_H
