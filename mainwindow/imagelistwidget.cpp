#include "mainwindow/imagelistwidget.h"

#include <QCoreApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>

#include <algorithm>

const QString ImageListWidget::rowsMimeType = QStringLiteral("application/x-lumivane-list-rows");

ImageListWidget::ImageListWidget(QWidget *parent) : QListWidget(parent)
{
    // Not InternalMove: the toolkit's own move would take the entries out of the
    // list when a drag ends on the window, and it copies the entries' data into the
    // drag, which a pointer payload cannot be.
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(true);
}

QStringList ImageListWidget::mimeTypes() const
{
    return {rowsMimeType};
}

QMimeData *ImageListWidget::mimeData(const QList<QListWidgetItem *> items) const
{
    QList<int> rows;
    for (QListWidgetItem *item : items)
        rows << row(item);
    std::sort(rows.begin(), rows.end());
    QByteArray data = dragOwner();
    for (int r : qAsConst(rows))
        data += ' ' + QByteArray::number(r);
    auto *mime = new QMimeData;
    mime->setData(rowsMimeType, data);
    return mime;
}

Qt::DropActions ImageListWidget::supportedDropActions() const
{
    return Qt::MoveAction;
}

void ImageListWidget::startDrag(Qt::DropActions)
{
    const QList<QListWidgetItem *> items = selectedItems();
    if (items.isEmpty())
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(mimeData(items));
    QListWidgetItem *shown =
        currentItem() && currentItem()->isSelected() ? currentItem() : items.first();
    drag->setPixmap(shown->icon().pixmap(iconSize() / 2));
    // The list moves the entries itself when they are dropped on it; whatever any
    // other target answers, nothing is removed here.
    drag->exec(Qt::MoveAction);
}

void ImageListWidget::dropEvent(QDropEvent *event)
{
    // The drag ends here: no drop indicator or scrolling may outlive it.
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
    const QList<int> rows = draggedRows(event->mimeData());
    if (rows.isEmpty()) {
        event->ignore();
        return;
    }
    moveRows(rows, dropRow(event->pos()));
    event->acceptProposedAction();
}

void ImageListWidget::moveRows(QList<int> rows, int before)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QList<QListWidgetItem *> moved;
    for (int i = rows.size() - 1; i >= 0; --i) {
        if (rows.at(i) < before)
            --before;
        moved.prepend(takeItem(rows.at(i)));
    }
    for (int i = 0; i < moved.size(); ++i)
        insertItem(before + i, moved.at(i));
    if (moved.isEmpty())
        return;
    setCurrentItem(moved.first());
    for (QListWidgetItem *item : qAsConst(moved))
        item->setSelected(true);
}

// Which list a drag of rows came from: rows mean nothing to another list or process.
QByteArray ImageListWidget::dragOwner() const
{
    return QByteArray::number(QCoreApplication::applicationPid()) + ':' +
           QByteArray::number(reinterpret_cast<quintptr>(this));
}

QList<int> ImageListWidget::draggedRows(const QMimeData *data) const
{
    const QList<QByteArray> fields = data->data(rowsMimeType).split(' ');
    if (fields.first() != dragOwner())
        return {};
    QList<int> rows;
    for (int i = 1; i < fields.size(); ++i) {
        bool ok = false;
        const int r = fields.at(i).toInt(&ok);
        if (!ok || r < 0 || r >= count())
            return {};
        rows << r;
    }
    return rows;
}

// The entries are stacked top to bottom: a drop goes before the first entry whose
// middle lies below the pointer.
int ImageListWidget::dropRow(const QPoint &pos) const
{
    for (int r = 0; r < count(); ++r) {
        if (pos.y() < visualItemRect(item(r)).center().y())
            return r;
    }
    return count();
}
