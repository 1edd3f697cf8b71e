#ifndef LUMIVANE_COMMANDLINE_H
#define LUMIVANE_COMMANDLINE_H

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

// The program's command line: photos to open in the window, or a stitch without a
// window (--stitch -o OUT [--surface KEY] [--no-crop] [--quality Q] PHOTO...), and
// the usual --help and --version.
class CommandLine
{
    Q_DECLARE_TR_FUNCTIONS(CommandLine)

public:
    CommandLine();

    // Whether the arguments ask for the console rather than the window: a stitch,
    // the help or the version. Read from the raw arguments, before any application
    // object exists, because the window's needs a display and the console's must
    // not.
    static bool wantsConsole(int argc, char **argv);

    // Reads the application's arguments. --help and --version print and end the
    // process, as does an unknown option, as command-line programs do.
    void process(const QCoreApplication &app);

    bool stitch() const { return parser.isSet(stitchOption); }
    QString output() const { return parser.value(outputOption); }
    QString surface() const { return parser.value(surfaceOption); }
    bool crop() const { return !parser.isSet(noCropOption); }
    // 0 when the value is not a whole number.
    int quality() const;
    // The photos named, as absolute paths, in the order given.
    QStringList photos() const;
    // Why the options cannot make a stitch; empty when they can.
    QString stitchError() const;

    static constexpr int defaultQuality = 80;

private:
    QCommandLineParser parser;
    QCommandLineOption stitchOption;
    QCommandLineOption outputOption;
    QCommandLineOption surfaceOption;
    QCommandLineOption noCropOption;
    QCommandLineOption qualityOption;
};

#endif // LUMIVANE_COMMANDLINE_H
