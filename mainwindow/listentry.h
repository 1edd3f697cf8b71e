#ifndef LUMIVANE_LISTENTRY_H
#define LUMIVANE_LISTENTRY_H

#include <Qt>

// Data roles of an image-list entry: Qt::DecorationRole holds the thumbnail,
// Qt::UserRole the pointer to the full image, and FilePathRole the file the photo
// was read from (its metadata goes into the saved panorama; the tooltip names it).
namespace ListEntry {

constexpr int FilePathRole = Qt::UserRole + 1;

} // namespace ListEntry

#endif // LUMIVANE_LISTENTRY_H
