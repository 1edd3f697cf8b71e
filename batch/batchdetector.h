#ifndef LUMIVANE_BATCHDETECTOR_H
#define LUMIVANE_BATCHDETECTOR_H

#include "grouping/groupfinder.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

// Finds the panoramas among the photos of one folder without a window, for
// scripts: the groups go to standard output, one line per panorama with its photos'
// paths separated by tabs, then one line per photo in no panorama, and nothing
// else. With an output folder it also stitches every panorama found, as --stitch
// does, into a file named after the panorama's first photo; none is stitched while
// any of those files may not be written (see OutputGuard). Progress and reasons go
// to stderr; no panorama at all is a failure, with its reason.
class BatchDetector
{
    Q_DECLARE_TR_FUNCTIONS(BatchDetector)

public:
    struct Settings
    {
        QString folder;
        QString outputFolder; // empty: only print the groups
        QString surface = QStringLiteral("spherical");
        bool crop = true;
        int quality = 80;
        bool force = false;      // panoramas may replace files that exist
        qint64 memoryBudget = 0; // bytes each stitch may use; 0: what is free
    };

    explicit BatchDetector(Settings settings, FILE *out = stdout, FILE *log = stderr);

    // 0 when at least one panorama was found (and, when stitching, every one was
    // written); 1 with the reason on the log otherwise.
    int run();

    // The photos the list would take from the folder, not from its sub-folders, by
    // name.
    static QStringList photosIn(const QString &folder);
    // Where the panorama whose first photo is `photo` is written in `folder`.
    static QString outputFor(const QString &folder, const QString &photo);

private:
    void print(const GroupFinder::Result &result, const QStringList &photos) const;
    int stitchAll(const GroupFinder::Result &result, const QStringList &photos) const;
    bool outputsSafe(const GroupFinder::Result &result, const QStringList &photos) const;
    void say(const QString &line) const;

    Settings settings;
    FILE *out;
    FILE *log;
};

#endif // LUMIVANE_BATCHDETECTOR_H
