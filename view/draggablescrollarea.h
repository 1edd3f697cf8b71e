#ifndef LUMIVANE_DRAGGABLESCROLLAREA_H
#define LUMIVANE_DRAGGABLESCROLLAREA_H

#include <QScrollArea>

// A scroll area whose content pans while the left mouse button is dragged over it.
class DraggableScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit DraggableScrollArea(QWidget *parent);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void showGrabPointer();

    QPoint lastPos;
};

#endif // LUMIVANE_DRAGGABLESCROLLAREA_H
