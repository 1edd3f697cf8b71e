// The live preview as the window shows it: a project opened in the real window,
// Adjust Panorama entered, and a scripted sequence of changes made through the
// window's own controls and pointer (drag steps, a roll drag, surface switches,
// straightens, turns, typed angles, Level, Fit). Each change is timed from the
// input to the end of the paint that first shows its frame, in wall and process
// CPU time, with the time the input itself held the window's thread. Then a fast
// drag (a pointer move every 10 ms, not waiting for frames) shows how the window
// keeps up: how long each move held its thread, how many frames it painted and
// how long the last frame took to follow the pointer.
//
// Usage: adjustwindowbench [--view WxH] [--each] PROJECT
// (projects from adjustbench --save-project). Runs offscreen unless told otherwise.
// Prints one RESULT line of key=value pairs after the details.

#include "tests/mainwindowtester.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <sys/resource.h>
#include <vector>

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Lets the window's events run for up to ms milliseconds, asleep while there are
// none (a busy wait would take a core from the drawing it waits for); returns
// early once done holds after an event.
void runEvents(int ms, const std::function<bool()> &done = {})
{
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(ms);
    QTimer check;
    if (done) {
        // Every few milliseconds: the times measured are taken where the events
        // happen, so this only decides when the next change starts.
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (done())
                loop.quit();
        });
        check.start(5);
    }
    if (!done || !done())
        loop.exec();
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}

// Paints the preview itself when the toolkit asks, so that it knows when a paint
// has ended and which frame it showed.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(PreviewView *view) : view(view) { view->installEventFilter(this); }

    qint64 lastKey = 0;   // the frame the last paint showed
    qint64 paintedAt = 0; // when that paint ended, on clock
    int paints = 0;
    QElapsedTimer clock;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != view || event->type() != QEvent::Paint)
            return false;
        static_cast<QObject *>(view)->event(event); // QWidget::event is protected
        paintedAt = clock.nsecsElapsed();
        lastKey = view->frame().image.cacheKey();
        ++paints;
        return true;
    }

private:
    PreviewView *view;
};

struct Sample
{
    QString kind;
    double wall = 0, cpu = 0, held = 0; // seconds
};

class Bench
{
public:
    Bench(MainWindow *window, bool each) : t(window), watch(t.previewView()), each(each)
    {
        watch.clock.start();
    }

    // Makes the change and waits until a paint has shown a frame drawn after it.
    bool measure(const QString &kind, const std::function<void()> &change)
    {
        const qint64 before = t.previewView()->frame().image.cacheKey();
        const double cpu = cpuSeconds();
        const qint64 start = watch.clock.nsecsElapsed();
        change();
        const qint64 returned = watch.clock.nsecsElapsed();
        const auto shown = [&] { return watch.lastKey != before && watch.paintedAt > start; };
        runEvents(30000, shown);
        if (!shown()) {
            std::printf("  %s: no new frame within 30 s\n", qPrintable(kind));
            return false;
        }
        Sample sample{kind, double(watch.paintedAt - start) / 1e9, cpuSeconds() - cpu,
                      double(returned - start) / 1e9};
        if (each)
            std::printf("  %-10s wall %6.1f ms  cpu %6.1f ms  held %6.1f ms\n", qPrintable(kind),
                        1000 * sample.wall, 1000 * sample.cpu, 1000 * sample.held);
        samples.push_back(sample);
        return true;
    }

    void send(QEvent::Type type, QPoint at, Qt::MouseButton button,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
        QMouseEvent event(type, at, type == QEvent::MouseMove ? Qt::NoButton : button, held,
                          modifiers);
        QApplication::sendEvent(t.previewView(), &event);
    }

    void script()
    {
        AdjustPanel *panel = t.adjustPanel();
        const QPoint centre = t.previewView()->rect().center();
        // A drag of 20 steps, then its release, which fits the view again.
        send(QEvent::MouseButtonPress, centre, Qt::LeftButton);
        for (int step = 1; step <= 20; ++step)
            measure("drag", [&] {
                send(QEvent::MouseMove, centre + QPoint(14 * step, 3 * step), Qt::LeftButton);
            });
        measure("drag end", [&] {
            send(QEvent::MouseButtonRelease, centre + QPoint(280, 60), Qt::LeftButton);
        });
        // A roll about the centre of view with the right button, 8 steps.
        const QPointF pivot = t.previewView()->rollCentre();
        const QPoint from = (pivot + QPointF(0, -200)).toPoint();
        send(QEvent::MouseButtonPress, from, Qt::RightButton);
        QPoint to = from;
        for (int step = 1; step <= 8; ++step) {
            const double a = step * 2.0 * CV_PI / 180;
            to = (pivot + 200 * QPointF(std::sin(a), -std::cos(a))).toPoint();
            measure("roll", [&] { send(QEvent::MouseMove, to, Qt::RightButton); });
        }
        measure("roll end", [&] { send(QEvent::MouseButtonRelease, to, Qt::RightButton); });
        // Every other surface, then back.
        QComboBox *surfaces = panel->surfaceCombo;
        const int stitched = surfaces->currentIndex();
        for (int i = 1; i <= surfaces->count(); ++i)
            measure("surface",
                    [&] { surfaces->setCurrentIndex((stitched + i) % surfaces->count()); });
        // Straightening lines, each drawn and let go.
        for (int i = 0; i < 10; ++i) {
            panel->straightenButton->click();
            const QSize size = t.previewView()->size();
            const QPoint a(size.width() / 5, size.height() / 2);
            const QPoint b(4 * size.width() / 5, size.height() / 2 + (i % 5 - 2) * 6);
            send(QEvent::MouseButtonPress, a, Qt::LeftButton);
            send(QEvent::MouseMove, b, Qt::LeftButton);
            measure("straighten", [&] { send(QEvent::MouseButtonRelease, b, Qt::LeftButton); });
        }
        for (QPushButton *turn :
             {panel->turnRightButton, panel->turnRightButton, panel->turnLeftButton,
              panel->turnRightButton, panel->turnLeftButton, panel->turnLeftButton})
            measure("turn", [&] { turn->click(); });
        QDoubleSpinBox *spins[] = {panel->yawSpin, panel->pitchSpin, panel->rollSpin};
        for (int i = 0; i < 7; ++i)
            measure("angles", [&] {
                QDoubleSpinBox *spin = spins[i % 3];
                spin->setValue(spin->value() + (i % 2 ? 3.0 : -2.0));
            });
        measure("level", [&] { panel->levelButton->click(); });
        measure("fit", [&] { panel->fitButton->click(); });
    }

    // A pointer that moves every 10 ms whether or not the frames keep up.
    void fastDrag()
    {
        const QPoint centre = t.previewView()->rect().center();
        const int before = watch.paints;
        std::vector<double> held;
        send(QEvent::MouseButtonPress, centre, Qt::LeftButton);
        QElapsedTimer clock;
        clock.start();
        for (int step = 1; step <= 40; ++step) {
            const qint64 due = step * 10'000'000LL;
            // What is queued runs between moves, as in the window's own loop.
            QApplication::processEvents();
            runEvents(10, [&] { return clock.nsecsElapsed() >= due; });
            QElapsedTimer move;
            move.start();
            send(QEvent::MouseMove, centre + QPoint(-7 * step, 2 * step), Qt::LeftButton);
            held.push_back(double(move.nsecsElapsed()) / 1e6);
        }
        const qint64 lastMove = watch.clock.nsecsElapsed();
        // The last move's frame: wait until what is shown no longer changes.
        QElapsedTimer settle;
        settle.start();
        qint64 shown = watch.lastKey;
        while (settle.elapsed() < 400 || watch.paintedAt < lastMove) {
            runEvents(20);
            if (watch.lastKey != shown) {
                shown = watch.lastKey;
                settle.restart();
            }
        }
        fastFollow = double(watch.paintedAt - lastMove) / 1e6;
        fastPaints = watch.paints - before;
        fastHeldMedian = percentile(held, 0.5);
        fastHeldMax = percentile(held, 1.0);
        fastSpan = double(clock.nsecsElapsed()) / 1e6;
        send(QEvent::MouseButtonRelease, centre + QPoint(-280, 80), Qt::LeftButton);
    }

    MainWindowTester t;
    PaintWatch watch;
    bool each;
    std::vector<Sample> samples;
    double fastFollow = 0, fastHeldMedian = 0, fastHeldMax = 0, fastSpan = 0;
    int fastPaints = 0;
};

bool waitFor(const std::function<bool()> &done, int seconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < seconds * 1000)
        runEvents(50, done);
    return done();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"view", "Preview size.", "WxH", "1600x1000"});
    parser.addOption({"each", "Print every change."});
    parser.addPositionalArgument("project", "A .lumivane project.");
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(1);
    const QStringList viewText = parser.value("view").split('x');
    const QSize view(viewText.value(0).toInt(), viewText.value(1).toInt());
    const QString project = parser.positionalArguments().first();

    auto *window = new MainWindow;
    MainWindowTester t(window);
    window->resize(view + QSize(400, 300));
    window->show();
    QElapsedTimer clock;
    clock.start();
    window->openProjectLater(project);
    if (!waitFor([&] { return t.imageViewer()->image() && !t.stitching(); }, 3600)) {
        std::printf("%s did not open\n", qPrintable(project));
        return 1;
    }
    std::printf("opened %s in %.1f s\n", qPrintable(project), clock.elapsed() / 1000.0);

    clock.restart();
    t.adjustAct()->trigger();
    if (!waitFor(
            [&] {
                return t.adjustPanel()->isEnabled() && !t.previewView()->frame().image.isNull();
            },
            600)) {
        std::printf("the preview did not appear\n");
        return 1;
    }
    const double build = clock.elapsed() / 1000.0;
    // The preview widget exactly the size asked for.
    window->resize(window->size() + view - t.previewView()->size());
    waitFor([&] { return t.previewView()->size() == view; }, 10);
    runEvents(1000);
    std::printf("preview ready in %.2f s, %d x %d\n", build, t.previewView()->width(),
                t.previewView()->height());

    Bench bench(window, parser.isSet("each"));
    bench.script();
    bench.fastDrag();

    std::map<QString, std::vector<double>> byKind;
    std::vector<double> wall, cpu, held;
    for (const Sample &sample : bench.samples) {
        byKind[sample.kind].push_back(sample.wall);
        wall.push_back(sample.wall);
        cpu.push_back(sample.cpu);
        held.push_back(sample.held);
    }
    for (const auto &[kind, list] : byKind)
        std::printf("%-10s n=%2zu wall median %.1f ms, max %.1f ms\n", qPrintable(kind),
                    list.size(), 1000 * percentile(list, 0.5), 1000 * percentile(list, 1.0));
    std::printf("fast drag: 40 moves in %.0f ms, each held the window %.1f ms (median), %.1f ms "
                "(max); %d paints; the last frame followed %.1f ms after the last move\n",
                bench.fastSpan, bench.fastHeldMedian, bench.fastHeldMax, bench.fastPaints,
                bench.fastFollow);
    std::printf("RESULT project=%s view=%dx%d changes=%zu wall_median_ms=%.1f wall_p90_ms=%.1f "
                "cpu_median_ms=%.1f held_median_ms=%.1f held_max_ms=%.1f fast_held_max_ms=%.1f "
                "fast_paints=%d fast_follow_ms=%.1f\n",
                qPrintable(QFileInfo(project).completeBaseName()), view.width(), view.height(),
                wall.size(), 1000 * percentile(wall, 0.5), 1000 * percentile(wall, 0.9),
                1000 * percentile(cpu, 0.5), 1000 * percentile(held, 0.5),
                1000 * percentile(held, 1.0), bench.fastHeldMax, bench.fastPaints,
                bench.fastFollow);
    window->setWindowModified(false);
    MainWindowTester::destroy(window);
    return 0;
}
