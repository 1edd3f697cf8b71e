#ifndef LUMIVANE_REALSETS_H
#define LUMIVANE_REALSETS_H

// The shared real photo sets, read upright as the image list holds them, for
// tests that hand photos to the photo stitcher.

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QVector>

#include <memory>
#include <vector>

struct RealSet
{
    std::vector<std::unique_ptr<QImage>> owned;
    QVector<const QImage *> pointers;

    void add(QImage image)
    {
        owned.push_back(std::make_unique<QImage>(std::move(image)));
        pointers << owned.back().get();
    }

    static RealSet load(const QString &set)
    {
        const QDir dir(QStringLiteral(LUMIVANE_DATA_DIR "/real/") + set);
        RealSet photos;
        for (const QString &name :
             dir.entryList({"*.jpg", "*.JPG", "*.png"}, QDir::Files, QDir::Name)) {
            QImageReader reader(dir.filePath(name));
            reader.setAutoTransform(true);
            photos.add(reader.read());
        }
        return photos;
    }
};

#endif // LUMIVANE_REALSETS_H
