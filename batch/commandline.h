#ifndef LUMIVANE_COMMANDLINE_H
#define LUMIVANE_COMMANDLINE_H

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

// The program's command line: photos (or a project) to open in the window, a
// stitch without a window (--stitch -o OUT [--surface KEY] [--no-crop]
// [--quality Q] [--save-project FILE] PHOTO...), a project drawn without a window
// (--project FILE -o OUT [--surface KEY] [--yaw D] [--pitch D] [--roll D]
// [--no-crop] [--quality Q]), the panoramas found in a folder (--detect DIR, and
// with --stitch -o OUTDIR each of them stitched), --force to let any of them
// replace output files that exist, --memory to bound what a stitch may use, and the
// usual --help and --version.
class CommandLine
{
    Q_DECLARE_TR_FUNCTIONS(CommandLine)

public:
    CommandLine();

    // Whether the arguments ask for the console rather than the window: a stitch,
    // a project to draw, the help or the version. Read from the raw arguments, before any
    // application object exists, because the window's needs a display and the console's must not.
    static bool wantsConsole(int argc, char **argv);

    // Reads the application's arguments. --help and --version print and end the
    // process, as does an unknown option, as command-line programs do.
    void process(const QCoreApplication &app);

    bool stitch() const { return parser.isSet(stitchOption); }
    // The project to draw with --project, as given; empty without one.
    QString project() const { return parser.value(projectOption); }
    // Where --save-project keeps the stitch as a project; empty without one.
    QString saveProject() const { return parser.value(saveProjectOption); }
    bool surfaceGiven() const { return parser.isSet(surfaceOption); }
    // The angle given with --yaw, --pitch or --roll ("yaw", "pitch", "roll");
    // false when the option is not given or is no number.
    bool angle(const QString &name, double *degrees) const;
    bool detect() const { return parser.isSet(detectOption); }
    QString detectFolder() const { return parser.value(detectOption); }
    QString output() const { return parser.value(outputOption); }
    QString surface() const { return parser.value(surfaceOption); }
    bool crop() const { return !parser.isSet(noCropOption); }
    // Whether output files that exist may be replaced (see OutputGuard).
    bool force() const { return parser.isSet(forceOption); }
    // 0 when the value is not a whole number.
    int quality() const;
    // Bytes a stitch may use, from --memory in megabytes; 0 without the option (what
    // the system has free) and -1 when its value is no positive whole number.
    qint64 memoryBudget() const;
    // The photos named, as absolute paths, in the order given; project files
    // (*.lumivane) are not among them.
    QStringList photos() const;
    // The first project file (*.lumivane) named without an option, as an absolute
    // path, for the window to open; empty when none is named.
    QString projectFile() const;
    // Why the options cannot make a stitch, or a search of a folder; empty when
    // they can.
    QString stitchError() const;
    // Why the options cannot draw a project; empty when they can.
    QString projectError() const;

    static constexpr int defaultQuality = 80;

private:
    QCommandLineParser parser;
    QCommandLineOption stitchOption;
    QCommandLineOption detectOption;
    QCommandLineOption outputOption;
    QCommandLineOption surfaceOption;
    QCommandLineOption noCropOption;
    QCommandLineOption qualityOption;
    QCommandLineOption saveProjectOption;
    QCommandLineOption projectOption;
    QCommandLineOption yawOption;
    QCommandLineOption pitchOption;
    QCommandLineOption rollOption;
    QCommandLineOption forceOption;
    QCommandLineOption memoryOption;

    QString commonError() const;
};

#endif // LUMIVANE_COMMANDLINE_H
