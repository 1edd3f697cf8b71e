#ifndef LUMIVANE_BATCHSTITCHER_H
#define LUMIVANE_BATCHSTITCHER_H

#include "photos/photometadata.h"
#include "stitching/photostitcher.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <optional>

// Stitches photos named on the command line without a window: the photos are read
// as the window reads them, stitched by the same job, cropped to the largest filled
// rectangle and written as Save As writes them, metadata included; the stitch can
// be kept as a project too. Or draws a saved project, with the window's renderer,
// without aligning its photos again. Progress goes to stderr; a failure ends in
// one line saying why and a non-zero exit code, with nothing written. No output
// replaces a photo or a file that exists unless allowed (see OutputGuard).
class BatchWriter;
class CommandLine;

class BatchStitcher
{
    Q_DECLARE_TR_FUNCTIONS(BatchStitcher)

public:
    struct Settings
    {
        QStringList photos;
        QString output;
        QString surface = QStringLiteral("spherical");
        bool crop = true;
        int quality = 80;
        QString saveProject; // with a stitch: where to keep it as a project
        QString project;     // a project to draw instead of a stitch
        bool surfaceGiven = false;
        std::optional<double> yaw, pitch, roll; // degrees, replacing the project's
        bool force = false;                     // output files that exist may be replaced
        qint64 memoryBudget = 0;                // bytes the stitch may use; 0: what is free
    };

    // Runs the whole console side of the program: application object (no GUI),
    // catalogue, command line, and the stitch when one is asked for.
    static int main(int argc, char **argv);

    explicit BatchStitcher(Settings settings, FILE *log = stderr);

    // 0 once the panorama is written; 1 with the reason on the log otherwise.
    int run();

private:
    static Settings settingsFrom(const CommandLine &commandLine);
    bool outputWritable(const QString &file) const;
    enum class Output
    {
        Panorama,
        Project
    };
    QString refusalFor(Output output) const;
    QStringList filesRead() const;
    int stitchPhotos();
    int drawProject();
    bool saveProject(const PhotoStitcher::Result &result, const QVector<QImage> &images,
                     const QRect &crop);
    // The panorama takes the camera, lens and date of its first photo, as read with it.
    int write(const BatchWriter &writer, const QRect &crop, const PhotoMetadata &firstPhoto,
              int joined, int photos);
    bool readPhotos(QVector<QImage> &images, QVector<PhotoMetadata> &metadata);
    void reportCopies(const QVector<QImage> &images) const;
    bool stitch(const QVector<QImage> &images, const QVector<PhotoMetadata> &metadata,
                PhotoStitcher::Result &result);
    void reportLeftOut(const PhotoStitcher::Result &result) const;
    QRect cropOf(const PhotoStitcher::Result &result) const;
    void progress(const StitchProgress::Report &report);
    int fail(const QString &reason) const;
    void say(const QString &line) const;

    Settings settings;
    QStringList inputs; // the photos read, and the project they come from
    FILE *log;
    StitchProgress::Report shown{StitchProgress::Stage::Preparing, -1};
};

#endif // LUMIVANE_BATCHSTITCHER_H
