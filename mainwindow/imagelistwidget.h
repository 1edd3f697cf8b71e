#ifndef LUMIVANE_IMAGELISTWIDGET_H
#define LUMIVANE_IMAGELISTWIDGET_H

#include <QListWidget>

// The list of photos for the next stitch. The thumbnails flow left to right and
// wrap, so the list is one column at the dock's narrow width and a grid when the
// dock is widened. Several entries can be selected and dragged to another place in
// the list; they move as they are, payload and all. A drag that ends anywhere else
// removes nothing, and files dragged in from outside are left to the window, which
// adds them.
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

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QListWidgetItem *> items) const override;
    Qt::DropActions supportedDropActions() const override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void layOutAsFlow();
    QByteArray dragOwner() const;
    QList<int> draggedRows(const QMimeData *data) const;
    int dropRow(const QPoint &pos) const;
    bool aloneOnItsLine(int row) const;
    QRect dropMark(int row) const;

    // Where the entries being dragged would go (a row, count() for the end); -1 when
    // no drag of entries is over the list.
    int pendingDrop = -1;
};

#endif // LUMIVANE_IMAGELISTWIDGET_H
