#ifndef LUMIVANE_RECTTRACKER_H
#define LUMIVANE_RECTTRACKER_H

#include <QRect>
#include <QWidget>

#include <array>

// The crop rectangle over the viewer: a dashed outline with eight resize handles.
// Its own geometry, in viewer coordinates, is the rectangle.
class RectTracker : public QWidget
{
    Q_OBJECT

public:
    explicit RectTracker(QWidget *parent);

    void setHandleSize(int size) { handleSize = size; }
    void setTrackRect(const QRect &rect);
    void updateHandles();
    int handleAt(const QPoint &point) const;
    QRect handle(int index) const { return handles[size_t(index)]; }

signals:
    void rectChanged(const QRect &oldRect);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void hover(QMouseEvent *event);
    void dragActiveHandle(const QPoint &point);

    int activeHandle = -1;
    int handleSize = 0;
    std::array<QRect, 8> handles;
    QRect oldRect;
};

#endif // LUMIVANE_RECTTRACKER_H
