// Starts the real main window as the program does, optionally stitches a folder
// of photos through the Stitch command, and saves a picture of the screen.
//
// usage: lumivane-screenshot [--list-width=N] [--adjust=SURFACE] OUT.png [PHOTO_FOLDER
//        [SURFACE_INDEX]]
//
// --list-width widens the image list's dock as a user dragging its edge would.
// --adjust opens Adjust Panorama after the stitch and picks that surface in it.

#include "mainwindowtester.h"
#include "shell/startup.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QDropEvent>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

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

void saveScreen(const QString &fileName)
{
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    const bool saved = shot.save(fileName);
    std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "saved" : "cannot save",
                 qPrintable(fileName));
    QCoreApplication::exit(saved ? 0 : 1);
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
    QString adjustSurface;
    if (args.size() > 1 && args.at(1).startsWith(QStringLiteral("--adjust=")))
        adjustSurface = args.takeAt(1).section('=', 1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: %s [--list-width=N] [--adjust=SURFACE] OUT.png [PHOTO_FOLDER [SURFACE_INDEX]]\n",
                     argv[0]);
        return 2;
    }
    const QString out = args.at(1);

    auto *window = new MainWindow;
    app.setStyleSheet(Startup::styleSheet());
    window->showNormal();
    window->resize(1440, 900);
    MainWindowTester t(window);
    if (listWidth > 0) {
        auto *dock = window->findChild<QDockWidget *>();
        window->resizeDocks({dock}, {listWidth}, Qt::Horizontal);
    }

    if (args.size() < 3) {
        QTimer::singleShot(1500, [out] { saveScreen(out); });
        return app.exec();
    }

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
        [out, adjustSurface, window] {
            if (!adjustSurface.isEmpty()) {
                MainWindowTester adjusting(window);
                adjusting.adjustAct()->trigger();
                // The preview is built on a worker; the surface is picked once it is there.
                QTimer::singleShot(3000, window, [window, adjustSurface] {
                    QComboBox *surfaces = MainWindowTester(window).adjustPanel()->surfaceCombo;
                    surfaces->setCurrentIndex(surfaces->findData(adjustSurface));
                });
            }
            QTimer::singleShot(adjustSurface.isEmpty() ? 1500 : 4500, [out] { saveScreen(out); });
        },
        Qt::QueuedConnection);
    // Stitch can run once every photo is in.
    QObject::connect(t.imageLoader(), &ImageLoader::finished, t.stitchAct(), &QAction::trigger,
                     Qt::QueuedConnection);
    return app.exec();
}
