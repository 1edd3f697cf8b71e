#ifndef LUMIVANE_IMAGELISTWIDGET_H
#define LUMIVANE_IMAGELISTWIDGET_H

#include <QListWidget>

// The list of photos for the next stitch. The thumbnails flow left to right and
// wrap, so the list is one column at the dock's narrow width and a grid when the
// dock is widened. Several entries can be selected and dragged to another place in
// the list; they move as they are, payload and all. A drag that ends anywhere else
// removes nothing, and files dragged in from outside are left to the window, which
// adds them.
//
// Grouped, the list shows each panorama's photos together below a header that
// names it and counts them, then the photos in no panorama (ListGroups keeps the
// groups and their order in the entries). Photos dropped under a header join that
// group; a click on a header selects the group's photos.
class ImageListWidget : public QListWidget
{
    Q_OBJECT

public:
    // A drag of entries carries this format; it names rows of one list only.
    static const QString rowsMimeType;

    explicit ImageListWidget(QWidget *parent);

    // Moves the entries in these rows, keeping their order, to stand before the
    // entry now in row `before` (count() for the end), and selects them.
    void moveRows(QList<int> rows, int before);

    void setGrouped(bool grouped);
    bool isGrouped() const { return grouped; }
    // The headers as shown, one per group, top to bottom; none when not grouped.
    QStringList headerTexts() const;
    // The group the entries dropped at this viewport point would join.
    int groupAt(const QPoint &pos) const;
    // Scrolls the header of the row's group to the top (the row itself when not
    // grouped).
    void scrollToGroupOf(int row);

    void doItemsLayout() override;

signals:
    // Photos were dropped into another group.
    void groupsChanged();

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QListWidgetItem *> items) const override;
    Qt::DropActions supportedDropActions() const override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QVector<int> &roles) override;

private:
    void layOutAsFlow();
    QByteArray dragOwner() const;
    QList<int> draggedRows(const QMimeData *data) const;
    int dropRow(const QPoint &pos) const;
    bool aloneOnItsLine(int row) const;
    QRect dropMark(int row, bool after) const;
    void placeInGroups();
    int headerHeight() const;
    QString headerText(int section) const;
    int sectionAt(const QPoint &pos) const;
    int sectionEnd(int section) const;
    int headerAt(const QPoint &pos) const;
    void paintHeaders(QPainter &painter) const;

    // Where the entries being dragged would go (a row, count() for the end); -1 when
    // no drag of entries is over the list. Grouped, a drop at the end of a group
    // goes after its last entry, which pendingAfter names then.
    int pendingDrop = -1;
    int pendingAfter = -1;
    bool grouped = false;
    // The headers' places in the list's contents, from the last layout.
    QVector<QRect> headerRects;
};

#endif // LUMIVANE_IMAGELISTWIDGET_H
