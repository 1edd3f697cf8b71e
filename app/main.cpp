#include "batch/batchstitcher.h"
#include "batch/commandline.h"
#include "mainwindow/mainwindow.h"
#include "shell/startup.h"
#include "tiles/cachefolder.h"

#include <QApplication>
#include <QIcon>
#include <QTranslator>

int main(int argc, char *argv[])
{
    Startup::registerResources();
    // A stitch from a script, --help and --version need no display.
    if (CommandLine::wantsConsole(argc, argv))
        return BatchStitcher::main(argc, argv);

    QApplication app(argc, argv);
    Startup::setIdentity();
    // Large panoramas of a run that crashed are still in the cache folder.
    CacheFolder::removeLeftovers();
    // The window and task bar icon; the launcher uses the installed hicolor icon.
    QApplication::setWindowIcon(QIcon(":/img/app-icon.png"));
    QGuiApplication::setDesktopFileName("org.example.lumivane");

    // The toolkit's catalogue first: the program's own, installed later, is asked first.
    QTranslator toolkitTranslator;
    Startup::loadToolkitTranslation(toolkitTranslator, QLocale::system());
    app.installTranslator(&toolkitTranslator);
    QTranslator translator;
    Startup::loadTranslation(translator, QLocale::system());
    app.installTranslator(&translator);
    CommandLine commandLine;
    commandLine.process(app);

    auto *mainWindow = new MainWindow;
    app.setStyleSheet(Startup::styleSheet());
    // Not showNormal(): a window closed maximized comes back maximized.
    mainWindow->show();
    mainWindow->addPhotosLater(commandLine.photos());
    mainWindow->openProjectLater(commandLine.projectFile());
    return app.exec();
}
