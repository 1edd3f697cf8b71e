#ifndef LUMIVANE_PROJECTOPENER_H
#define LUMIVANE_PROJECTOPENER_H

#include "photos/photometadata.h"
#include "project/projectfile.h"
#include "stitching/photostitcher.h"

#include <QImage>
#include <QString>
#include <QVector>

// Opens a project the way the window and the batch mode both do: reads the file,
// reads every photo as the image list would (the same reader and decoder policy),
// checks that each is there and of the size the project recorded, and makes the
// document to draw; then draws it without aligning anew. Any failure gives one
// reason and nothing half opened.
class ProjectOpener
{
public:
    struct Opened
    {
        QString error; // empty when opened
        Project project;
        QVector<QImage> photos;          // as read, one per project photo, in its order
        QVector<PhotoMetadata> metadata; // read with them
        PanoramaDocument document;

        bool ok() const { return error.isEmpty(); }
    };

    // memoryBudget: bytes the photos may take while they are read (0: what is free).
    static Opened read(const QString &fileName, qint64 memoryBudget = 0);
    // read(), then the panorama drawn by the stitcher (its budget, cancel flag and
    // stage handler apply); a failed drawing leaves result's outcome saying why.
    static Opened open(const QString &fileName, PhotoStitcher &stitcher,
                       PhotoStitcher::Result &result);
};

#endif // LUMIVANE_PROJECTOPENER_H
