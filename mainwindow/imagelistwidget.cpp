#include "mainwindow/imagelistwidget.h"

#include "mainwindow/grouplayout.h"
#include "mainwindow/listentry.h"
#include "mainwindow/listgroups.h"

#include <QCoreApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>

#include <algorithm>

const QString ImageListWidget::rowsMimeType = QStringLiteral("application/x-lumivane-list-rows");

ImageListWidget::ImageListWidget(QWidget *parent) : QListWidget(parent)
{
    layOutAsFlow();
    // Not InternalMove: the toolkit's own move would take the entries out of the
    // list when a drag ends on the window, and it copies the entries' data into the
    // drag, which a pointer payload cannot be. Set after the layout, which turns
    // dragging and dropping off for entries that stay in place.
    setDragDropMode(QAbstractItemView::DragDrop);
    viewport()->setAcceptDrops(true);
    setDefaultDropAction(Qt::MoveAction);
    // The toolkit's mark says above or below an entry; in a grid the place is left
    // or right of one, which paintEvent() marks.
    setDropIndicatorShown(false);
}

// One place that says how the entries are laid out.
void ImageListWidget::layOutAsFlow()
{
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    // The entries keep the order of the list; only a drop, which the list handles
    // itself, reorders them. Free rather than Static only because a static layout
    // cannot place an entry anywhere but where the flow puts it, and the grouped
    // list puts its entries under their headers.
    setMovement(QListView::Free);
    setSpacing(2);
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

void ImageListWidget::dragMoveEvent(QDragMoveEvent *event)
{
    QListWidget::dragMoveEvent(event);
    int row = -1;
    int after = -1;
    if (!draggedRows(event->mimeData()).isEmpty()) {
        row = dropRow(event->pos());
        const int end = grouped ? sectionEnd(sectionAt(event->pos())) : count();
        if (row >= end && end > 0 && end < count())
            after = end - 1;
        row = std::min(row, end);
    }
    if (row != pendingDrop || after != pendingAfter) {
        pendingDrop = row;
        pendingAfter = after;
        viewport()->update();
    }
}

void ImageListWidget::dragLeaveEvent(QDragLeaveEvent *event)
{
    QListWidget::dragLeaveEvent(event);
    pendingDrop = -1;
    pendingAfter = -1;
    viewport()->update();
}

void ImageListWidget::dropEvent(QDropEvent *event)
{
    // The drag ends here: no drop mark or scrolling may outlive it.
    stopAutoScroll();
    setState(NoState);
    pendingDrop = -1;
    pendingAfter = -1;
    viewport()->update();
    const QList<int> rows = draggedRows(event->mimeData());
    if (rows.isEmpty()) {
        event->ignore();
        return;
    }
    if (!grouped) {
        moveRows(rows, dropRow(event->pos()));
    } else {
        const int section = sectionAt(event->pos());
        const int group = groupAt(event->pos());
        moveRows(rows, std::min(dropRow(event->pos()), sectionEnd(section)));
        ListGroups::move(this, selectedItems(),
                         group == ListGroups::pending ? ListGroups::single : group);
        emit groupsChanged();
    }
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

// The entries run left to right in lines, top to bottom. A drop goes before the
// first entry past the pointer: on a line below it, or on its line to its right of
// the entry's middle; in a single column, where an entry is alone on its line,
// below its middle.
int ImageListWidget::dropRow(const QPoint &pos) const
{
    for (int r = 0; r < count(); ++r) {
        const QRect rect = visualItemRect(item(r));
        if (pos.y() < rect.top())
            return r;
        if (pos.y() > rect.bottom())
            continue;
        if (aloneOnItsLine(r) ? pos.y() < rect.center().y() : pos.x() < rect.center().x())
            return r;
    }
    return count();
}

// No neighbour shares any of the entry's height.
bool ImageListWidget::aloneOnItsLine(int row) const
{
    const QRect rect = visualItemRect(item(row));
    for (int neighbour : {row - 1, row + 1}) {
        if (neighbour < 0 || neighbour >= count())
            continue;
        const QRect other = visualItemRect(item(neighbour));
        if (other.top() <= rect.bottom() && other.bottom() >= rect.top())
            return false;
    }
    return true;
}

// A bar in the gap where a drop before this row (after it, with `after`) would put
// the entries: above the entry in a single column, left of it in a grid; after the
// last entry at the end.
QRect ImageListWidget::dropMark(int row, bool after) const
{
    const bool atEnd = after || row >= count();
    const int at = after ? row : atEnd ? count() - 1 : row;
    if (at < 0)
        return QRect();
    const QRect rect = visualItemRect(item(at));
    const int thickness = 3;
    if (aloneOnItsLine(at)) {
        const int y = atEnd ? rect.bottom() + spacing() : rect.top() - spacing();
        return QRect(rect.left(), y - thickness / 2, rect.width(), thickness);
    }
    const int x = atEnd ? rect.right() + spacing() : rect.left() - spacing();
    return QRect(x - thickness / 2, rect.top(), thickness, rect.height());
}

void ImageListWidget::paintEvent(QPaintEvent *event)
{
    QListWidget::paintEvent(event);
    QPainter painter(viewport());
    if (grouped)
        paintHeaders(painter);
    if (pendingDrop < 0)
        return;
    const QRect mark =
        pendingAfter >= 0 ? dropMark(pendingAfter, true) : dropMark(pendingDrop, false);
    painter.fillRect(mark, palette().color(QPalette::Highlight));
}
