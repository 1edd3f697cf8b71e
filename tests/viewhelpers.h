#pragma once

// Helpers shared by the tests of the viewer and the widgets around it.

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

// Every pixel differs from its neighbours, so a smoothed or shifted copy shows.
inline QImage patternImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] =
                qRgb((x * 37) & 0xFF, (y * 59) & 0xFF, ((x >> 8) * 17 + (y >> 8) * 71) & 0xFF);
    }
    return image;
}

// A mouse event as the widget receives it, in the widget's own coordinates.
inline void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
                      Qt::MouseButtons held)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}
