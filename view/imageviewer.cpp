#include "view/imageviewer.h"

#include <QPainter>
#include <QStyleOption>

ImageViewer::ImageViewer(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StaticContents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

ImageViewer::~ImageViewer()
{
    delete m_image;
}

void ImageViewer::setImage(QImage *image)
{
    delete m_image;
    m_image = image;
    if (m_image)
        update();
}

void ImageViewer::setZoomFactor(float factor)
{
    setMinimumSize(0, 0);
    if (!m_image) {
        resize(0, 0);
        update();
        return;
    }
    m_zoomFactor = qBound(minZoom, factor, maxZoom);
    if (auto *parent = parentWidget())
        resize(parent->size());
    setMinimumSize(int(m_image->width() * m_zoomFactor), int(m_image->height() * m_zoomFactor));
    emit zoomFactorChanged(m_zoomFactor);
    update();
}

QPoint ImageViewer::mapFromImage(const QPoint &point) const
{
    Q_UNUSED(point)
    return QPoint();
}

QRect ImageViewer::mapFromImage(const QRect &rect) const
{
    return QRect(mapFromImage(rect.topLeft()), mapFromImage(rect.bottomRight()));
}

QPoint ImageViewer::mapToImage(const QPoint &point) const
{
    Q_UNUSED(point)
    return QPoint();
}

QRect ImageViewer::mapToImage(const QRect &rect) const
{
    return QRect(mapToImage(rect.topLeft()), mapToImage(rect.bottomRight()));
}

void ImageViewer::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void ImageViewer::resizeEvent(QResizeEvent *)
{
    update();
}
