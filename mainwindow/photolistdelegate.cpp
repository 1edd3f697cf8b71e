/*
 * Paints list entries the standard way, then veils and labels those whose LeftOutRole text is not
 * empty. That one string decides both the mark and the longer tool tip. paint() lets the base
 * class draw first, so the veil lies on top, then passes the rectangle from thumbnailRect() to
 * paintMark(); helpEvent() reads the role again for itself.
 */
#include "mainwindow/photolistdelegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

PhotoListDelegate::PhotoListDelegate(QObject *parent)
    : QStyledItemDelegate(parent), badge(":/img/left-out.png")
{}

void PhotoListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (!index.data(LeftOutRole).toString().isEmpty())
        paintMark(painter, thumbnailRect(option, index));
}

// Where the style put the thumbnail: the decoration rectangle, narrowed to the
// picture's own proportions.
QRect PhotoListDelegate::thumbnailRect(const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    // Fills the copy with the entry's icon and text, on which the decoration rectangle and the
    // icon size below depend.
    initStyleOption(&opt, index);
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : nullptr;
    const QRect room =
        style ? style->subElementRect(QStyle::SE_ItemViewItemDecoration, &opt, widget) : opt.rect;
    const QSize picture = opt.icon.actualSize(room.size());
    QRect rect(QPoint(0, 0), picture);
    rect.moveCenter(room.center());
    return rect;
}

void PhotoListDelegate::paintMark(QPainter *painter, const QRect &thumbnail) const
{
    painter->save();
    painter->fillRect(thumbnail, QColor(0, 0, 0, 150));
    // At most half the thumbnail's shorter side: 160 by 120 allows 60 pixels, or the badge's own
    // width if that is less.
    const int side = qMin(badge.width(), qMin(thumbnail.width(), thumbnail.height()) / 2);
    QRect badgeRect(0, 0, side, side);
    const QString text = tr("Not in the panorama");
    QFont font = painter->font();
    font.setBold(true);
    painter->setFont(font);
    const int textHeight = painter->fontMetrics().height();
    // Centres badge, gap and text as one block: with text 16 high the badge moves up 10, half of
    // the 4 pixel gap plus the 16 below it.
    badgeRect.moveCenter(thumbnail.center() - QPoint(0, textHeight / 2 + 2));
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(badgeRect, badge);
    const QRect textRect(thumbnail.left(), badgeRect.bottom() + 4, thumbnail.width(), textHeight);
    painter->setPen(QColor(255, 255, 255));
    painter->drawText(textRect, Qt::AlignHCenter | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
    painter->restore();
}

// The entry's own tool tip (its file, for instance) with the reason below it.
bool PhotoListDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                  const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const QString reason = index.data(LeftOutRole).toString();
    // Other help events, and entries without a reason, keep the standard handling.
    if (event->type() != QEvent::ToolTip || reason.isEmpty())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString own = index.data(Qt::ToolTipRole).toString();
    QToolTip::showText(event->globalPos(), own.isEmpty() ? reason : own + '\n' + reason, view);
    return true;
}
