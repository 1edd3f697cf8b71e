/*
 * Loads a project, then its photos, and builds the document that open has the stitcher draw. The
 * first failure sets error and returns at once; project and some metadata may be filled by then,
 * so ok() must be asked first.
 */
#include "project/projectopener.h"

#include "photos/imageloader.h"

#include <QStringList>

ProjectOpener::Opened ProjectOpener::read(const QString &fileName, qint64 memoryBudget)
{
    Opened opened;
    if (!ProjectFile::read(fileName, opened.project, &opened.error))
        return opened;
    QStringList files;
    for (const Project::Photo &photo : opened.project.photos)
        files << photo.file;
    const QVector<ImageLoader::Loaded> loaded = ImageLoader(memoryBudget).load(files);
    QVector<QImage> photos;
    for (int i = 0; i < loaded.size(); ++i) {
        // A photo that changed size since the project was saved is another photo.
        if (loaded[i].image.isNull() || loaded[i].image.size() != opened.project.photos[i].size) {
            opened.error =
                QCoreApplication::translate("MainWindow", "Cannot read file %1.").arg(files[i]);
            return opened;
        }
        photos << loaded[i].image;
        opened.metadata << loaded[i].metadata;
    }
    opened.photos = photos;
    // These point into opened.photos, whose storage leaves with the returned Opened, and not into
    // the local list.
    QVector<const QImage *> pointers;
    for (const QImage &photo : opened.photos)
        pointers << &photo;
    opened.document =
        PhotoStitcher::document(opened.project.alignment, pointers, opened.project.projection);
    return opened;
}

ProjectOpener::Opened ProjectOpener::open(const QString &fileName, PhotoStitcher &stitcher,
                                          PhotoStitcher::Result &result)
{
    // ok() speaks for the file and its photos only; when it is false, result stays untouched.
    Opened opened = read(fileName);
    if (opened.ok())
        result = stitcher.render(opened.document);
    return opened;
}
