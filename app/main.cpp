#include "mainwindow/mainwindow.h"
#include "mainwindow/startup.h"

#include <QApplication>
#include <QIcon>
#include <QTranslator>

int main(int argc, char *argv[])
{
    Startup::registerResources();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName("Lumivane");
    QCoreApplication::setOrganizationName("Quendrik");
    // The window and task bar icon; the launcher uses the installed hicolor icon.
    QApplication::setWindowIcon(QIcon(":/img/app-icon.png"));
    QGuiApplication::setDesktopFileName("org.example.lumivane");

    QTranslator translator;
    Startup::loadTranslation(translator, QLocale::system());
    app.installTranslator(&translator);

    auto *mainWindow = new MainWindow;
    app.setStyleSheet(Startup::styleSheet());
    mainWindow->showNormal();
    return app.exec();
}
