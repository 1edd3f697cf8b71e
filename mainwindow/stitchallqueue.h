#ifndef LUMIVANE_STITCHALLQUEUE_H
#define LUMIVANE_STITCHALLQUEUE_H

#include "photos/photometadata.h"

#include <QImage>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

// The panoramas that Stitch All stitches one after another: the list rows of each,
// where and how each is written, and what became of those done. Every panorama is
// written beside the others, named after its first photo ("IMG_0042-panorama.jpg");
// a name already taken, by a file in the folder or by an earlier panorama of the
// run, gets a number ("IMG_0042-panorama-2.jpg"), so nothing is ever overwritten.
class StitchAllQueue
{
public:
    struct Target
    {
        QString folder;
        QString extension; // "jpg", "png", "tif" or "bmp"
        int quality = 80;  // for JPEG
        bool crop = true;  // to the largest filled rectangle, where there is one
    };

    // What the worker made of the current panorama.
    struct Stitched
    {
        QImage panorama; // null when the stitch failed or was cancelled
        QRect crop;      // the largest filled rectangle
        bool cropFilled = false;
        QString firstPhoto;          // the file of the first photo in the panorama
        PhotoMetadata firstMetadata; // and its camera, as read when it was loaded
    };

    void start(const QVector<QVector<int>> &panoramas, const Target &target);
    void end() { active = false; }
    bool isActive() const { return active; }

    int current() const { return next; } // from 0
    int count() const { return int(panoramas.size()); }
    const QVector<int> &currentRows() const { return panoramas.at(next); }
    // On to the next panorama; false when the one done was the last.
    bool advance();

    const Target &target() const { return chosen; }
    // Where the panorama whose first photo is `photo` is to be written.
    QString fileFor(const QString &photo) const;
    // `base`.`extension` in the folder, or `base`-2.`extension` and on, the first
    // that neither exists nor is among `taken`.
    static QString unusedName(const QString &folder, const QString &base, const QString &extension,
                              const QSet<QString> &taken);

    void wrote(const QString &file);
    void failed(const QString &reason);
    const QStringList &written() const { return writtenFiles; }
    const QStringList &failures() const { return failureReasons; }

    // Written by the worker, read once the stitch has finished.
    Stitched stitched;

private:
    QVector<QVector<int>> panoramas;
    Target chosen;
    int next = 0;
    bool active = false;
    QStringList writtenFiles;
    QStringList failureReasons;
};

#endif // LUMIVANE_STITCHALLQUEUE_H
