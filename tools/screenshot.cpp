// Starts the real main window as the program does, optionally stitches a folder
// of photos through the Stitch command, and saves a picture of the screen.
//
// usage: lumivane-screenshot [--list-width=N] [--memory-budget=MIB [--normal-size]]
//        [--adjust=SURFACE[,N] | --straighten=DEGREES] OUT.png [PHOTO_FOLDER [SURFACE_INDEX]]
//        lumivane-screenshot [--list-width=N] --folder[=end|grouping] [--stitch-all=OUTDIR] OUT.png
//        FOLDER
//
// --list-width widens the image list's dock as a user dragging its edge would.
// --memory-budget gives the stitch that much memory to compose in, as a machine
// with little free memory would: a larger panorama is composed by tiles and shown
// from its tiled file. --normal-size then shows it at 100 % in the middle.
// --adjust opens Adjust Panorama after the stitch and picks that surface in it;
// SURFACE,N also turns it N quarters clockwise (negative: anticlockwise).
// --straighten tilts the stitched panorama by rolling it that many degrees (Apply),
// opens Adjust Panorama again and draws a Straighten line along the horizon the
// stitch had levelled: OUT shows the line being drawn, OUT-straightened.png the
// panorama once the line is let go.
// --folder drops the folder itself, and shows the panoramas found in it
// (--folder=end: the end of the list; --folder=grouping: while they are looked for);
// --stitch-all then runs Stitch All into OUTDIR (PNG) and shows its second panorama
// under way.

#include "mainwindowtester.h"
#include "shell/startup.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QTranslator>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

void acceptStitcherDialog(StitcherDlg *dialog, int surfaceIndex)
{
    auto *timer = new QTimer(dialog);
    QObject::connect(timer, &QTimer::timeout, dialog, [=] {
        if (!dialog->isVisible())
            return;
        if (surfaceIndex >= 0)
            dialog->findChild<QComboBox *>()->setCurrentIndex(surfaceIndex);
        dialog->accept();
        timer->deleteLater();
    });
    timer->start(100);
}

// Runs then once ready() holds, checking every 100 ms.
void whenReady(QObject *context, std::function<bool()> ready, std::function<void()> then)
{
    auto *timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, context, [timer, ready, then] {
        if (!ready())
            return;
        timer->stop();
        timer->deleteLater();
        then();
    });
    timer->start(100);
}

bool previewShown(MainWindow *window)
{
    MainWindowTester t(window);
    return t.adjusting() && t.adjustPanel()->isEnabled() && t.previewView()->upToDate() &&
           !t.previewView()->frame().image.isNull();
}

void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &at)
{
    QMouseEvent event(type, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void saveScreen(const QString &fileName, bool exit = true);

// The straighten line drawn along the horizon of level, on the preview shown.
void drawHorizon(MainWindow *window, const PanoramaProjection &level, const QString &out)
{
    MainWindowTester t(window);
    PreviewView *view = t.previewView();
    t.adjustPanel()->straightenButton->click();
    const PanoramaGeometry &frame = view->frame().geometry;
    QPoint ends[2];
    for (int i = 0; i < 2; ++i) {
        const double longitude = (i ? 20.0 : -20.0) * CV_PI / 180;
        const cv::Vec3d world =
            level.rotation().t() * cv::Vec3d(std::sin(longitude), 0, std::cos(longitude));
        cv::Point2d pixel;
        frame.pixel(frame.projection().rotation() * world, pixel);
        ends[i] = QPoint(int(pixel.x), int(pixel.y)) + view->imageOrigin();
    }
    sendMouse(view, QEvent::MouseButtonPress, ends[0]);
    sendMouse(view, QEvent::MouseMove, ends[1]);
    QTimer::singleShot(500, window, [=] {
        saveScreen(out, false);
        sendMouse(view, QEvent::MouseButtonRelease, ends[1]);
        whenReady(
            window, [=] { return previewShown(window); },
            [=] {
                QTimer::singleShot(500, window, [out] {
                    QString straightened = out;
                    straightened.replace(QRegularExpression("\\.png$"), "-straightened.png");
                    saveScreen(straightened);
                });
            });
    });
}

// Tilts the stitched panorama by rolling it, applies that, and comes back to
// straighten it.
void tiltAndStraighten(MainWindow *window, double degrees, const QString &out)
{
    MainWindowTester(window).adjustAct()->trigger();
    whenReady(
        window, [=] { return previewShown(window); },
        [=] {
            MainWindowTester t(window);
            const PanoramaProjection level = t.previewView()->projection();
            t.adjustPanel()->rollSpin->setValue(level.roll + degrees);
            t.adjustPanel()->applyButton->click();
            whenReady(
                window, [=] { return !MainWindowTester(window).stitching(); },
                [=] {
                    MainWindowTester(window).adjustAct()->trigger();
                    whenReady(
                        window, [=] { return previewShown(window); },
                        [=] { drawHorizon(window, level, out); });
                });
        });
}

void saveScreen(const QString &fileName, bool exit)
{
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    const bool saved = shot.save(fileName);
    std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "saved" : "cannot save",
                 qPrintable(fileName));
    if (exit || !saved)
        QCoreApplication::exit(saved ? 0 : 1);
}

// Drops the folder onto the window and waits for its groups; with an output folder,
// runs Stitch All and waits for its second panorama.
int showFolder(MainWindow *window, const QString &folder, const QString &out,
               const QString &stitchAllFolder, const QString &mode)
{
    MainWindowTester t(window);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QDir(folder).absolutePath())});
    QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QDropEvent drop(QPointF(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    if (mode == QLatin1String("grouping")) {
        // The photos are in; the picture shows the search under way.
        if (!t.waitForLoading() || !t.groupingRunning())
            return 1;
        QTimer::singleShot(800, [out] { saveScreen(out); });
        return qApp->exec();
    }
    if (!t.waitForGrouping())
        return 1;
    if (stitchAllFolder.isEmpty()) {
        if (mode == QLatin1String("end"))
            QTimer::singleShot(
                500, [window] { MainWindowTester(window).imageList()->scrollToBottom(); });
        QTimer::singleShot(1500, [out] { saveScreen(out); });
        return qApp->exec();
    }
    acceptStitcherDialog(t.stitcherDlg(), -1);
    auto *answer = new QTimer(window);
    QObject::connect(answer, &QTimer::timeout, window, [window, answer, stitchAllFolder, out] {
        MainWindowTester tester(window);
        StitchAllDlg *dialog = tester.stitchAllDlg();
        if (dialog->isVisible()) {
            dialog->setFolder(stitchAllFolder);
            dialog->setExtension(QStringLiteral("png"));
            dialog->accept();
        } else if (tester.progressDlg()->isVisible() && tester.stitchAllPanorama() == 1) {
            answer->stop();
            QTimer::singleShot(700, [out] { saveScreen(out); });
        }
    });
    answer->start(50);
    t.stitchAllAct()->trigger();
    return qApp->exec();
}

} // namespace

int main(int argc, char *argv[])
{
    Startup::registerResources();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName("Lumivane");
    QCoreApplication::setOrganizationName("Quendrik");
    QTranslator translator;
    Startup::loadTranslation(translator, QLocale::system());
    app.installTranslator(&translator);

    QStringList args = app.arguments();
    int listWidth = 0;
    if (args.size() > 1 && args.at(1).startsWith(QStringLiteral("--list-width=")))
        listWidth = args.takeAt(1).section('=', 1).toInt();
    qint64 memoryBudget = 0;
    if (args.size() > 1 && args.at(1).startsWith(QStringLiteral("--memory-budget=")))
        memoryBudget = args.takeAt(1).section('=', 1).toLongLong() << 20;
    const bool normalSize = args.size() > 1 && args.at(1) == QStringLiteral("--normal-size");
    if (normalSize)
        args.removeAt(1);
    QString adjustSurface;
    if (args.size() > 1 && args.at(1).startsWith(QStringLiteral("--adjust=")))
        adjustSurface = args.takeAt(1).section('=', 1);
    double tilt = 0;
    if (args.size() > 1 && args.at(1).startsWith(QStringLiteral("--straighten=")))
        tilt = args.takeAt(1).section('=', 1).toDouble();
    const bool wholeFolder =
        args.size() > 1 && (args.at(1) == QStringLiteral("--folder") ||
                            args.at(1).startsWith(QStringLiteral("--folder=")));
    const QString folderMode = wholeFolder ? args.takeAt(1).section('=', 1) : QString();
    QString stitchAllFolder;
    if (args.size() > 1 && args.at(1).startsWith(QStringLiteral("--stitch-all=")))
        stitchAllFolder = args.takeAt(1).section('=', 1);
    if (args.size() < 2) {
        std::fprintf(stderr,
                     "usage: %s [--list-width=N] [--memory-budget=MIB [--normal-size]] "
                     "[--adjust=SURFACE | --straighten=DEGREES] "
                     "OUT.png [PHOTO_FOLDER [SURFACE_INDEX]]\n"
                     "       %s [--list-width=N] --folder[=end|grouping] [--stitch-all=OUTDIR] "
                     "OUT.png FOLDER\n",
                     argv[0], argv[0]);
        return 2;
    }
    const QString out = args.at(1);

    auto *window = new MainWindow;
    app.setStyleSheet(Startup::styleSheet());
    window->showNormal();
    window->resize(1440, 900);
    MainWindowTester t(window);
    t.memoryBudget() = memoryBudget;
    if (listWidth > 0) {
        auto *dock = window->findChild<QDockWidget *>();
        window->resizeDocks({dock}, {listWidth}, Qt::Horizontal);
    }

    if (args.size() < 3) {
        QTimer::singleShot(1500, [out] { saveScreen(out); });
        return app.exec();
    }

    if (wholeFolder)
        return showFolder(window, args.at(2), out, stitchAllFolder, folderMode);

    // The photos arrive as a user would bring them: dropped onto the window.
    const QDir folder(args.at(2));
    QList<QUrl> urls;
    for (const QString &name :
         folder.entryList({"*.jpg", "*.JPG", "*.jpeg", "*.png", "*.tif"}, QDir::Files, QDir::Name))
        urls << QUrl::fromLocalFile(folder.absoluteFilePath(name));
    QMimeData photos;
    photos.setUrls(urls);
    // The toolkit delivers a drop to the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &photos, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QDropEvent drop(QPointF(400, 300), Qt::CopyAction, &photos, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    t.imageList()->setCurrentRow(0);
    acceptStitcherDialog(t.stitcherDlg(), args.size() > 3 ? args.at(3).toInt() : -1);
    QObject::connect(
        t.stitcherThread(), &QThread::finished, window,
        [out, adjustSurface, tilt, normalSize, window] {
            if (normalSize) {
                MainWindowTester tester(window);
                tester.normalSizeAct()->trigger();
                for (QScrollBar *bar : {tester.scrollArea()->horizontalScrollBar(),
                                        tester.scrollArea()->verticalScrollBar()})
                    bar->setValue(bar->maximum() / 2);
            }
            if (tilt != 0) {
                // Once only: the Apply inside runs on the same worker.
                static bool started = false;
                if (!started) {
                    started = true;
                    tiltAndStraighten(window, tilt, out);
                }
                return;
            }
            if (!adjustSurface.isEmpty()) {
                MainWindowTester(window).adjustAct()->trigger();
                // The preview is built and drawn on workers: the surface is picked
                // once it is there, the picture taken once the new frame is.
                whenReady(
                    window, [=] { return previewShown(window); },
                    [=] {
                        AdjustPanel *panel = MainWindowTester(window).adjustPanel();
                        const QString surface = adjustSurface.section(',', 0, 0);
                        const int turns = adjustSurface.section(',', 1, 1).toInt();
                        panel->surfaceCombo->setCurrentIndex(
                            panel->surfaceCombo->findData(surface));
                        for (int i = 0; i < std::abs(turns); ++i)
                            (turns > 0 ? panel->turnRightButton : panel->turnLeftButton)->click();
                        whenReady(
                            window, [=] { return previewShown(window); },
                            [=] { QTimer::singleShot(500, [out] { saveScreen(out); }); });
                    });
                return;
            }
            QTimer::singleShot(1500, [out] { saveScreen(out); });
        },
        Qt::QueuedConnection);
    // Stitch can run once every photo is in.
    QObject::connect(t.imageLoader(), &ImageLoader::finished, t.stitchAct(), &QAction::trigger,
                     Qt::QueuedConnection);
    const int code = app.exec();
    // As when the window is closed: a panorama composed by tiles takes its files
    // in the cache folder with it.
    delete window;
    return code;
}
