// The command line: photos named there are listed at start-up, and --stitch runs
// the real program without a window or a display: the same job as the window's,
// a panorama on success, one line saying why and nothing written on failure.

#include "batch/batchwriter.h"
#include "batch/commandline.h"
#include "iccprofiles.h"
#include "mainwindow/listentry.h"
#include "mainwindow/mainwindow.h"
#include "mainwindowtester.h"
#include "photos/colourprofile.h"
#include "photos/photometadata.h"
#include "pipetrap.h"
#include "project/projectopener.h"
#include "shell/startup.h"
#include "stitching/photostitcher.h"
#include "tiles/cachefile.h"
#include "tiles/panoramaexport.h"
#include "tiles/tiledimagebuilder.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QImageReader>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

QString shared(const QString &set, const QString &name)
{
    return QStringLiteral(LUMIVANE_DATA_DIR "/real/") + set + "/" + name;
}

QString fixture(const QString &name)
{
    return QStringLiteral(LUMIVANE_SOURCE_DIR "/tests/data/") + name;
}

struct Run
{
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QStringList errorLines;
    QString output;
};

// The real executable, as a script runs it on a machine with no display at all;
// with cacheHome, the user's cache is there.
Run runProgram(const QStringList &arguments, const QString &locale = QString(),
               const QString &workingFolder = QString(), const QString &cacheHome = QString())
{
    QProcess process;
    process.setWorkingDirectory(workingFolder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    if (!locale.isEmpty()) {
        environment.remove("LANGUAGE");
        environment.insert("LC_ALL", locale);
    }
    if (!cacheHome.isEmpty())
        environment.insert("XDG_CACHE_HOME", cacheHome);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(LUMIVANE_EXECUTABLE), arguments);
    Run run;
    if (!process.waitForFinished(300000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.status = process.exitStatus();
    run.errorLines =
        QString::fromLocal8Bit(process.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    run.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return run;
}

// What the same job gives in this process for the same photos.
PhotoStitcher::Result stitchHere(const QStringList &files, const QString &surface)
{
    QVector<QImage> images;
    QVector<const QImage *> photos;
    for (const QString &file : files) {
        QImageReader reader(file);
        reader.setAutoTransform(true);
        images << reader.read();
    }
    for (const QImage &image : images)
        photos << &image;
    return PhotoStitcher(surface).stitch(photos);
}

// What a folder holds, entry by entry, without opening anything but plain files
// (a named pipe would wait for a writer): a refused run must leave it as it was,
// without even a temporary file.
QMap<QString, QString> snapshot(const QString &folder)
{
    QMap<QString, QString> entries;
    for (const QString &name :
         QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString path = folder + "/" + name;
        struct stat status
        {
        };
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
            entries[name] = "gone";
        else if (S_ISLNK(status.st_mode))
            entries[name] = "link to " + QFile::symLinkTarget(path);
        else if (S_ISDIR(status.st_mode))
            entries[name] = "folder";
        else if (S_ISFIFO(status.st_mode))
            entries[name] = "pipe";
        else {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            entries[name] =
                QString::number(status.st_ino) + " " +
                QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex();
        }
    }
    return entries;
}

// What a run said, and how it ended.
QString said(const Run &run)
{
    return run.errorLines.join('\n') +
           QStringLiteral("\n(exit code %1, %2)")
               .arg(run.exitCode)
               .arg(run.status == QProcess::NormalExit ? "normal exit" : "crashed");
}

// Files below the cache folder: what a run leaves behind there.
QStringList cachedFiles(const QString &cacheHome)
{
    QStringList files;
    QDirIterator it(cacheHome, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

} // namespace

class TestBatchMode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void wantsConsole_data();
    void wantsConsole();
    void photosOnTheCommandLineAreListed();
    void stitches_data();
    void stitches();
    void failsWithOneLine_data();
    void failsWithOneLine();
    void detectPrintsTheGroups();
    void detectStitchesEveryGroup();
    void detectFailsWithoutPanorama_data();
    void detectFailsWithoutPanorama();
    void helpAndVersion();
    void helpInTheInterfaceLanguage_data();
    void helpInTheInterfaceLanguage();
    void savesAndDrawsAProject_data();
    void savesAndDrawsAProject();
    void copiesAreStitchedOnce();
    void saysWhenAProfileIsSetAside();
    void tooManyPhotosForTheMemory();
    void composesByTilesBeyondTheMemory_data();
    void composesByTilesBeyondTheMemory();
    void wideJpegIsRefused_data();
    void wideJpegIsRefused();
    void removesWhatAKilledRunLeft();
    void neverWritesOverAFile_data();
    void neverWritesOverAFile();
    void photosBecomePipesDuringTheRun_data();
    void photosBecomePipesDuringTheRun();

private:
    QString detectFolder() const { return dir.filePath("detect"); }
    QString inDetect(const QString &name) const { return detectFolder() + "/" + name; }

    QTemporaryDir dir;
};

void TestBatchMode::initTestCase()
{
    QVERIFY(dir.isValid());
    Startup::registerResources();
    QVERIFY(QDir(dir.path()).mkdir("failed"));
    QFile notes(dir.filePath("notes.jpg"));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("These are notes, not a photograph.\n");

    // Two sweeps shot on different days and one photo that overlaps neither, as
    // copied off the card; the notes file beside them is no photo and no line.
    QVERIFY(QDir(dir.path()).mkdir("detect"));
    const QList<QPair<QString, QString>> copies = {{"cathedral_a/a1.jpg", "c1.jpg"},
                                                   {"cathedral_a/a2.jpg", "c2.jpg"},
                                                   {"cathedral_a/a3.jpg", "c3.jpg"},
                                                   {"pier/1.jpg", "p1.jpg"},
                                                   {"pier/2.jpg", "p2.jpg"},
                                                   {"pier/3.jpg", "p3.jpg"},
                                                   {"uttower/uttower_left.jpg", "u.jpg"}};
    for (const auto &[from, to] : copies)
        QVERIFY(QFile::copy(QStringLiteral(LUMIVANE_DATA_DIR "/real/") + from, inDetect(to)));
    QVERIFY(QFile::copy(dir.filePath("notes.jpg"), inDetect("notes.txt")));
    QVERIFY(QDir(dir.path()).mkdir("lonely"));
    QVERIFY(QFile::copy(shared("uttower", "uttower_left.jpg"), dir.filePath("lonely/u.jpg")));
    QVERIFY(QFile::copy(shared("hill", "1.jpg"), dir.filePath("lonely/h.jpg")));
    // A folder that holds the panorama of an earlier run.
    QVERIFY(QDir(dir.path()).mkdir("taken"));
    QVERIFY(QFile::copy(dir.filePath("notes.jpg"), dir.filePath("taken/c1-panorama.jpg")));
}

void TestBatchMode::wantsConsole_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("console");
    QTest::newRow("no arguments") << QStringList() << false;
    QTest::newRow("photos to open") << QStringList{"a.heic", "b.dng"} << false;
    QTest::newRow("a stitch") << QStringList{"--stitch", "-o", "p.jpg", "a.jpg", "b.jpg"} << true;
    QTest::newRow("a folder's panoramas") << QStringList{"--detect", "card"} << true;
    QTest::newRow("a folder's panoramas, one word") << QStringList{"--detect=card"} << true;
    QTest::newRow("help") << QStringList{"--help"} << true;
    QTest::newRow("short help") << QStringList{"-h"} << true;
    QTest::newRow("version") << QStringList{"--version"} << true;
    QTest::newRow("a photo named like an option") << QStringList{"--", "--stitch"} << false;
    QTest::newRow("toolkit option") << QStringList{"-style", "fusion", "a.jpg"} << false;
    QTest::newRow("a project to draw")
        << QStringList{"--project", "p.lumivane", "-o", "p.jpg"} << true;
    QTest::newRow("a project to draw, joined") << QStringList{"--project=p.lumivane"} << true;
    QTest::newRow("a project to open") << QStringList{"p.lumivane"} << false;
}

void TestBatchMode::wantsConsole()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, console);
    QList<QByteArray> storage{"lumivane"};
    for (const QString &argument : arguments)
        storage << argument.toLocal8Bit();
    QVector<char *> argv;
    for (QByteArray &argument : storage)
        argv << argument.data();
    QCOMPARE(CommandLine::wantsConsole(argv.size(), argv.data()), console);
}

// As a file manager's "Open with" starts it: the window comes up, then lists the
// photos in the order given, each with its file.
void TestBatchMode::photosOnTheCommandLineAreListed()
{
    auto *window = new MainWindow;
    MainWindowTester t(window);
    const QStringList files = {fixture("pier-crop1.heic"), fixture("orient6.dng"),
                               shared("hill", "1.jpg")};
    window->addPhotosLater(files);
    QCOMPARE(t.imageList()->count(), 0);
    QTRY_COMPARE(t.imageList()->count(), 3);
    for (int row = 0; row < files.size(); ++row)
        QCOMPARE(t.imageList()->item(row)->data(ListEntry::FilePathRole).toString(), files[row]);
    QCOMPARE(t.listImage(1)->size(), QSize(32, 48));
    QVERIFY(t.stitchAct()->isEnabled());
    MainWindowTester::destroy(window);
}

void TestBatchMode::stitches_data()
{
    QTest::addColumn<QStringList>("photos");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("surface");
    QTest::addColumn<bool>("crop");
    const QStringList hill = {shared("hill", "1.jpg"), shared("hill", "2.jpg"),
                              shared("hill", "3.jpg")};
    const QStringList crops = {fixture("pier-crop1.heic"), fixture("pier-crop2.heic"),
                               fixture("pier-crop3.heic")};
    QTest::newRow("JPEG, cropped") << hill << QStringList() << "hill.jpg"
                                   << "spherical" << true;
    QTest::newRow("PNG, whole, cylindrical")
        << hill << QStringList{"--no-crop", "--surface", "cylindrical"} << "hill.png"
        << "cylindrical" << false;
    // Crops of one photo drawn on a plane give back the photo's own rectangle,
    // with nothing to crop; on a sphere their edges bend and the crop shows.
    QTest::newRow("HEIC crops to TIFF, spherical")
        << crops << QStringList{"--surface", "spherical", "--quality", "95"} << "pier.tif"
        << "spherical" << true;
    QTest::newRow("JPEG to TIFF, plane") << hill << QStringList{"--surface", "plane"} << "hill.tif"
                                         << "plane" << true;
}

void TestBatchMode::stitches()
{
    QFETCH(QStringList, photos);
    QFETCH(QStringList, options);
    QFETCH(QString, output);
    QFETCH(QString, surface);
    QFETCH(bool, crop);
    const QString target = dir.filePath(output);
    const Run run = runProgram(QStringList{"--stitch", "-o", target} + options + photos);
    QCOMPARE(run.status, QProcess::NormalExit);
    QVERIFY2(run.exitCode == 0, qPrintable(run.errorLines.join('\n')));
    QVERIFY(!run.errorLines.filter("Finding features").isEmpty());
    // Matching says how far it has come, pair by pair: three photos make three pairs.
    QVERIFY(
        !run.errorLines.filter(QRegularExpression("Matching photos \\(pair 3 of 3\\)$")).isEmpty());
    QVERIFY(!run.errorLines.filter("Blending").isEmpty());
    QVERIFY(run.errorLines.last().startsWith("Wrote " + target));

    const PhotoStitcher::Result here = stitchHere(photos, surface);
    QCOMPARE(here.outcome, StitchJob::Outcome::Ok);
    const QSize expected = crop && here.crop.filled ? here.crop.rect.size() : here.panorama.size();
    const QImage written(target);
    QCOMPARE(written.size(), expected);
    QVERIFY(crop ? expected != here.panorama.size() : true);

    const PhotoMetadata metadata = PhotoMetadata::fromFile(target);
    const PhotoMetadata first = PhotoMetadata::fromFile(photos.first());
    QCOMPARE(metadata.make, first.make);
    QCOMPARE(metadata.model, first.model);
    QCOMPARE(metadata.dateTaken, first.dateTaken);
}

void TestBatchMode::failsWithOneLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");
    const QString out = dir.filePath("failed/never.jpg");
    const QStringList hill = {shared("hill", "1.jpg"), shared("hill", "2.jpg")};
    QTest::newRow("no overlap") << QStringList{"--stitch", "-o", out,
                                               shared("no_overlap", "prtn00.jpg"),
                                               shared("no_overlap", "prtn09.jpg")}
                                << "Cannot stitch, not enough key points.";
    QTest::newRow("unreadable photo")
        << QStringList{"--stitch", "-o", out, shared("hill", "1.jpg"), dir.filePath("notes.jpg")}
        << "Cannot read file " + dir.filePath("notes.jpg") + ".";
    QTest::newRow("missing photo")
        << QStringList{"--stitch", "-o", out, shared("hill", "1.jpg"), dir.filePath("gone.jpg")}
        << "Cannot read file " + dir.filePath("gone.jpg") + ".";
    const QString noFolder = dir.filePath("failed/no/such/folder/pano.jpg");
    QTest::newRow("unwritable output")
        << QStringList{"--stitch", "-o", noFolder} + hill << "Cannot write file " + noFolder + ".";
    QTest::newRow("no format for the output") << QStringList{"--stitch", "-o", out + ".xyz"} + hill
                                              << "Cannot write file " + out + ".xyz.";
    QTest::newRow("no output") << QStringList{"--stitch"} + hill
                               << "--stitch needs the file to write: -o FILE.";
    QTest::newRow("unknown surface")
        << QStringList{"--stitch", "-o", out, "--surface", "cube"} + hill
        << "Unknown surface cube: use plane, cylindrical, spherical, fisheye, stereographic, "
           "mercator or panini.";
    QTest::newRow("quality out of range")
        << QStringList{"--stitch", "-o", out, "--quality", "5"} + hill
        << "The quality must be a whole number from 10 to 100.";
    QTest::newRow("memory that is no number")
        << QStringList{"--stitch", "-o", out, "--memory", "lots"} + hill
        << "--memory needs a whole number of megabytes, not lots.";
    QTest::newRow("no memory") << QStringList{"--stitch", "-o", out, "--memory", "0"} + hill
                               << "--memory needs a whole number of megabytes, not 0.";
    QTest::newRow("one photo") << QStringList{"--stitch", "-o", out, shared("hill", "1.jpg")}
                               << "A panorama needs at least two photos.";
    const QString once = shared("hill", "1.jpg");
    QTest::newRow("one photo five times")
        << QStringList{"--stitch", "-o", out, once, once, once, once, once}
        << "Cannot stitch, the photos are copies of one another: a panorama needs two "
           "different photos.";
    const QString missing = dir.filePath("no-such.lumivane");
    QTest::newRow("missing project")
        << QStringList{"--project", missing, "-o", out} << "Cannot read file " + missing + ".";
    const QString damaged = dir.filePath("damaged.lumivane");
    QFile file(damaged);
    file.open(QIODevice::WriteOnly);
    file.write("{\"format\": \"lumivane-project\", \"version\": 1, \"photos\": [");
    file.close();
    QTest::newRow("damaged project") << QStringList{"--project", damaged, "-o", out}
                                     << "Cannot open " + damaged + ": the project is damaged.";
    QTest::newRow("project without output")
        << QStringList{"--project", damaged} << "--project needs the file to write: -o FILE.";
    QTest::newRow("an angle that is no number")
        << QStringList{"--project", damaged, "-o", out, "--roll", "left"}
        << "--roll needs an angle in degrees, not left.";
    QTest::newRow("photos beside a project")
        << QStringList{"--project", damaged, "-o", out} + hill
        << "--project draws the photos its project names: name no photos with it.";
}

void TestBatchMode::failsWithOneLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    const Run run = runProgram(arguments);
    QCOMPARE(run.status, QProcess::NormalExit);
    QVERIFY(run.exitCode != 0);
    QVERIFY(!run.errorLines.isEmpty());
    QCOMPARE(run.errorLines.last(), reason);
    // Nothing written, not even a temporary file.
    const QStringList left =
        QDir(dir.filePath("failed")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QCOMPARE(left, QStringList());
}

// Scripts read standard output: the panoramas a line each, tab-separated, in the
// order they were shot, then the other photos, and not a word more.
void TestBatchMode::detectPrintsTheGroups()
{
    const Run run = runProgram({"--detect", detectFolder()});
    QCOMPARE(run.status, QProcess::NormalExit);
    QVERIFY2(run.exitCode == 0, qPrintable(run.errorLines.join('\n')));
    const QStringList expected = {
        QStringList{inDetect("c1.jpg"), inDetect("c2.jpg"), inDetect("c3.jpg")}.join('\t'),
        QStringList{inDetect("p1.jpg"), inDetect("p2.jpg"), inDetect("p3.jpg")}.join('\t'),
        inDetect("u.jpg")};
    QCOMPARE(run.output.split('\n', Qt::SkipEmptyParts), expected);
    QVERIFY(run.output.endsWith('\n'));
    QCOMPARE(run.errorLines.last(), QString("Found 2 panoramas"));
}

void TestBatchMode::detectStitchesEveryGroup()
{
    QVERIFY(QDir(dir.path()).mkdir("panoramas"));
    const QString out = dir.filePath("panoramas");
    const Run run = runProgram({"--stitch", "--detect", detectFolder(), "-o", out});
    QCOMPARE(run.status, QProcess::NormalExit);
    QVERIFY2(run.exitCode == 0, qPrintable(run.errorLines.join('\n')));
    QCOMPARE(QDir(out).entryList(QDir::Files), (QStringList{"c1-panorama.jpg", "p1-panorama.jpg"}));
    for (const char *name : {"c1", "p1"}) {
        // Each group whole in its panorama.
        const QStringList wrote = run.errorLines.filter("Wrote " + out + "/" + name);
        QCOMPARE(wrote.size(), 1);
        QVERIFY2(wrote.first().endsWith("from 3 of 3 photos."), qPrintable(wrote.first()));
        QVERIFY(!QImage(out + "/" + name + "-panorama.jpg").isNull());
        QCOMPARE(PhotoMetadata::fromFile(out + "/" + name + "-panorama.jpg").dateTaken,
                 PhotoMetadata::fromFile(inDetect(QString(name) + ".jpg")).dateTaken);
    }
    QVERIFY(!run.errorLines.filter("Panorama 2 of 2").isEmpty());
}

void TestBatchMode::detectFailsWithoutPanorama_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QStringList>("printed");
    const QString lonely = dir.filePath("lonely");
    QTest::newRow("no two photos overlap")
        << QStringList{"--detect", lonely}
        << "No panorama in " + lonely + ": no two of its 2 photos overlap as a panorama's do."
        << QStringList{lonely + "/u.jpg", lonely + "/h.jpg"};
    QTest::newRow("nothing written either")
        << QStringList{"--stitch", "--detect", lonely, "-o", dir.filePath("failed")}
        << "No panorama in " + lonely + ": no two of its 2 photos overlap as a panorama's do."
        << QStringList{lonely + "/u.jpg", lonely + "/h.jpg"};
    QTest::newRow("no such folder")
        << QStringList{"--detect", dir.filePath("nowhere")}
        << "No folder " + dir.filePath("nowhere") + "." << QStringList();
    QTest::newRow("no output folder")
        << QStringList{"--stitch", "--detect", lonely, "-o", dir.filePath("failed/none")}
        << "No folder " + dir.filePath("failed/none") + " to write the panoramas into."
        << QStringList();
    QTest::newRow("photos instead of a folder")
        << QStringList{"--detect", lonely, shared("hill", "1.jpg")}
        << "--detect takes a folder, not photos." << QStringList();
    QTest::newRow("stitch without output")
        << QStringList{"--stitch", "--detect", lonely}
        << "--stitch --detect needs the folder to write into: -o FOLDER." << QStringList();
    const QString taken = dir.filePath("taken/c1-panorama.jpg");
    QTest::newRow("a panorama's file exists")
        << QStringList{"--stitch", "--detect", detectFolder(), "-o", dir.filePath("taken")}
        << "Will not write over " + taken + ": it exists already (--force replaces it)."
        << QStringList{
               QStringList{inDetect("c1.jpg"), inDetect("c2.jpg"), inDetect("c3.jpg")}.join('\t'),
               QStringList{inDetect("p1.jpg"), inDetect("p2.jpg"), inDetect("p3.jpg")}.join('\t'),
               inDetect("u.jpg")};
}

void TestBatchMode::detectFailsWithoutPanorama()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    QFETCH(QStringList, printed);
    const Run run = runProgram(arguments);
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.errorLines.last(), reason);
    QCOMPARE(run.output.split('\n', Qt::SkipEmptyParts), printed);
    // Nothing stitched, nothing written.
    QCOMPARE(run.errorLines.filter("Panorama 1 of"), QStringList());
    const QStringList left =
        QDir(dir.filePath("failed")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QCOMPARE(left, QStringList());
    QCOMPARE(QDir(dir.filePath("taken")).entryList(QDir::Files), QStringList{"c1-panorama.jpg"});
}

void TestBatchMode::helpAndVersion()
{
    const Run help = runProgram({"--help"});
    QCOMPARE(help.exitCode, 0);
    for (const char *option :
         {"--stitch", "--detect", "--output", "--surface", "--no-crop", "--quality",
          "--save-project", "--project", "--yaw", "--pitch", "--roll", "--force"})
        QVERIFY2(help.output.contains(option), option);
    const Run version = runProgram({"--version"});
    QCOMPARE(version.exitCode, 0);
    QCOMPARE(version.output.trimmed(), QString("Lumivane " LUMIVANE_TEST_VERSION));
}

void TestBatchMode::helpInTheInterfaceLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("lines");

    // The toolkit's own lines and the program's, in one language.
    QTest::newRow("German") << "de_DE.UTF-8"
                            << QStringList{"Aufruf:", "Optionen:",
                                           "Zeigt Hilfe zu den Kommandozeilenoptionen an.",
                                           "Zeigt Versionsinformation an."};
    QTest::newRow("Dutch") << "nl_NL.UTF-8"
                           << QStringList{"Gebruik:", "Opties:", "Toont versie-informatie."};
    QTest::newRow("English") << "en_US.UTF-8"
                             << QStringList{
                                    "Usage:", "Options:", "Displays help on commandline options."};
}

void TestBatchMode::helpInTheInterfaceLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, lines);
    const Run help = runProgram({"--help"}, locale);
    QCOMPARE(help.exitCode, 0);
    for (const QString &line : lines)
        QVERIFY2(help.output.contains(line), qPrintable(line + " in:\n" + help.output));
    // The program's own description, from its catalogue.
    if (locale.startsWith("en"))
        QVERIFY(help.output.contains("Joins overlapping photographs into one panorama."));
    else
        QVERIFY(!help.output.contains("Joins overlapping photographs into one panorama."));
}

void TestBatchMode::savesAndDrawsAProject_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("surface"); // empty: as saved
    QTest::addColumn<double>("yaw");

    QTest::newRow("as saved") << QStringList() << QString() << 0.0;
    QTest::newRow("panini, turned right")
        << QStringList{"--surface", "panini", "--yaw", "12.5"} << "panini" << 12.5;
}

// A stitch kept with --save-project is drawn by --project, without a display and
// without aligning: as saved it gives the stitch's own pixels and crop; with
// another surface and angles it gives what the window's renderer gives for them.
void TestBatchMode::savesAndDrawsAProject()
{
    QFETCH(QStringList, options);
    QFETCH(QString, surface);
    QFETCH(double, yaw);
    const QStringList hill = {shared("hill", "1.jpg"), shared("hill", "2.jpg"),
                              shared("hill", "3.jpg")};
    const QString row = QString(QTest::currentDataTag()).replace(' ', '-').remove(',');
    const QString project = dir.filePath(row + ".lumivane");
    const QString stitched = dir.filePath(row + "-stitched.png");
    const Run stitch =
        runProgram(QStringList{"--stitch", "-o", stitched, "--save-project", project} + hill);
    QVERIFY2(stitch.exitCode == 0, qPrintable(stitch.errorLines.join('\n')));

    const QString drawn = dir.filePath(row + "-drawn.png");
    const Run run = runProgram(QStringList{"--project", project, "-o", drawn} + options);
    QCOMPARE(run.status, QProcess::NormalExit);
    QVERIFY2(run.exitCode == 0, qPrintable(run.errorLines.join('\n')));
    QVERIFY(run.errorLines.filter("Finding features").isEmpty());
    QVERIFY(run.errorLines.filter("Estimating").isEmpty());
    QVERIFY(!run.errorLines.filter("Blending").isEmpty());
    if (surface.isEmpty()) {
        QVERIFY(QImage(drawn) == QImage(stitched));
        return;
    }
    PhotoStitcher stitcher("spherical");
    ProjectOpener::Opened opened = ProjectOpener::read(project);
    QVERIFY(opened.ok());
    opened.document.projection.surface = surface;
    opened.document.projection.yaw = yaw;
    const PhotoStitcher::Result here = stitcher.render(opened.document);
    QCOMPARE(here.outcome, StitchJob::Outcome::Ok);
    QVERIFY(here.crop.filled);
    const QImage expected =
        here.panorama.copy(here.crop.rect).convertToFormat(QImage::Format_RGB32);
    QVERIFY(QImage(drawn).convertToFormat(QImage::Format_RGB32) == expected);
}

// A photo named twice, or a copy of it under another name, is said before the
// stitch and stitched once.
void TestBatchMode::copiesAreStitchedOnce()
{
    const QString copy = dir.filePath("copy-of-2.jpg");
    QVERIFY(QFile::copy(shared("hill", "2.jpg"), copy));
    const QString target = dir.filePath("copies.jpg");
    const Run run = runProgram({"--stitch", "-o", target, shared("hill", "1.jpg"),
                                shared("hill", "2.jpg"), copy, shared("hill", "3.jpg")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.errorLines.join('\n')));
    const QStringList said = run.errorLines.filter("Left out");
    QCOMPARE(said, QStringList{"Left out " + copy + ": it is a copy of " + shared("hill", "2.jpg") +
                               "."});
    QVERIFY(run.errorLines.indexOf(said.first()) <
            run.errorLines.indexOf(QRegularExpression("^\\[.*Finding features.*")));
    QVERIFY2(run.errorLines.last().endsWith("from 3 of 4 photos."),
             qPrintable(run.errorLines.last()));
}

// A photo whose profile does not describe its pixels is stitched as sRGB: the run
// says so once, naming the photo, and the panorama carries no profile.
void TestBatchMode::saysWhenAProfileIsSetAside()
{
    const QString cmyk = dir.filePath("cmyk-2.jpg");
    QVERIFY(IccProfiles::tagged(QImage(shared("hill", "2.jpg")), IccProfiles::forPixels("CMYK"))
                .save(cmyk, "JPEG", 95));
    const QString target = dir.filePath("profile-set-aside.png");
    const Run run = runProgram(
        {"--stitch", "-o", target, shared("hill", "1.jpg"), cmyk, shared("hill", "3.jpg")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.errorLines.join('\n')));
    QCOMPARE(run.errorLines.filter("colour profile"),
             QStringList{ColourProfile::setAsideNotice(cmyk)});
    QImageReader written(target);
    const QImage panorama = written.read();
    QVERIFY(!panorama.isNull());
    QVERIFY(!panorama.colorSpace().isValid());
}

// --memory bounds what the stitch may use: photos too many to register in it are
// refused before any feature is searched, with what they would need; in a bound
// they fit, the same photos stitch.
void TestBatchMode::tooManyPhotosForTheMemory()
{
    const QString target = dir.filePath("bounded.jpg");
    const QStringList hill = {shared("hill", "1.jpg"), shared("hill", "2.jpg"),
                              shared("hill", "3.jpg")};
    Run run = runProgram(QStringList{"--stitch", "-o", target, "--memory", "2"} + hill);
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 1);
    const QRegularExpression reason("^Cannot stitch, matching this many photos at once would "
                                    "need about ([0-9]+) MB of memory, more than the 2 MB free\\. "
                                    "Stitch them in smaller sets\\.$");
    const QRegularExpressionMatch said =
        reason.match(run.errorLines.value(run.errorLines.size() - 1));
    QVERIFY2(said.hasMatch(), qPrintable(run.errorLines.join('\n')));
    QVERIFY(said.captured(1).toInt() > 2);
    QVERIFY(run.errorLines.filter("Finding features").isEmpty());
    QVERIFY(!QFileInfo::exists(target));

    run = runProgram(QStringList{"--stitch", "-o", target, "--memory", "64"} + hill);
    QVERIFY2(run.exitCode == 0, qPrintable(run.errorLines.join('\n')));
    QVERIFY(QFileInfo::exists(target));
}

void TestBatchMode::composesByTilesBeyondTheMemory_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("crop");
    QTest::newRow("TIFF, cropped") << "tif" << true;
    QTest::newRow("TIFF, whole") << "tif" << false;
    QTest::newRow("PNG, cropped") << "png" << true;
    QTest::newRow("PNG, whole") << "png" << false;
}

// A memory bound that registering hill's photos fits into (about 4 MB) but
// composing their panorama at once does not: the stitch composes by tiles into
// the cache folder and writes the same pixels, cropped or whole, with the first
// photo's metadata, as without the bound; the project it keeps draws the same
// panorama by tiles; and no file stays in the cache folder.
void TestBatchMode::composesByTilesBeyondTheMemory()
{
    QFETCH(QString, format);
    QFETCH(bool, crop);
    const QStringList hill = {shared("hill", "1.jpg"), shared("hill", "2.jpg"),
                              shared("hill", "3.jpg")};
    const QString row = QString(QTest::currentDataTag()).replace(' ', '-').remove(',');
    const QStringList options = crop ? QStringList() : QStringList{"--no-crop"};
    const QStringList bound = {"--memory", "6"};
    QTemporaryDir cache;
    const QString inMemory = dir.filePath(row + "-in-memory." + format);
    Run run = runProgram(QStringList{"--stitch", "-o", inMemory} + options + hill, QString(),
                         QString(), cache.path());
    QVERIFY2(run.status == QProcess::NormalExit && run.exitCode == 0, qPrintable(said(run)));

    const QString tiled = dir.filePath(row + "-tiled." + format);
    const QString project = dir.filePath(row + "-tiled.lumivane");
    run = runProgram(QStringList{"--stitch", "-o", tiled, "--save-project", project} + bound +
                         options + hill,
                     QString(), QString(), cache.path());
    QVERIFY2(run.status == QProcess::NormalExit && run.exitCode == 0, qPrintable(said(run)));
    QVERIFY(run.errorLines.last().startsWith("Wrote " + tiled));
    // The tiled file went through the cache folder and went with the process.
    QDirIterator folders(cache.path(), {"panoramas"}, QDir::Dirs, QDirIterator::Subdirectories);
    QVERIFY(folders.hasNext());
    QCOMPARE(cachedFiles(cache.path()), QStringList());

    const QImage expected = QImage(inMemory).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!expected.isNull());
    QCOMPARE(QImage(tiled).convertToFormat(QImage::Format_RGB32), expected);
    const PhotoMetadata metadata = PhotoMetadata::fromFile(tiled);
    const PhotoMetadata first = PhotoMetadata::fromFile(hill.first());
    QCOMPARE(metadata.make, first.make);
    QCOMPARE(metadata.model, first.model);
    QCOMPARE(metadata.dateTaken, first.dateTaken);

    const QString drawn = dir.filePath(row + "-drawn." + format);
    run = runProgram(QStringList{"--project", project, "-o", drawn} + bound + options, QString(),
                     QString(), cache.path());
    QVERIFY2(run.status == QProcess::NormalExit && run.exitCode == 0, qPrintable(said(run)));
    QCOMPARE(QImage(drawn).convertToFormat(QImage::Format_RGB32), expected);
    QCOMPARE(cachedFiles(cache.path()), QStringList());
}

void TestBatchMode::wideJpegIsRefused_data()
{
    QTest::addColumn<bool>("tiled");
    QTest::newRow("tiled") << true;
    QTest::newRow("in memory") << false;
}

// A panorama wider than a JPEG file can state is refused for a jpg output in the
// window's words, naming TIFF, whether it is tiled or in memory; a crop within
// the limit, and the formats without one, take it.
void TestBatchMode::wideJpegIsRefused()
{
    QFETCH(bool, tiled);
    QTemporaryDir cache;
    QImage wide(PanoramaExport::jpegSideLimit + 1, 3, QImage::Format_RGB32);
    wide.fill(Qt::darkCyan);
    PhotoStitcher::Result result;
    result.outcome = StitchJob::Outcome::Ok;
    if (tiled) {
        TiledImageBuilder builder(wide.size(), cache.path());
        QVERIFY(builder.write(QPoint(0, 0), wide));
        result.tiledPanorama = builder.finish();
        QVERIFY(result.tiledPanorama);
    } else {
        result.panorama = wide;
    }
    const BatchWriter writer(result);
    QCOMPARE(writer.size(), wide.size());
    QCOMPARE(writer.refusal("wide.jpg", QRect()),
             QString("A JPEG file holds at most %1 pixels on a side, and this panorama is "
                     "65536 × 3 pixels. Save it as TIFF instead.")
                 .arg(QLocale().toString(PanoramaExport::jpegSideLimit)));
    const QRect within(1, 0, PanoramaExport::jpegSideLimit, 3);
    QCOMPARE(writer.refusal("wide.jpg", within), QString());
    QCOMPARE(writer.sizeOf(within), within.size());
    for (const char *name : {"wide.tif", "wide.png", "wide.bmp"})
        QCOMPARE(writer.refusal(name, QRect()), QString());
}

// A run killed while it composed by tiles leaves its files in the cache folder,
// with a lock naming a process that ended; the next batch run removes them, as
// the next start of the window does.
void TestBatchMode::removesWhatAKilledRunLeft()
{
    QTemporaryDir cache;
    const QString folder = cache.filePath("Quendrik/Lumivane/panoramas");
    QVERIFY(QDir().mkpath(folder));
    const QString stem = folder + "/" + CacheFile::prefix + "killed0000";
    QProcess ended;
    ended.start("true", QStringList());
    QVERIFY(ended.waitForFinished());
    QFile lock(stem + CacheFile::lockSuffix);
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(ended.processId() ? ended.processId() : 999999) + "\nLumivane\n" +
               QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();
    QFile tiles(stem + ".tif");
    QVERIFY(tiles.open(QIODevice::WriteOnly));
    tiles.write("the first tiles of a panorama");
    tiles.close();
    QCOMPARE(cachedFiles(cache.path()).size(), 2);

    const Run run = runProgram(QStringList{"--stitch", "-o", dir.filePath("after-a-kill.jpg"),
                                           shared("hill", "1.jpg"), shared("hill", "2.jpg")},
                               QString(), QString(), cache.path());
    QVERIFY2(run.status == QProcess::NormalExit && run.exitCode == 0, qPrintable(said(run)));
    QCOMPARE(cachedFiles(cache.path()), QStringList());
}

void TestBatchMode::neverWritesOverAFile_data()
{
    // What stands at out.jpg before the run, and the run's other arguments; the
    // photos 1.jpg, 2.jpg and 3.jpg lie beside it. %1 in a reason is the output.
    QTest::addColumn<QString>("standing");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("reason");
    const QStringList photos = {"1.jpg", "2.jpg", "3.jpg"};
    const QStringList stitchTo = {"--stitch", "-o", "out.jpg"};
    const QString input = "Will not write over %1: it is one of the panorama's photos.";
    const QString exists = "Will not write over %1: it exists already (--force replaces it).";
    const QString link = "Will not write to %1: it is a symbolic link.";

    QTest::newRow("one of the photos")
        << "" << QStringList{"--stitch", "-o", "1.jpg"} + photos << "1.jpg" << input;
    QTest::newRow("the output name forgotten")
        << "" << QStringList{"--stitch", "-o"} + photos << "1.jpg" << exists;
    QTest::newRow("a hard link to a photo")
        << "hard link" << stitchTo + photos << "out.jpg" << input;
    QTest::newRow("a hard link to a photo, forced")
        << "hard link" << stitchTo + photos + QStringList{"--force"} << "out.jpg" << input;
    QTest::newRow("a symbolic link to a photo")
        << "symbolic link" << stitchTo + photos << "out.jpg" << input;
    QTest::newRow("a dangling symbolic link")
        << "dangling link" << stitchTo + photos << "out.jpg" << link;
    QTest::newRow("a symbolic link to another file, forced")
        << "link elsewhere" << stitchTo + QStringList{"--force"} + photos << "out.jpg" << link;
    QTest::newRow("a named pipe") << "pipe" << stitchTo + photos << "out.jpg"
                                  << "Will not write to %1: it is not a plain file.";
    QTest::newRow("a folder") << "folder" << stitchTo + QStringList{"--force"} + photos << "out.jpg"
                              << "Will not write to %1: it is a folder.";
    QTest::newRow("a file") << "file" << stitchTo + photos << "out.jpg" << exists;
    QTest::newRow("a file, forced")
        << "file" << stitchTo + QStringList{"--force"} + photos << "out.jpg"
        << "";
    QTest::newRow("the project over a photo")
        << "" << stitchTo + QStringList{"--save-project", "2.jpg"} + photos << "2.jpg" << input;
    QTest::newRow("the project over the panorama")
        << "" << stitchTo + QStringList{"--save-project", "out.jpg"} + photos << "out.jpg"
        << "Will not write over %1: the panorama is written there.";
    QTest::newRow("a project drawn over its photo")
        << "project" << QStringList{"--project", "p.lumivane", "-o", "3.jpg"} << "3.jpg" << input;
}

// No run of the batch mode may destroy a file: whatever stands at the output is
// refused before any photo is read, in one line, and left exactly as it was, as are
// the photos; only a plain file that is none of them is replaced, with --force.
void TestBatchMode::neverWritesOverAFile()
{
    QFETCH(QString, standing);
    QFETCH(QStringList, arguments);
    QFETCH(QString, refused);
    QFETCH(QString, reason);
    static int rows = 0;
    const QString folder = dir.filePath(QStringLiteral("guard%1").arg(++rows));
    QVERIFY(QDir().mkpath(folder));
    for (const char *name : {"1.jpg", "2.jpg", "3.jpg"})
        QVERIFY(QFile::copy(shared("hill", name), folder + "/" + name));
    const QByteArray out = QFile::encodeName(folder + "/out.jpg");
    if (standing == "hard link")
        QCOMPARE(::link(QFile::encodeName(folder + "/1.jpg").constData(), out.constData()), 0);
    else if (standing == "symbolic link")
        QVERIFY(QFile::link(folder + "/2.jpg", folder + "/out.jpg"));
    else if (standing == "dangling link")
        QVERIFY(QFile::link(folder + "/nowhere.jpg", folder + "/out.jpg"));
    else if (standing == "link elsewhere") {
        QVERIFY(QFile::copy(fixture("pier-crop1.heic"), folder + "/other.heic"));
        QVERIFY(QFile::link(folder + "/other.heic", folder + "/out.jpg"));
    } else if (standing == "pipe")
        QCOMPARE(::mkfifo(out.constData(), 0600), 0);
    else if (standing == "folder")
        QVERIFY(QDir(folder).mkdir("out.jpg"));
    else if (standing == "file") {
        QFile file(folder + "/out.jpg");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("an earlier panorama\n");
    } else if (standing == "project") {
        const Run kept = runProgram({"--stitch", "-o", "kept.png", "--save-project", "p.lumivane",
                                     "1.jpg", "2.jpg", "3.jpg"},
                                    QString(), folder);
        QVERIFY2(kept.exitCode == 0, qPrintable(kept.errorLines.join('\n')));
    }
    const QMap<QString, QString> before = snapshot(folder);
    // In the photos' folder, with the names as a user types them.
    const Run run = runProgram(arguments, QString(), folder);
    QCOMPARE(run.status, QProcess::NormalExit);
    if (reason.isEmpty()) {
        QVERIFY2(run.exitCode == 0, qPrintable(run.errorLines.join('\n')));
        QVERIFY(!QImage(folder + "/" + refused).isNull());
        QMap<QString, QString> after = snapshot(folder);
        QVERIFY(after.take(refused) != before.value(refused));
        QMap<QString, QString> others = before;
        others.remove(refused);
        QCOMPARE(after, others);
        return;
    }
    QCOMPARE(run.exitCode, 1);
    // One line and nothing else: refused before a photo was read.
    QCOMPARE(run.errorLines, QStringList{reason.arg(refused)});
    QCOMPARE(snapshot(folder), before);
}

void TestBatchMode::photosBecomePipesDuringTheRun_data()
{
    QTest::addColumn<bool>("project");
    QTest::newRow("--stitch") << false;
    QTest::newRow("--project") << true;
}

// Once the run reports progress, every photo file is a named pipe: the program
// never opens one (it would wait there for a writer), and the panorama still names
// the first photo's camera, read when the photos were.
void TestBatchMode::photosBecomePipesDuringTheRun()
{
    QFETCH(bool, project);
    QTemporaryDir folder;
    QStringList photos;
    for (const char *name : {"1.jpg", "2.jpg", "3.jpg"}) {
        photos << folder.filePath(name);
        QVERIFY(QFile::copy(shared("hill", name), photos.last()));
    }
    const QString saved = folder.filePath("hill.lumivane");
    if (project) {
        const Run stitch = runProgram(
            QStringList{"--stitch", "-o", folder.filePath("first.jpg"), "--save-project", saved} +
            photos);
        QVERIFY2(stitch.exitCode == 0, qPrintable(stitch.errorLines.join('\n')));
    }

    const QString out = folder.filePath("pano.jpg");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    process.setProcessEnvironment(environment);
    std::vector<std::unique_ptr<PipeTrap>> traps;
    QByteArray log;
    connect(&process, &QProcess::readyReadStandardError, this, [&] {
        log += process.readAllStandardError();
        if (traps.empty() && log.contains("%]"))
            for (const QString &photo : photos)
                traps.push_back(std::make_unique<PipeTrap>(photo, std::chrono::seconds(20)));
    });
    process.start(QStringLiteral(LUMIVANE_EXECUTABLE),
                  project ? QStringList{"--project", saved, "-o", out}
                          : QStringList{"--stitch", "-o", out} + photos);
    QVERIFY(process.waitForFinished(300000));
    log += process.readAllStandardError();
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
             log.constData());
    QCOMPARE(int(traps.size()), photos.size());
    for (size_t i = 0; i < traps.size(); ++i) {
        QVERIFY(traps[i]->isPlaced());
        QVERIFY2(!traps[i]->caught(), qPrintable(photos[int(i)] + " was read again by its name"));
    }
    QCOMPARE(PhotoMetadata::fromFile(out).make, QString("SONY"));
}

QTEST_MAIN(TestBatchMode)
#include "tst_batchmode.moc"
