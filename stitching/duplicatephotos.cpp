#include "stitching/duplicatephotos.h"

#include <QColorSpace>
#include <QHash>
#include <QMultiHash>

#include <algorithm>

namespace {

// Rows hashed per photo: enough that two different photos of one size practically
// never agree on all of them, few enough that a list of large photos costs
// milliseconds. Agreement is only ever confirmed by the whole picture.
constexpr int kSampledRows = 64;

} // namespace

quint64 DuplicatePhotos::fingerprint(const QImage &image)
{
    // Only the pixels of a row: the padding at its end may hold anything.
    const int rowBytes = int((qint64(image.width()) * image.depth() + 7) / 8);
    const int rows = std::min(kSampledRows, image.height());
    quint64 hash =
        qHash(qint64(image.width()) << 32 | qint64(image.height()), uint(image.format()));
    for (int k = 0; k < rows; ++k) {
        const int y = int(qint64(k) * image.height() / rows);
        hash = hash * 1000003u ^ qHashBits(image.constScanLine(y), size_t(rowBytes), uint(hash));
    }
    return hash;
}

QVector<int> DuplicatePhotos::originals(const QVector<const QImage *> &photos)
{
    QVector<int> original(photos.size(), -1);
    QMultiHash<quint64, int> seen;
    for (int i = 0; i < photos.size(); ++i) {
        const QImage *photo = photos[i];
        if (!photo || photo->isNull())
            continue;
        const quint64 key = fingerprint(*photo);
        // The earliest of the photos seen with this fingerprint that it equals.
        int first = -1;
        for (auto it = seen.constFind(key); it != seen.constEnd() && it.key() == key; ++it) {
            const QImage &other = *photos[it.value()];
            if ((first < 0 || it.value() < first) && other == *photo &&
                other.colorSpace() == photo->colorSpace())
                first = it.value();
        }
        if (first >= 0)
            original[i] = first;
        else
            seen.insert(key, i);
    }
    return original;
}
