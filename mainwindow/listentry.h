#ifndef LUMIVANE_LISTENTRY_H
#define LUMIVANE_LISTENTRY_H

#include <Qt>

// Data roles of an image-list entry: Qt::DecorationRole holds the thumbnail,
// Qt::UserRole the pointer to the full image, FilePathRole the file the photo was
// read from (the tooltip names it) and MetadataRole the PhotoMetadata read with it
// (the stitch's focal lengths; the first photo's goes into the saved panorama).
// The file is never read again: it may have changed or gone since.
//
// GroupRole says which panorama of a grouped list the photo belongs to: a number
// of 1 or more shared by the photos of one panorama (an identity, not the number
// the list shows), 0 for a photo in no panorama, and no value while the photo has
// not been grouped yet.
namespace ListEntry {

constexpr int FilePathRole = Qt::UserRole + 1;
constexpr int MetadataRole = Qt::UserRole + 2;
constexpr int GroupRole = Qt::UserRole + 8;

} // namespace ListEntry

#endif // LUMIVANE_LISTENTRY_H
