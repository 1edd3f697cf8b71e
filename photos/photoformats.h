#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The picture formats the image list takes, by content format name as the toolkit's
// readers report it, and the file name extensions that go with each: what the
// Add Images dialog offers. Only formats that the decoder policy allows and whose
// reader is installed on this machine are offered.
class PhotoFormats
{
public:
    // Lower-case extensions without the dot of every listed format whose reader is
    // installed, the classic ones first.
    static QStringList extensions();
    // The Add Images filter: "*.jpg *.jpeg *.bmp *.png *.tif *.tiff", then the
    // other extensions, one filter, no description.
    static QString openFilter();
    // The photos of a folder the list would take, not those of its sub-folders, by
    // name: a camera names its files in the order it takes them, which stands in
    // for the time where the photos do not say it.
    static QStringList photosInFolder(const QString &folder);
};
