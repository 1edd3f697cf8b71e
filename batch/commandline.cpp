/*
 * Declares the options, and turns the parsed texts into values and into the reason a console run
 * cannot start. wantsConsole() is asked first, on the raw arguments, because its answer decides
 * which application object is made; process() must run before the values are read or checked.
 * quality() and memoryBudget() mark bad input with a number outside the valid range, which
 * commonError() turns into a message. BatchStitcher::main() calls stitchError() or projectError()
 * before it uses the values.
 */
#include "batch/commandline.h"

#include "project/projectfile.h"
#include "stitching/stitchjob.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <cstring>

// Only the surface and the quality have defaults here, so value() answers for them even when they
// are not given. The angles have none, which lets the project's own angles stand.
CommandLine::CommandLine()
    : stitchOption(QStringLiteral("stitch"),
                   tr("Stitch the photos into a panorama without opening a window.")),
      detectOption(QStringLiteral("detect"),
                   tr("Find the panoramas among the photos in <folder> and print them, one line "
                      "per panorama with its photos separated by tabs, then one line per other "
                      "photo; with --stitch, write each panorama into the -o folder."),
                   tr("folder")),
      // Not a braced list: lupdate would stop reading this constructor's texts there.
      outputOption(QStringList() << QStringLiteral("o") << QStringLiteral("output"),
                   tr("Write the panorama to <file>; its extension names the format (jpg, png, "
                      "tif or bmp). A file that exists is not replaced without --force, and "
                      "never one of the photos. With --detect, the folder to write the "
                      "panoramas into."),
                   tr("file")),
      surfaceOption(QStringLiteral("surface"),
                    tr("Projection surface: plane, cylindrical, spherical, fisheye, "
                       "stereographic, mercator or panini (default: spherical; for --project: "
                       "the project's)."),
                    tr("key"), QStringLiteral("spherical")),
      noCropOption(QStringLiteral("no-crop"),
                   tr("Keep the whole panorama instead of cropping it to the largest filled "
                      "rectangle.")),
      qualityOption(QStringLiteral("quality"), tr("JPEG quality from 10 to 100 (default: 80)."),
                    tr("quality"), QString::number(defaultQuality)),
      saveProjectOption(QStringLiteral("save-project"),
                        tr("With --stitch, also save the panorama as a project in <file> "
                           "(*.lumivane)."),
                        tr("file")),
      projectOption(QStringLiteral("project"),
                    tr("Draw the panorama of the project <file> without opening a window; the "
                       "photos are not aligned again."),
                    tr("file")),
      yawOption(QStringLiteral("yaw"),
                tr("With --project, turn the panorama's view to <degrees> right (negative: "
                   "left)."),
                tr("degrees")),
      pitchOption(QStringLiteral("pitch"),
                  tr("With --project, tilt the view to <degrees> up (negative: down)."),
                  tr("degrees")),
      rollOption(QStringLiteral("roll"),
                 tr("With --project, roll the view <degrees> clockwise (negative: "
                    "anticlockwise)."),
                 tr("degrees")),
      forceOption(QStringLiteral("force"),
                  tr("Replace output files that exist already (the panorama, the project, or "
                     "with --detect the panoramas). A photo being read, a link, a folder or "
                     "anything else but a plain file is never replaced.")),
      memoryOption(QStringLiteral("memory"),
                   tr("Memory a stitch may use, in megabytes (default: what the system has "
                      "free). Photos too many to match in it, or a panorama too large to "
                      "compose in it, are refused before the work starts."),
                   tr("megabytes"))
{
    parser.setApplicationDescription(tr("Joins overlapping photographs into one panorama."));
    parser.addHelpOption();
    parser.addVersionOption();
    // An option that is built above but not added here is unknown to the parser.
    parser.addOptions({stitchOption, detectOption, outputOption, surfaceOption, noCropOption,
                       qualityOption, saveProjectOption, projectOption, yawOption, pitchOption,
                       rollOption, forceOption, memoryOption});
    parser.addPositionalArgument(QStringLiteral("photos"),
                                 tr("Photos to list in the window, or to stitch with --stitch; "
                                    "or a project (*.lumivane) to open in the window."),
                                 tr("[photo...]"));
}

bool CommandLine::wantsConsole(int argc, char **argv)
{
    // Compares plain C strings because no application or parser exists yet. A new option that runs
    // without a window has to be added to this list as well, or it would open the window.
    for (int i = 1; i < argc; ++i) {
        const char *argument = argv[i];
        // After -- all arguments are file names, so in "-- --stitch" the second is a photo's name
        // and the window opens.
        if (std::strcmp(argument, "--") == 0)
            return false;
        for (const char *option : {"--stitch", "--detect", "--project", "--help", "-h", "-?",
                                   "--help-all", "--version", "-v"}) {
            if (std::strcmp(argument, option) == 0)
                return true;
        }
        // Options that take a value may also be written as --detect=FOLDER; 9 and 10 are the
        // lengths of the two prefixes with their equals signs.
        if (std::strncmp(argument, "--detect=", 9) == 0)
            return true;
        if (std::strncmp(argument, "--project=", 10) == 0)
            return true;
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
    // Text that is no whole number, such as 80.5, becomes 0, which commonError() refuses as below
    // 10.
    return ok ? value : 0;
}

qint64 CommandLine::memoryBudget() const
{
    // Three kinds of answer: 0 when the option is absent, bytes for a usable number and -1 for
    // anything else, so --memory 0 is an error and not the default. 2048 gives 2048 << 20 =
    // 2147483648 bytes; the largest accepted result stays below 2^60.
    if (!parser.isSet(memoryOption))
        return 0;
    bool ok = false;
    const qint64 megabytes = parser.value(memoryOption).toLongLong(&ok);
    // Beyond this many megabytes the bytes would not fit in the count.
    constexpr qint64 kMostMegabytes = qint64(1) << 40;
    return ok && megabytes > 0 && megabytes < kMostMegabytes ? megabytes << 20 : -1;
}

bool CommandLine::angle(const QString &name, double *degrees) const
{
    bool ok = false;
    const double value = parser.value(name).toDouble(&ok);
    if (ok && std::isfinite(value))
        *degrees = value;
    return ok && std::isfinite(value);
}

namespace {

bool isProjectFile(const QString &argument)
{
    // Goes by the name alone, in upper or lower case; the file is not opened and need not exist.
    return argument.endsWith('.' + ProjectFile::suffix(), Qt::CaseInsensitive);
}

} // namespace

QStringList CommandLine::photos() const
{
    QStringList paths;
    // Absolute paths stay right if the current folder changes later.
    for (const QString &argument : parser.positionalArguments())
        if (!isProjectFile(argument))
            paths << QFileInfo(argument).absoluteFilePath();
    return paths;
}

QString CommandLine::projectFile() const
{
    // The first project named wins; later ones are ignored, and photos() drops them too.
    for (const QString &argument : parser.positionalArguments())
        if (isProjectFile(argument))
            return QFileInfo(argument).absoluteFilePath();
    return QString();
}

QString CommandLine::commonError() const
{
    // The order decides which message appears when several options are wrong. A surface or quality
    // that is not given passes with its default.
    if (!StitchJob::isSurfaceKey(surface()))
        return tr("Unknown surface %1: use plane, cylindrical, spherical, fisheye, "
                  "stereographic, mercator or panini.")
            .arg(surface());
    if (quality() < 10 || quality() > 100)
        return tr("The quality must be a whole number from 10 to 100.");
    if (memoryBudget() < 0)
        return tr("--memory needs a whole number of megabytes, not %1.")
            .arg(parser.value(memoryOption));
    return QString();
}

QString CommandLine::stitchError() const
{
    // With --detect the photos come from the folder and -o names a folder, not a file, so its
    // rules replace the ones for a plain stitch.
    if (detect()) {
        if (!parser.positionalArguments().isEmpty())
            return tr("--detect takes a folder, not photos.");
        if (stitch() && output().isEmpty())
            return tr("--stitch --detect needs the folder to write into: -o FOLDER.");
        // Refused because -o would have no effect: without --stitch the groups are only printed.
        if (!stitch() && !output().isEmpty())
            return tr("-o with --detect needs --stitch.");
    } else if (output().isEmpty())
        return tr("--stitch needs the file to write: -o FILE.");
    const QString common = commonError();
    if (!common.isEmpty())
        return common;
    if (!detect() && parser.positionalArguments().size() < 2)
        return tr("A panorama needs at least two photos.");
    return QString();
}

QString CommandLine::projectError() const
{
    if (output().isEmpty())
        return tr("--project needs the file to write: -o FILE.");
    const QString common = commonError();
    if (!common.isEmpty())
        return common;
    // The option's first name is the key that angle() looks up and the message shows: --yaw abc
    // gives "--yaw needs an angle in degrees, not abc."
    for (const QCommandLineOption *option : {&yawOption, &pitchOption, &rollOption}) {
        double degrees = 0;
        const QString name = option->names().constFirst();
        if (parser.isSet(*option) && !angle(name, &degrees))
            return tr("--%1 needs an angle in degrees, not %2.").arg(name, parser.value(name));
    }
    if (!parser.positionalArguments().isEmpty())
        return tr("--project draws the photos its project names: name no photos with it.");
    return QString();
}
