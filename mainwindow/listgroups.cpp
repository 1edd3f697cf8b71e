/*
 * Keeps the grouping as a number on each entry and works out runs, rows and counts from those
 * numbers on every call, so no second copy can go stale. Merging, splitting and moving first
 * rewrite the numbers, then call arrange(), which dissolves panoramas of one photo and sorts the
 * rows. Row numbers and sections obtained before such a change may no longer hold after it.
 */
#include "mainwindow/listgroups.h"

#include "mainwindow/listentry.h"

#include <QHash>
#include <QListWidget>
#include <QSet>

#include <algorithm>

int ListGroups::groupOf(const QListWidgetItem *item)
{
    const QVariant group = item->data(ListEntry::GroupRole);
    // A missing value would convert to 0, which means single, so it has to be told apart first.
    return group.isValid() ? group.toInt() : pending;
}

void ListGroups::setGroup(QListWidgetItem *item, int group)
{
    item->setData(ListEntry::GroupRole, group == pending ? QVariant() : QVariant(group));
}

QVector<ListGroups::Section> ListGroups::sections(const QListWidget *list)
{
    QVector<Section> found;
    for (int row = 0; row < list->count(); ++row) {
        const int group = groupOf(list->item(row));
        // Only neighbouring rows join: groups 3, 3, 0 give {3, 0, 2} and {0, 2, 1}, but 3, 0, 3
        // gives three runs. A group is sure to be one section only after arrange().
        if (found.isEmpty() || found.last().group != group)
            found.append({group, row, 0});
        ++found.last().count;
    }
    return found;
}

QVector<int> ListGroups::rowsOf(const QListWidget *list, int group)
{
    QVector<int> rows;
    for (int row = 0; row < list->count(); ++row)
        if (groupOf(list->item(row)) == group)
            rows << row;
    return rows;
}

int ListGroups::panoramaCount(const QListWidget *list)
{
    QSet<int> panoramas;
    for (int row = 0; row < list->count(); ++row)
        if (groupOf(list->item(row)) > single)
            panoramas.insert(groupOf(list->item(row)));
    return int(panoramas.size());
}

int ListGroups::unusedGroup(const QListWidget *list)
{
    // Starting at single keeps pending (-1) out of the result: an empty list gives 1, groups 1 and
    // 4 give 5.
    int highest = single;
    for (int row = 0; row < list->count(); ++row)
        highest = std::max(highest, groupOf(list->item(row)));
    return highest + 1;
}

void ListGroups::arrange(QListWidget *list)
{
    QHash<int, int> members;
    for (int row = 0; row < list->count(); ++row)
        ++members[groupOf(list->item(row))];
    // Panoramas in the order their first photos come, then the singles, then the
    // photos still to be grouped; each keeps its photos' order.
    QHash<int, int> rank;
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem *item = list->item(row);
        const int group = groupOf(item);
        // Groups 5, 0, 5, 7 turn the lone 7 into a single; 5 ranks 0, singles 1, pending 2, so the
        // rows end up as 5, 5, 0, 0.
        if (group > single && members.value(group) < 2)
            setGroup(item, single);
        else if (group > single && !rank.contains(group))
            rank.insert(group, int(rank.size()));
    }
    rank.insert(single, int(rank.size()));
    rank.insert(pending, int(rank.size()));
    QList<QListWidgetItem *> order;
    for (int row = 0; row < list->count(); ++row)
        order << list->item(row);
    std::stable_sort(order.begin(), order.end(), [&](QListWidgetItem *a, QListWidgetItem *b) {
        return rank.value(groupOf(a)) < rank.value(groupOf(b));
    });
    // Moved one by one: the model keeps the selection and the current entry through
    // a move, which taking entries out and putting them back would lose.
    for (int target = 0; target < order.size(); ++target) {
        // Looked up afresh because earlier moves shift rows. Those above the target are final, so
        // an entry only ever moves up.
        const int row = list->row(order.at(target));
        if (row != target)
            list->model()->moveRows(QModelIndex(), row, 1, QModelIndex(), target);
    }
}

bool ListGroups::canMerge(const QList<QListWidgetItem *> &items)
{
    QSet<int> panoramas;
    int others = 0;
    for (const QListWidgetItem *item : items) {
        if (groupOf(item) > single)
            panoramas.insert(groupOf(item));
        else
            ++others;
    }
    // A panorama counts once however many of its photos are chosen: two photos of one panorama
    // give 1, a panorama's photo and a single give 2.
    return panoramas.size() + others >= 2;
}

void ListGroups::merge(QListWidget *list, const QList<QListWidgetItem *> &items)
{
    if (!canMerge(items))
        return;
    QList<QListWidgetItem *> inOrder = items;
    // The items may come in any order; sorted by row, the topmost panorama among them gives its
    // number to the result.
    std::sort(inOrder.begin(), inOrder.end(), [list](QListWidgetItem *a, QListWidgetItem *b) {
        return list->row(a) < list->row(b);
    });
    QSet<int> merged;
    int target = pending;
    for (const QListWidgetItem *item : qAsConst(inOrder)) {
        const int group = groupOf(item);
        if (group <= single)
            continue;
        merged.insert(group);
        if (target == pending)
            target = group;
    }
    if (target == pending)
        target = unusedGroup(list);
    // Reaches the photos of the merged panoramas that were not chosen themselves.
    for (int row = 0; row < list->count(); ++row)
        if (merged.contains(groupOf(list->item(row))))
            setGroup(list->item(row), target);
    for (QListWidgetItem *item : qAsConst(inOrder))
        setGroup(item, target);
    arrange(list);
}

bool ListGroups::canSplitAt(const QListWidget *list, const QListWidgetItem *item)
{
    if (!item || groupOf(item) <= single)
        return false;
    const QVector<int> rows = rowsOf(list, groupOf(item));
    // Splitting at the first photo would leave nothing behind.
    return !rows.isEmpty() && rows.first() != list->row(item);
}

void ListGroups::splitAt(QListWidget *list, QListWidgetItem *item)
{
    if (!canSplitAt(list, item))
        return;
    const int group = groupOf(item);
    const int split = unusedGroup(list);
    // Rows stay put until arrange(): with the group in rows 3 to 6, splitting at row 5 renumbers 5
    // and 6.
    for (int row : rowsOf(list, group))
        if (row >= list->row(item))
            setGroup(list->item(row), split);
    arrange(list);
}

void ListGroups::move(QListWidget *list, const QList<QListWidgetItem *> &items, int group)
{
    for (QListWidgetItem *item : items)
        setGroup(item, group);
    arrange(list);
}
