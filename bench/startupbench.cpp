// Start-up time: from starting the process to the main window's first painted
// frame. Run without arguments it starts itself several times as a child (offscreen,
// with a throw-away settings folder), each child going through the program's own
// start-up steps and reporting the clock when its first frame is painted; the
// parent prints the median of the differences, so loading the libraries counts.

#include "mainwindow/mainwindow.h"
#include "shell/startup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Reports once, after the first paint pass of the window has fully returned.
class FirstFrame : public QObject
{
public:
    explicit FirstFrame(qint64 mainEntered) : mainEntered(mainEntered) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !seen) {
            seen = true;
            QTimer::singleShot(0, [this]() { report(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void report()
    {
        QTextStream(stdout) << "SHOWN " << monotonicNs() << " " << mainEntered << Qt::endl;
        QCoreApplication::exit(0);
    }

    qint64 mainEntered;
    bool seen = false;
};

// The program's own start-up, step for step, with the window watched.
int runChild(int argc, char *argv[], qint64 mainEntered)
{
    Startup::registerResources();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName("Lumivane");
    QCoreApplication::setOrganizationName("Quendrik");
    QApplication::setWindowIcon(QIcon(":/img/app-icon.png"));
    QTranslator translator;
    Startup::loadTranslation(translator, QLocale::system());
    app.installTranslator(&translator);

    FirstFrame watcher(mainEntered);
    auto *mainWindow = new MainWindow;
    mainWindow->installEventFilter(&watcher);
    app.setStyleSheet(Startup::styleSheet());
    mainWindow->showNormal();
    QTimer::singleShot(20000, &app, []() { QCoreApplication::exit(1); });
    const int status = app.exec();
    delete mainWindow;
    return status;
}

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int runParent(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Time from process start to the first painted window.");
    parser.addHelpOption();
    parser.addOption({"runs", "How many starts.", "count", "7"});
    parser.process(app);
    QTextStream out(stdout);

    QTemporaryDir settings;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", settings.path());
    std::vector<double> total, inMain;
    const int runs = std::max(1, parser.value("runs").toInt());
    for (int i = 0; i <= runs; ++i) {
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const qint64 started = monotonicNs();
        child.start(QCoreApplication::applicationFilePath(), {"--child"});
        if (!child.waitForFinished(30000) || child.exitCode() != 0) {
            out << "STARTUP failed\n";
            return 1;
        }
        const QStringList fields = QString::fromLatin1(child.readAllStandardOutput())
                                       .split(QRegExp("\\s+"), Qt::SkipEmptyParts);
        if (fields.size() < 3 || fields[0] != "SHOWN")
            continue;
        if (i == 0)
            continue; // the first start warms the file cache
        total.push_back(double(fields[1].toLongLong() - started) / 1e6);
        inMain.push_back(double(fields[1].toLongLong() - fields[2].toLongLong()) / 1e6);
    }
    if (total.empty()) {
        out << "STARTUP failed\n";
        return 1;
    }
    out << QString("STARTUP runs=%1 median_ms=%2 min_ms=%3 max_ms=%4 after_main_ms=%5\n")
               .arg(total.size())
               .arg(medianOf(total), 0, 'f', 1)
               .arg(*std::min_element(total.begin(), total.end()), 0, 'f', 1)
               .arg(*std::max_element(total.begin(), total.end()), 0, 'f', 1)
               .arg(medianOf(inMain), 0, 'f', 1);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const qint64 entered = monotonicNs();
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--child")
            return runChild(argc, argv, entered);
    }
    return runParent(argc, argv);
}
