#ifndef LUMIVANE_PROJECTFILE_H
#define LUMIVANE_PROJECTFILE_H

#include "stitching/model/panoramadocument.h"
#include "stitching/photostitcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

// A panorama kept as a project: its photos, their cameras, lenses and gains, how
// it is shown and where it is cropped, so that it can be drawn again, adjusted or
// cropped otherwise, without aligning its photos anew.
struct Project
{
    struct Photo
    {
        QString file; // absolute
        QSize size;   // as the photo is read, upright
        // Joined for a photo of the alignment; for one left out, why, as the stitch
        // found it (Unexplained where the file does not say).
        PhotoStitcher::Fate fate = PhotoStitcher::Fate::Joined;
    };

    QVector<Photo> photos; // in the list's order
    Alignment alignment;   // indices are positions in photos
    PanoramaProjection projection;
    QRect crop; // in the panorama's pixels; null: the whole panorama

    // The project of a stitch's or render's document; files and sizes name every
    // photo the document's positions refer to, fates say why the others are out.
    static Project of(const PanoramaDocument &document, const QStringList &files,
                      const QVector<QSize> &sizes, const QRect &crop,
                      const QVector<PhotoStitcher::Fate> &fates);
};

// The .lumivane file: plain JSON with a format name and a version, photos named by
// paths relative to the project's folder. A photo left out carries its reason
// ("leftOut"); files without one (saved before reasons were kept) still open, and
// a program that knows no reasons reads the rest as before, so the version stays. Reading checks
// everything before it gives anything back, and gives one reason when it refuses; writing goes
// through SafeFileWriter, so a failed save leaves the old file as it was.
class ProjectFile
{
    Q_DECLARE_TR_FUNCTIONS(ProjectFile)

public:
    static constexpr int kVersion = 1;
    // A project of a few thousand photos is far below this; anything larger is no project.
    static constexpr qint64 kMaxBytes = 16 * 1024 * 1024;

    static QString suffix() { return QStringLiteral("lumivane"); }
    static QString mimeType() { return QStringLiteral("application/x-lumivane-project"); }

    static QByteArray toJson(const Project &project, const QDir &folder);
    // False with the reason in *error (the file's name as given) when the bytes are
    // no project this program can open; project is then left as it was.
    static bool fromJson(const QByteArray &bytes, const QDir &folder, const QString &name,
                         Project &project, QString *error);

    static bool write(const Project &project, const QString &fileName, QString *error);
    static bool read(const QString &fileName, Project &project, QString *error);
};

#endif // LUMIVANE_PROJECTFILE_H
