#ifndef LUMIVANE_PHOTOLISTDELEGATE_H
#define LUMIVANE_PHOTOLISTDELEGATE_H

#include <QStyledItemDelegate>

// Draws the image list's entries, and over the thumbnail of a photo that the last
// stitch left out a dimming veil with a badge, so the user sees at a glance which
// photos are not in the panorama. The entry's tool tip gains the reason.
class PhotoListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // Item data: why the photo is not in the panorama; empty or absent when it is.
    static constexpr int LeftOutRole = Qt::UserRole + 16;

    explicit PhotoListDelegate(QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

private:
    QRect thumbnailRect(const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintMark(QPainter *painter, const QRect &thumbnail) const;

    QPixmap badge;
};

#endif // LUMIVANE_PHOTOLISTDELEGATE_H
