/*
 * Places the entries in one pass with a cursor (x, y) and the height of the tallest entry on the
 * current line.
 */
#include "mainwindow/grouplayout.h"

#include <algorithm>

GroupLayout::Placement GroupLayout::place(const QVector<Entry> &entries, int width, int spacing,
                                          int headerHeight)
{
    Placement placement;
    int x = spacing;
    int y = spacing;
    int lineHeight = 0;
    auto newLine = [&] {
        // Nothing placed on the line means no height to skip, as before the first header.
        if (lineHeight > 0)
            y += lineHeight + spacing;
        x = spacing;
        lineHeight = 0;
    };
    for (const Entry &entry : entries) {
        if (entry.startsGroup) {
            newLine();
            placement.headers << QRect(spacing, y, std::max(1, width - 2 * spacing), headerHeight);
            y += headerHeight + spacing;
        } else if (x > spacing && x + entry.size.width() + spacing > width) {
            // With spacing 10 and entries 40 wide, the second needs 60 + 40 + 10 = 110, so it
            // wraps at width 100.
            newLine();
        }
        placement.positions << QPoint(x, y);
        x += entry.size.width() + spacing;
        lineHeight = std::max(lineHeight, entry.size.height());
    }
    placement.height = y + lineHeight + spacing;
    return placement;
}
