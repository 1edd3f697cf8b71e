#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>

// Reads photos for the image list: decoded upright, checked against what a stitch
// can take, with the list's thumbnail. Several photos are decoded on every core at
// once; the results keep the order of the file names.
class ImageLoader
{
public:
    struct Loaded
    {
        QString fileName;
        QImage image;     // null when the file cannot be used
        QImage thumbnail; // at most thumbnailSide on either side
    };

    static constexpr int thumbnailSide = 256;

    // memoryBudget: bytes a stitch may use; 0 means the memory the system has free.
    explicit ImageLoader(qint64 memoryBudget = 0);

    QVector<Loaded> load(const QStringList &fileNames) const;
    Loaded loadOne(const QString &fileName) const;

private:
    qint64 budget() const;
    bool decodesAlongsideOthers(const QString &fileName, qint64 budget, int decoders) const;

    qint64 memoryBudget;
};
