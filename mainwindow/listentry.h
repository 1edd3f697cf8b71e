#ifndef LUMIVANE_LISTENTRY_H
#define LUMIVANE_LISTENTRY_H

#include <Qt>

// Data roles of an image-list entry: Qt::DecorationRole holds the thumbnail,
// Qt::UserRole the pointer to the full image, and FilePathRole the file the photo
// was read from (its metadata goes into the saved panorama; the tooltip names it).
//
// GroupRole says which panorama of a grouped list the photo belongs to: a number
// of 1 or more shared by the photos of one panorama (an identity, not the number
// the list shows), 0 for a photo in no panorama, and no value while the photo has
// not been grouped yet.
namespace ListEntry {

constexpr int FilePathRole = Qt::UserRole + 1;
constexpr int GroupRole = Qt::UserRole + 8;

} // namespace ListEntry

#endif // LUMIVANE_LISTENTRY_H
