#include "batch/commandline.h"

#include "stitching/stitchjob.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

CommandLine::CommandLine()
    : stitchOption(QStringLiteral("stitch"),
                   tr("Stitch the photos into a panorama without opening a window.")),
      outputOption({QStringLiteral("o"), QStringLiteral("output")},
                   tr("Write the panorama to <file>; its extension names the format (jpg, png, "
                      "tif or bmp)."),
                   tr("file")),
      surfaceOption(QStringLiteral("surface"),
                    tr("Projection surface: plane, cylindrical, spherical, fisheye or "
                       "stereographic (default: spherical)."),
                    tr("key"), QStringLiteral("spherical")),
      noCropOption(QStringLiteral("no-crop"),
                   tr("Keep the whole panorama instead of cropping it to the largest filled "
                      "rectangle.")),
      qualityOption(QStringLiteral("quality"), tr("JPEG quality from 10 to 100 (default: 80)."),
                    tr("quality"), QString::number(defaultQuality))
{
    parser.setApplicationDescription(tr("Joins overlapping photographs into one panorama."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({stitchOption, outputOption, surfaceOption, noCropOption, qualityOption});
    parser.addPositionalArgument(QStringLiteral("photos"),
                                 tr("Photos to list in the window, or to stitch with --stitch."),
                                 tr("[photo...]"));
}

bool CommandLine::wantsConsole(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const char *argument = argv[i];
        if (std::strcmp(argument, "--") == 0)
            return false;
        for (const char *option :
             {"--stitch", "--help", "-h", "-?", "--help-all", "--version", "-v"}) {
            if (std::strcmp(argument, option) == 0)
                return true;
        }
    }
    return false;
}

void CommandLine::process(const QCoreApplication &app)
{
    parser.process(app);
}

int CommandLine::quality() const
{
    bool ok = false;
    const int value = parser.value(qualityOption).toInt(&ok);
    return ok ? value : 0;
}

QStringList CommandLine::photos() const
{
    QStringList paths;
    for (const QString &argument : parser.positionalArguments())
        paths << QFileInfo(argument).absoluteFilePath();
    return paths;
}

QString CommandLine::stitchError() const
{
    if (output().isEmpty())
        return tr("--stitch needs the file to write: -o FILE.");
    if (!StitchJob::isSurfaceKey(surface()))
        return tr("Unknown surface %1: use plane, cylindrical, spherical, fisheye or "
                  "stereographic.")
            .arg(surface());
    if (quality() < 10 || quality() > 100)
        return tr("The quality must be a whole number from 10 to 100.");
    if (parser.positionalArguments().size() < 2)
        return tr("A panorama needs at least two photos.");
    return QString();
}
