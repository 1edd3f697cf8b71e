// Paint cost of the viewer on a 100-megapixel panorama: one full viewport repaint and one
// scrolled repaint at fit, 0.25, 1.0 and 16.0 zoom, as milliseconds per paint (median).
//
//   paintbench [repeats]
//
// Runs offscreen with the program's style sheet, so the textured background is part of
// every paint. For comparison it also times a viewer that hands the whole image to the
// painter's scaling and relies on the paint clip alone.

#include "shell/startup.h"
#include "view/draggablescrollarea.h"
#include "view/imageviewer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOption>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QSize panoramaSize(14000, 7200);
const QSize viewportSize(1600, 1000);

QImage panorama()
{
    QImage image(panoramaSize, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF);
    }
    return image;
}

// The straightforward way: the whole image through a scaled painter, clipped to the
// exposed region by the toolkit.
class WholeImageViewer : public ImageViewer
{
public:
    WholeImageViewer() : ImageViewer(nullptr) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStyleOption option;
        option.initFrom(this);
        QPainter painter(this);
        style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
        if (!image())
            return;
        const float z = zoomFactor();
        const float w = float(image()->width()) * z;
        const float h = float(image()->height()) * z;
        const int ox = width() > w ? int((width() - w) * 0.5f) : 0;
        const int oy = height() > h ? int((height() - h) * 0.5f) : 0;
        painter.translate(ox, oy);
        painter.scale(z, z);
        painter.drawImage(0, 0, *image());
    }
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Figures
{
    double fullMs;
    double scrolledMs; // negative when the zoomed image leaves nothing to scroll
};

// Zoom as the window would (fit from the viewport, centred), then time repaints.
Figures measure(DraggableScrollArea &area, ImageViewer *viewer, float zoom, int repeats)
{
    if (zoom <= 0.0f) {
        const QSize room = area.maximumViewportSize();
        zoom = qMin(float(room.width()) / float(panoramaSize.width()),
                    float(room.height()) / float(panoramaSize.height()));
    }
    viewer->setZoomFactor(zoom);
    QApplication::processEvents();
    QScrollBar *h = area.horizontalScrollBar();
    QScrollBar *v = area.verticalScrollBar();
    h->setValue(h->maximum() / 2);
    v->setValue(v->maximum() / 2);
    QApplication::processEvents();

    std::vector<double> full;
    std::vector<double> scrolled;
    QElapsedTimer timer;
    for (int i = 0; i < repeats; ++i) {
        timer.start();
        area.viewport()->repaint();
        full.push_back(timer.nsecsElapsed() / 1e6);

        // A drag step: the content moves by 40 x 25 pixels and the toolkit repaints.
        const int step = (i % 2 == 0) ? 1 : -1;
        timer.start();
        h->setValue(h->value() + step * 40);
        v->setValue(v->value() + step * 25);
        QApplication::processEvents();
        scrolled.push_back(timer.nsecsElapsed() / 1e6);
    }
    const bool canScroll = h->maximum() > 0 || v->maximum() > 0;
    return {median(full), canScroll ? median(scrolled) : -1.0};
}

void run(const char *name, ImageViewer *viewer, int repeats)
{
    DraggableScrollArea area(nullptr);
    area.setWidget(viewer);
    area.setWidgetResizable(true);
    area.show();
    QApplication::processEvents();
    area.resize(viewportSize + (area.size() - area.viewport()->size()));
    viewer->setImage(new QImage(panorama()));
    QApplication::processEvents();
    if (area.viewport()->size() != viewportSize)
        std::printf("warning: viewport is %d x %d\n", area.viewport()->width(),
                    area.viewport()->height());

    const struct
    {
        const char *label;
        float zoom;
    } zooms[] = {{"fit", 0.0f}, {"0.25", 0.25f}, {"1.0", 1.0f}, {"16.0", 16.0f}};
    for (const auto &z : zooms) {
        const Figures f = measure(area, viewer, z.zoom, repeats);
        std::printf("%-12s zoom %-5s  full repaint %7.2f ms   ", name, z.label, f.fullMs);
        if (f.scrolledMs < 0)
            std::printf("scrolled repaint     n/a (nothing to scroll)\n");
        else
            std::printf("scrolled repaint %7.2f ms\n", f.scrolledMs);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Startup::registerResources();
    QApplication app(argc, argv);
    app.setStyleSheet(Startup::styleSheet());
    const int repeats = argc > 1 ? qMax(1, atoi(argv[1])) : 21;

    std::printf("%d x %d RGB32 panorama (%.0f MP), viewport %d x %d, median of %d\n",
                panoramaSize.width(), panoramaSize.height(),
                panoramaSize.width() * double(panoramaSize.height()) / 1e6, viewportSize.width(),
                viewportSize.height(), repeats);
    run("viewer", new ImageViewer(nullptr), repeats);
    run("whole image", new WholeImageViewer, repeats);
    return 0;
}
