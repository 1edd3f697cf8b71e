// The viewer on a tiled panorama: memory once it is open, the time until the first
// view is painted whole, and the time of each repaint after a pan or zoom step,
// painted from the tiles already read while the rest are read in the background.
//
//   viewbench FILE [steps]      FILE: a tiled pyramid (tiledbench make)
//
// Runs offscreen in a 1600 x 1000 viewport, as the window's scroll area.

#include "shell/startup.h"
#include "tiles/tiledimage.h"
#include "view/draggablescrollarea.h"
#include "view/imageviewer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

long residentKib(const char *field = "VmRSS:")
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(strlen(field))).trimmed().split(' ').value(0).toLong();
    return 0;
}

double ms(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// Until every tile of the view is in, and painted.
void settle(ImageViewer *viewer)
{
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        viewer->repaint();
    } while (viewer->tilesPending() > 0);
    viewer->repaint();
}

struct Steps
{
    std::vector<double> paints;
    void add(double value) { paints.push_back(value); }
    void print(const char *name)
    {
        std::sort(paints.begin(), paints.end());
        printf("%-28s %4zu steps: median %.2f ms, 95th %.2f ms, worst %.2f ms\n", name,
               paints.size(), paints[paints.size() / 2], paints[paints.size() * 95 / 100],
               paints.back());
    }
};

// One repaint of the whole viewport, straight after the step.
double timedRepaint(ImageViewer *viewer)
{
    QApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    viewer->repaint();
    return ms(clock);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Startup::registerResources();
    app.setStyleSheet(Startup::styleSheet());
    const QString file = app.arguments().value(1);
    const int steps = app.arguments().value(2, QStringLiteral("40")).toInt();

    DraggableScrollArea area(nullptr);
    auto *viewer = new ImageViewer(nullptr);
    viewer->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    area.setWidget(viewer);
    area.setWidgetResizable(true);
    area.resize(1600 + area.frameWidth() * 2, 1000 + area.frameWidth() * 2);
    area.show();
    const long before = residentKib();

    QElapsedTimer clock;
    clock.start();
    const auto image = TiledImage::open(file);
    if (!image) {
        fprintf(stderr, "cannot open %s\n", qPrintable(file));
        return 1;
    }
    viewer->setTiledPanorama(TiledPanorama(image));
    const double opened = ms(clock);
    const QSize room = area.maximumViewportSize();
    viewer->setZoomFactor(
        qMin(float(room.width()) / image->width(), float(room.height()) / image->height()));
    settle(viewer);
    const double firstView = ms(clock);
    printf("%s: %d x %d, %d levels, %.1f GiB on disk\n", qPrintable(file), image->width(),
           image->height(), image->levelCount(), double(image->fileBytes()) / (1 << 30));
    printf("open %.0f ms, first view at fit painted whole %.0f ms, resident %ld MiB (%ld MiB "
           "before opening)\n",
           opened, firstView, residentKib() / 1024, before / 1024);

    // 100 % in the middle, as Normal View shows it.
    clock.restart();
    viewer->setZoomFactor(1.0f);
    area.horizontalScrollBar()->setValue(area.horizontalScrollBar()->maximum() / 2);
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum() / 2);
    settle(viewer);
    printf("normal size in the middle painted whole %.0f ms\n", ms(clock));

    Steps pans, zooms, settled;
    for (int i = 0; i < steps; ++i) {
        // A drag of 60 pixels, right then down, as the hand pans.
        QScrollBar *bar = i % 2 ? area.verticalScrollBar() : area.horizontalScrollBar();
        bar->setValue(bar->value() + 60);
        pans.add(timedRepaint(viewer));
        settle(viewer);
        settled.add(timedRepaint(viewer));
    }
    float zoom = 1.0f;
    for (int i = 0; i < steps; ++i) {
        // Zoom out to fit and back in, a step of the window's Zoom Out and In at a time.
        zoom *= i < steps / 2 ? std::exp2(-0.25f) : std::exp2(0.25f);
        const int x = area.horizontalScrollBar()->value(), y = area.verticalScrollBar()->value();
        const float before = viewer->zoomFactor();
        viewer->setZoomFactor(zoom);
        const float ratio = viewer->zoomFactor() / before;
        area.horizontalScrollBar()->setValue(int((x + 800) * ratio) - 800);
        area.verticalScrollBar()->setValue(int((y + 500) * ratio) - 500);
        zooms.add(timedRepaint(viewer));
        settle(viewer);
    }
    pans.print("pan step, tiles read after");
    zooms.print("zoom step, tiles read after");
    settled.print("repaint, all tiles in");
    printf("resident %ld MiB, peak %ld MiB\n", residentKib() / 1024, residentKib("VmHWM:") / 1024);
    return 0;
}
