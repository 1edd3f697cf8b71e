#ifndef LUMIVANE_LISTGROUPS_H
#define LUMIVANE_LISTGROUPS_H

#include <QList>
#include <QVector>

class QListWidget;
class QListWidgetItem;

// The panoramas of a grouped image list, kept in its entries (ListEntry::GroupRole)
// so that they travel with the photos wherever the list moves them. The list shows
// each panorama's photos together, the panoramas in the order of their first photo,
// then the photos in no panorama, then those not grouped yet; arrange() brings the
// rows into that order after any change, and keeps the selection and the current
// entry. A panorama needs two photos: one left alone is a single photo again.
class ListGroups
{
public:
    static constexpr int single = 0;
    static constexpr int pending = -1;

    // A run of rows that the list shows under one header.
    struct Section
    {
        int group = pending; // a panorama's identity, single or pending
        int first = 0;       // its first row
        int count = 0;
    };

    static int groupOf(const QListWidgetItem *item);
    static void setGroup(QListWidgetItem *item, int group);

    static QVector<Section> sections(const QListWidget *list);
    static QVector<int> rowsOf(const QListWidget *list, int group);
    static int panoramaCount(const QListWidget *list);
    // An identity no photo of the list carries.
    static int unusedGroup(const QListWidget *list);

    static void arrange(QListWidget *list);

    // These photos, and every photo of a panorama they are in, become one panorama,
    // in the place of the first of them.
    static bool canMerge(const QList<QListWidgetItem *> &items);
    static void merge(QListWidget *list, const QList<QListWidgetItem *> &items);
    // The photo and those after it in its panorama become a panorama of their own.
    static bool canSplitAt(const QListWidget *list, const QListWidgetItem *item);
    static void splitAt(QListWidget *list, QListWidgetItem *item);
    // The photos join this group (a panorama or single) and are shown with it.
    static void move(QListWidget *list, const QList<QListWidgetItem *> &items, int group);
};

#endif // LUMIVANE_LISTGROUPS_H
