#ifndef LUMIVANE_DUPLICATEPHOTOS_H
#define LUMIVANE_DUPLICATEPHOTOS_H

#include <QImage>
#include <QVector>

// Finds the photos given more than once: the same pixels, however they came (one
// file twice, a copy of it under another name, the picture saved again without
// loss). A copy adds nothing to a panorama, and registration takes it for a pair
// that overlaps completely, which the geometric check refuses as the same view:
// one photo given fifty times ran for nearly two minutes and then said that there
// were not enough key points. Copies are noticed before any of that and left out.
//
// A photo's fingerprint is its size, format and a hash of some of its rows; photos
// whose fingerprints agree are compared pixel for pixel, so that no two different
// photos are ever taken for one.
class DuplicatePhotos
{
public:
    // For each photo, the position of the first earlier photo with the same pixels
    // and colour space, or -1. Null entries are no copies.
    static QVector<int> originals(const QVector<const QImage *> &photos);

private:
    static quint64 fingerprint(const QImage &image);
};

#endif // LUMIVANE_DUPLICATEPHOTOS_H
