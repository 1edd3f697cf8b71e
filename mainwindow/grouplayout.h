#ifndef LUMIVANE_GROUPLAYOUT_H
#define LUMIVANE_GROUPLAYOUT_H

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVector>

// Where the entries of a grouped image list go: every group starts on a line of
// its own below a header as wide as the list, and within it the thumbnails flow
// left to right and wrap, as they do in the list without groups.
class GroupLayout
{
public:
    struct Entry
    {
        QSize size;
        bool startsGroup = false;
    };

    struct Placement
    {
        QVector<QPoint> positions; // an entry's top left corner, one per entry
        QVector<QRect> headers;    // one per group, in order
        int height = 0;            // of everything placed, spacing below included
    };

    // width: the room the lines have; spacing: the gap around every entry and header.
    static Placement place(const QVector<Entry> &entries, int width, int spacing, int headerHeight);
};

#endif // LUMIVANE_GROUPLAYOUT_H
