// The grouped image list: the entries placed under their groups' headers, the
// headers drawn and clicked, and which group a point of the list belongs to.

#include "mainwindow/grouplayout.h"
#include "mainwindow/imagelistwidget.h"
#include "mainwindow/listentry.h"
#include "mainwindow/listgroups.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

void ImageListWidget::setGrouped(bool on)
{
    if (grouped == on)
        return;
    grouped = on;
    if (on)
        ListGroups::arrange(this);
    headerRects.clear();
    scheduleDelayedItemsLayout();
    viewport()->update();
}

QStringList ImageListWidget::headerTexts() const
{
    QStringList texts;
    if (!grouped)
        return texts;
    for (int section = 0; section < ListGroups::sections(this).size(); ++section)
        texts << headerText(section);
    return texts;
}

QString ImageListWidget::headerText(int section) const
{
    const QVector<ListGroups::Section> sections = ListGroups::sections(this);
    const ListGroups::Section &shown = sections.at(section);
    if (shown.group == ListGroups::single)
        return tr("Not in a panorama: %n photo(s)", nullptr, shown.count);
    if (shown.group == ListGroups::pending)
        return tr("Not grouped yet: %n photo(s)", nullptr, shown.count);
    int number = 0;
    for (int k = 0; k <= section; ++k)
        number += sections.at(k).group > ListGroups::single ? 1 : 0;
    return tr("Panorama %1: %n photo(s)", nullptr, shown.count).arg(number);
}

// The flow lays the entries out as if there were no groups; they are then placed
// again, group by group.
void ImageListWidget::doItemsLayout()
{
    QListWidget::doItemsLayout();
    if (grouped)
        placeInGroups();
}

void ImageListWidget::placeInGroups()
{
    QVector<GroupLayout::Entry> entries;
    int previous = 0;
    for (int row = 0; row < count(); ++row) {
        const int group = ListGroups::groupOf(item(row));
        entries.append(
            {rectForIndex(model()->index(row, 0)).size(), row == 0 || group != previous});
        previous = group;
    }
    const int width = viewport()->width();
    const GroupLayout::Placement placement =
        GroupLayout::place(entries, width, spacing(), headerHeight());
    // Scroll bars that come or go while the entries move must not start another
    // layout from inside this one, as the flow's own layout guards itself.
    const State before = state();
    setState(ExpandingState);
    for (int row = 0; row < count(); ++row)
        setPositionForIndex(placement.positions.at(row), model()->index(row, 0));
    setState(before);
    headerRects = placement.headers;
    viewport()->update();
    // A scroll bar that appeared took room from the lines: lay them out again.
    if (viewport()->width() != width)
        scheduleDelayedItemsLayout();
}

int ImageListWidget::headerHeight() const
{
    QFont bold = font();
    bold.setBold(true);
    return QFontMetrics(bold).height() + 8;
}

// The group whose header is the last one above the point.
int ImageListWidget::sectionAt(const QPoint &pos) const
{
    const int y = pos.y() + verticalOffset();
    int section = headerRects.isEmpty() ? -1 : 0;
    for (int k = 1; k < headerRects.size(); ++k)
        if (headerRects.at(k).top() - spacing() <= y)
            section = k;
    return std::min(section, int(ListGroups::sections(this).size()) - 1);
}

// The row after the group's last entry; count() for none.
int ImageListWidget::sectionEnd(int section) const
{
    const QVector<ListGroups::Section> sections = ListGroups::sections(this);
    if (section < 0 || section >= sections.size())
        return count();
    return sections.at(section).first + sections.at(section).count;
}

int ImageListWidget::groupAt(const QPoint &pos) const
{
    const int section = sectionAt(pos);
    return section < 0 ? ListGroups::single : ListGroups::sections(this).at(section).group;
}

void ImageListWidget::scrollToGroupOf(int row)
{
    if (row < 0 || row >= count())
        return;
    executeDelayedItemsLayout();
    const QVector<ListGroups::Section> sections = ListGroups::sections(this);
    int section = 0;
    while (section + 1 < sections.size() && sections.at(section + 1).first <= row)
        ++section;
    if (!grouped || section >= headerRects.size()) {
        scrollToItem(item(row), PositionAtTop);
        return;
    }
    verticalScrollBar()->setValue(headerRects.at(section).top() - spacing());
}

int ImageListWidget::headerAt(const QPoint &pos) const
{
    const QPoint contents = pos + QPoint(horizontalOffset(), verticalOffset());
    const int sections = int(ListGroups::sections(this).size());
    for (int k = 0; k < headerRects.size() && k < sections; ++k)
        if (headerRects.at(k).contains(contents))
            return k;
    return -1;
}

// Bold text on the left and a rule along the bottom, in the list's own colours.
void ImageListWidget::paintHeaders(QPainter &painter) const
{
    const int sections = int(ListGroups::sections(this).size());
    const QPoint offset(-horizontalOffset(), -verticalOffset());
    QFont bold = font();
    bold.setBold(true);
    painter.save();
    painter.setFont(bold);
    for (int k = 0; k < headerRects.size() && k < sections; ++k) {
        const QRect rect = headerRects.at(k).translated(offset);
        if (!rect.intersects(viewport()->rect()))
            continue;
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        painter.setPen(palette().color(QPalette::Text));
        const QRect textRect = rect.adjusted(4, 0, -4, -2);
        painter.drawText(
            textRect, Qt::AlignLeft | Qt::AlignVCenter,
            painter.fontMetrics().elidedText(headerText(k), Qt::ElideRight, textRect.width()));
    }
    painter.restore();
}

void ImageListWidget::mousePressEvent(QMouseEvent *event)
{
    const int section = grouped ? headerAt(event->pos()) : -1;
    if (section < 0 || event->button() != Qt::LeftButton) {
        QListWidget::mousePressEvent(event);
        return;
    }
    const ListGroups::Section chosen = ListGroups::sections(this).at(section);
    clearSelection();
    setCurrentItem(item(chosen.first));
    for (int row = chosen.first; row < chosen.first + chosen.count; ++row)
        item(row)->setSelected(true);
    event->accept();
}

void ImageListWidget::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                  const QVector<int> &roles)
{
    QListWidget::dataChanged(topLeft, bottomRight, roles);
    if (grouped && (roles.isEmpty() || roles.contains(ListEntry::GroupRole)))
        scheduleDelayedItemsLayout();
}
