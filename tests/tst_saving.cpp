// Save As, the write step, the unsaved-changes prompt, Close, the close request and
// Copy to Clipboard, driven through the real window with scripted dialog answers.

#include "filesystemfaults.h"
#include "mainwindow/mainwindow.h"
#include "mainwindowtester.h"
#include "modaldriver.h"
#include "photos/photometadata.h"
#include "shell/startup.h"

#include <QBuffer>
#include <QClipboard>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QStatusBar>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// These strings must match the entries in the window's own filter list character for character,
// including the missing space in "TIFF(". The tests also compare against jpegFilter to decide
// whether a quality dialog is due.
const QString jpegFilter = "JPEG (*.jpg *.jpeg)";
const QString bmpFilter = "BMP (*.bmp)";
const QString pngFilter = "PNG (*.png)";
const QString tiffFilter = "TIFF(*.tif *.tiff)";

// Smooth gradients: every pixel differs from its neighbours, yet JPEG keeps it close.
QImage patternImage(int width = 97, int height = 61)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The products come before the divisions, so integer arithmetic keeps the gradient. At 97 by
    // 61 red climbs by 2 or 3 per column, and the last pixel (96, 60) becomes red 252, green 250,
    // blue 251.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(
                x, y,
                qRgb((x * 255) / width, (y * 255) / height, ((x + y) * 255) / (width + height)));
    return image;
}

// Random pixels do not compress: a large file from a small picture.
QImage noiseImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed gives the same pixels on every run, so file sizes and encoded bytes can be
    // reproduced.
    QRandomGenerator random(4711);
    // The OR forces the top byte to 0xff, so the random value never leaves its alpha bits in an
    // RGB32 pixel.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, random.generate() | 0xff000000u);
    return image;
}

// A file that cannot be opened yields an empty array, the same as an empty file.
// permissionDenied() relies on this: where no old file existed, both the bytes before and the
// bytes after are empty.
QByteArray readAll(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The format a file really holds, from its first bytes.
QString formatOf(const QString &fileName)
{
    const QByteArray head = readAll(fileName).left(4);
    if (head.startsWith("\xff\xd8\xff"))
        return "jpeg";
    if (head.startsWith("\x89PNG"))
        return "png";
    if (head.startsWith("BM"))
        return "bmp";
    // The length is given because the TIFF signatures contain a zero byte; built from the bare
    // literal, "II*\0" would end after three characters and never equal the four bytes read.
    if (head == QByteArray("II*\0", 4) || head == QByteArray("MM\0*", 4))
        return "tiff";
    // Missing, empty and unrecognised files all end here with a null string, so a comparison with
    // an expected format name fails instead of passing by accident.
    return QString();
}

// What the writer makes of the image at this quality, for comparing written bytes.
// What the program writes: the writer's bytes at that quality, with the Software
// tag and, for a stitched panorama, its first photo's camera and date.
QByteArray encoded(const QImage &image, const char *format, int quality,
                   const PhotoMetadata &metadata = PhotoMetadata())
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(image);
    // The encoder's output is copied out first, because the metadata step works on finished file
    // bytes. The image's colour profile is handed over with it, so the expected bytes depend on
    // the image's colour space as well as on its pixels.
    QByteArray bytes = buffer.data();
    metadata.writeInto(bytes, PhotoMetadata::softwareName(), image.colorSpace().iccProfile());
    return bytes;
}

// Averages the absolute difference per colour channel on the 0 to 255 scale: a single pixel off by
// 3 in red alone gives 3 / 3 = 1.0. Both images must have the same size and not be empty, as the
// loops take their bounds from the first one; callers compare the sizes beforehand.
double meanDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            sum +=
                qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * x.width() * x.height());
}

} // namespace

// Each test row gets a fresh window, temporary folder and settings file from init(). A test shows
// an image, scripts the file dialog through answerFileDialog(), queues answers for other dialogs
// on a local ModalDriver and only then triggers the action, because the call does not return until
// its dialogs are answered. Afterwards it checks the dialogs seen, the files and the window's
// state.
class TestSaving : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase() once, then init() and cleanup() around every test function and
    // every data row. A slot ending in _data supplies the rows for the slot of the same name.
    void initTestCase();
    void init();
    void cleanup();

    void fileDialogArguments();
    void jpegFilterPreselectedEveryTime();
    void toolkitFileDialog();
    void formatsRoundTrip_data();
    void formatsRoundTrip();
    void jpegQualityHonoured();
    void jpegFilterWithPngName();
    void pngFilterWithJpegName();
    void cancelledDialogsWriteNothing_data();
    void cancelledDialogsWriteNothing();
    void writeFailures_data();
    void writeFailures();
    void readOnlyLocation();
    void permissionDenied_data();
    void permissionDenied();
    void fullFileSystemKeepsOldFile_data();
    void fullFileSystemKeepsOldFile();
    void lockedFolderAndFullDiskKeepOldFile_data();
    void lockedFolderAndFullDiskKeepOldFile();
    void overwriteReplacesFile();
    void currentFileIsCanonical();
    void fileSavedMessageExpires();
    void titleOverTheLifeOfAPanorama();
    void saveAndCopyWriteTheCropRectangle_data();
    void saveAndCopyWriteTheCropRectangle();
    void modifiedWithoutImage();
    void closePrompt_data();
    void closePrompt();
    void closeRequestPrompt_data();
    void closeRequestPrompt();
    void closeWithoutChangesAsksNothing();
    void closeRequestWhileStitchingIsIgnored();
    void stitchedAndCroppedResultSavesInEveryFormat();
    void copyToClipboard();
    void copyWithoutImageDoesNothing();

private:
    // The void helpers below use QVERIFY and QCOMPARE, which on failure return from the helper
    // alone. A test that depends on what a helper set up must check QTest::currentTestFailed()
    // before it goes on.
    void showResult(const QImage &image);
    bool saveAs();
    void answerFileDialog(const QString &fileName, const QString &filter);
    QString path(const QString &name) const { return tmp->filePath(name); }
    bool mountTmpfs(const QString &dir, const QString &options);
    void expectWriteFailure(const QString &fileName, const QStringList &dialogs);
    QStringList entries(const QString &dir) const;
    int storedQuality() const;
    void stitch(const QString &set);
    void stitchFolder(const QString &folder);
    void stitchAndWait(const QString &folder);

    // One record per request for a file name. selectedFilter holds the filter preselected by the
    // window, taken before the scripted answer replaces it.
    struct FileDialogCall
    {
        QWidget *parent;
        QString caption;
        QString dir;
        QString filter;
        QString selectedFilter;
    };

    // A QPointer turns null by itself when the window is deleted, which is how cleanup() and
    // closePrompt() notice that an accepted close has destroyed it.
    QPointer<MainWindow> window;
    // Kept apart: a window that accepted a close request deletes itself, but not
    // its parentless worker.
    StitcherThread *worker = nullptr;
    // Catches any dialog a test did not script, so none can wait for a person.
    ModalDriver *unscripted = nullptr;
    QTemporaryDir *tmp = nullptr;
    // Mounted folders with the newest first, so that a mount inside another one is released before
    // its parent.
    QStringList mounts;
    QList<FileDialogCall> fileDialogCalls;
    // An empty name plays the part of a cancelled file dialog. Both answers stay in force for
    // later calls until they are replaced.
    QString fileAnswer;
    QString filterAnswer;
};

void TestSaving::initTestCase()
{
    Startup::registerResources();
    // A default-constructed QSettings finds its file from these two names, so they must be set
    // before init() removes that file. The title tests also expect this application name.
    QCoreApplication::setApplicationName("Lumivane");
    QCoreApplication::setOrganizationName("Quendrik");
    // TIFF support comes from an image format plugin. Checking here stops the run with one clear
    // failure instead of scattered ones in the TIFF rows.
    QVERIFY(QImageWriter::supportedImageFormats().contains("tiff"));
}

void TestSaving::init()
{
    // Created before the window, so that it is already in place for any dialog that appears during
    // construction.
    unscripted = new ModalDriver;
    // Removed before the window is built, so a quality stored by an earlier test cannot carry
    // over; many tests expect the default of 80.
    QFile::remove(QSettings().fileName());
    tmp = new QTemporaryDir;
    QVERIFY(tmp->isValid());
    fileDialogCalls.clear();
    fileAnswer.clear();
    filterAnswer.clear();
    window = new MainWindow;
    // Fetched while the window certainly exists. By cleanup() the window may have deleted itself,
    // and the worker could no longer be reached through it.
    worker = MainWindowTester(window).stitcherThread();
    MainWindowTester(window).saveFileNameProvider() =
        [this](QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
               QString *selectedFilter) {
            // The call is recorded before the filter is overwritten, so the log keeps the
            // preselected one. With an empty answer *selectedFilter is left alone, as a cancelled
            // dialog makes no choice.
            fileDialogCalls << FileDialogCall{parent, caption, dir, filter, *selectedFilter};
            if (!fileAnswer.isEmpty())
                *selectedFilter = filterAnswer;
            return fileAnswer;
        };
}

// The results of the checks are kept in variables and asserted at the very end. A failing QVERIFY
// returns at once, and would otherwise leave the window, the mounts or the temporary folder behind
// for the next test.
void TestSaving::cleanup()
{
    bool ended = true;
    if (window) {
        MainWindowTester t(window);
        // A stitch still running must end before the window goes.
        ended = QTest::qWaitFor([&t] { return !t.progressDlg()->isVisible(); }, 180000);
    }
    // Tested again because waiting runs the event loop, and that can carry out a pending deletion
    // of the window.
    if (window) {
        MainWindowTester::destroy(window);
    } else {
        // The window is gone but its thread object is not. A QThread must have finished before it
        // is deleted, hence the wait.
        worker->wait();
        delete worker;
    }
    worker = nullptr;
    // Unmounting comes before the temporary folder is deleted, since a folder that is still a
    // mount point cannot be removed.
    for (const QString &dir : qAsConst(mounts))
        QProcess::execute("umount", {dir});
    mounts.clear();
    delete tmp;
    tmp = nullptr;
    // Copied out while the driver still exists, because the message below is built after it has
    // been deleted.
    const QStringList unexpected = unscripted->classNames();
    delete unscripted;
    unscripted = nullptr;
    QVERIFY2(unexpected.isEmpty(), qPrintable("unexpected dialog " + unexpected.join(", ")));
    QVERIFY2(ended, "the stitch did not end");
}

// Brings the window to the state after a finished stitch without running one: an image shown, the
// unsaved mark set and the actions refreshed to match. The viewer gets its own heap-allocated
// QImage, so callers can pass temporaries.
void TestSaving::showResult(const QImage &image)
{
    MainWindowTester t(window);
    t.imageViewer()->setImage(new QImage(image));
    window->setWindowModified(true);
    t.updateActions();
}

bool TestSaving::saveAs()
{
    // Starts as false, so a call that could not be made also counts as not saved.
    bool saved = false;
    // Invoking by name reaches the slot whatever its access level and passes its return value
    // back. It runs in this thread and returns after the last dialog closes, so the answers must
    // be scripted beforehand.
    QMetaObject::invokeMethod(window, "saveAs", Q_RETURN_ARG(bool, saved));
    return saved;
}

void TestSaving::answerFileDialog(const QString &fileName, const QString &filter)
{
    fileAnswer = fileName;
    filterAnswer = filter;
}

// Mounts a small in-memory file system on dir, creating the folder if needed. It returns false
// when the mount command cannot be started, does not finish or exits with an error, as it does for
// a user without the right to mount; callers then skip their test.
bool TestSaving::mountTmpfs(const QString &dir, const QString &options)
{
    QDir().mkpath(dir);
    QProcess mount;
    mount.start("mount", {"-t", "tmpfs", "-o", options, "tmpfs", dir});
    if (!mount.waitForFinished() || mount.exitStatus() != QProcess::NormalExit ||
        mount.exitCode() != 0)
        return false;
    // Recorded only after success, so cleanup() unmounts exactly what was mounted here.
    mounts.prepend(dir);
    return true;
}

// Hidden and system entries are included so that a temporary file left behind by a save shows up
// in the comparison. The list comes sorted by name, which is why callers expect "filler" before
// "old.png".
QStringList TestSaving::entries(const QString &dir) const
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                               QDir::NoDotAndDotDot);
}

// The fallback of -1 is no valid quality, so a value that was never stored cannot be mistaken for
// one that was.
int TestSaving::storedQuality() const
{
    QSettings settings;
    return settings.value("Settings/DefaultQuality", -1).toInt();
}

// A refused write says so once, with the name as given, and changes nothing.
void TestSaving::expectWriteFailure(const QString &fileName, const QStringList &dialogs)
{
    // Call this before any successful save in the same test, because the last check expects the
    // status bar still to say "Ready". dialogs must not be empty: its first entry decides whether
    // the JPEG filter and a quality answer are scripted.
    MainWindowTester t(window);
    QImage *before = t.imageViewer()->image();
    const QString pathBefore = window->windowFilePath();
    ModalDriver driver;
    if (dialogs.first() == "QualityDlg")
        driver.then(ModalDriver::quality(70, true));
    driver.then(ModalDriver::click("OK"));
    // The filter chooses whether the quality dialog appears, while the name's extension chooses
    // the format. The PNG filter can therefore be used with a .jpg or .bmp name to go straight to
    // the write.
    answerFileDialog(fileName, dialogs.first() == "QualityDlg" ? jpegFilter : pngFilter);

    QVERIFY(!saveAs());
    QCOMPARE(driver.classNames(), dialogs);
    const ModalDriver::Seen &warning = driver.seen().last();
    QCOMPARE(warning.text, QString("Cannot write file %1.").arg(fileName));
    QCOMPARE(warning.title, QString());
    QCOMPARE(warning.buttons, QStringList{"OK"});
    // Compares pointers, not pixels: the viewer must still hold the very same image object.
    QCOMPARE(t.imageViewer()->image(), before);
    QVERIFY(window->isWindowModified());
    QCOMPARE(window->windowFilePath(), pathBefore);
    QVERIFY(t.saveAsAct()->isEnabled());
    QCOMPARE(window->statusBar()->currentMessage(), QString("Ready"));
}

void TestSaving::fileDialogArguments()
{
    showResult(patternImage());
    // Read after the image is shown, since this path is what the dialog is expected to open on.
    const QString pictures = window->windowFilePath();
    // No answer has been scripted, so this save ends as cancelled; the call is recorded all the
    // same.
    QVERIFY(!saveAs());
    QCOMPARE(fileDialogCalls.size(), 1);
    const FileDialogCall &call = fileDialogCalls.last();
    QCOMPARE(call.parent, window.data());
    QCOMPARE(call.caption, QString("Save As"));
    QCOMPARE(call.dir, pictures);
    QCOMPARE(call.filter, QString("JPEG (*.jpg *.jpeg);;BMP (*.bmp);;PNG (*.png);;"
                                  "TIFF(*.tif *.tiff);;Pyramidal TIFF (*.tif *.tiff);;"
                                  "Deep Zoom (*.dzi)"));
    QCOMPARE(call.selectedFilter, jpegFilter);
    QVERIFY(window->isWindowModified());
}

void TestSaving::jpegFilterPreselectedEveryTime()
{
    showResult(patternImage());
    // PNG comes last on purpose: the check after the loop expects the next dialog to open on
    // pano.png. None of these filters brings up the quality dialog, so no driver is needed.
    for (const QString &filter : {bmpFilter, tiffFilter, pngFilter}) {
        const QString ext = filter == bmpFilter ? "bmp" : filter == tiffFilter ? "tif" : "png";
        answerFileDialog(path("pano." + ext), filter);
        QVERIFY(saveAs());
        QCOMPARE(fileDialogCalls.last().selectedFilter, jpegFilter);
    }
    // The next dialog opens on the file just written.
    answerFileDialog(QString(), QString());
    saveAs();
    QCOMPARE(fileDialogCalls.last().selectedFilter, jpegFilter);
    QCOMPARE(fileDialogCalls.last().dir, QFileInfo(path("pano.png")).canonicalFilePath());
}

// Without a scripted answer the toolkit's own dialog asks, set up as the user sees it.
void TestSaving::toolkitFileDialog()
{
    // Clearing the provider removes the scripted answers installed by init(), so the window has to
    // open a real QFileDialog.
    MainWindowTester(window).saveFileNameProvider() = nullptr;
    // This path supplies both the folder and the preset name that are read back from the dialog
    // below.
    window->setWindowFilePath(path("earlier.png"));
    const QImage image = patternImage();
    showResult(image);
    QStringList filters;
    QString selected, folder, preset, caption;
    ModalDriver driver;
    // Runs inside saveAs(), while the dialog is open. The findings go into variables and are
    // compared after the save, because a failed check in here would only leave this lambda, with
    // the dialog unanswered.
    driver.then([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        filters = dialog->nameFilters();
        selected = dialog->selectedNameFilter();
        folder = dialog->directory().absolutePath();
        preset = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        caption = dialog->windowTitle();
        dialog->selectNameFilter(pngFilter);
        dialog->selectFile(path("pano.png"));
        // QFileDialog declares accept() as protected, but it is public in QDialog. The call is
        // virtual, so the file dialog's own handling still runs.
        static_cast<QDialog *>(dialog)->accept();
    });

    QVERIFY(saveAs());
    QCOMPARE(driver.classNames(), QStringList{"QFileDialog"});
    QCOMPARE(caption, QString("Save As"));
    QCOMPARE(filters, (QStringList{jpegFilter, bmpFilter, pngFilter, tiffFilter,
                                   "Pyramidal TIFF (*.tif *.tiff)", "Deep Zoom (*.dzi)"}));
    QCOMPARE(selected, jpegFilter);
    QCOMPARE(folder, QDir(tmp->path()).absolutePath());
    // The toolkit's dialog gives the preset name the selected filter's extension.
    QCOMPARE(QFileInfo(preset).completeBaseName(), QString("earlier"));
    QCOMPARE(formatOf(path("pano.png")), QString("png"));
    QCOMPARE(QImage(path("pano.png")).convertToFormat(QImage::Format_RGB32), image);
}

void TestSaving::formatsRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("format");

    QTest::newRow("jpg") << "pano.jpg" << jpegFilter << "jpeg";
    QTest::newRow("jpeg") << "pano.jpeg" << jpegFilter << "jpeg";
    // The extension is matched without regard to case, and the name is kept on disk as given.
    QTest::newRow("upper-case JPG") << "PANO.JPG" << jpegFilter << "jpeg";
    QTest::newRow("bmp") << "pano.bmp" << bmpFilter << "bmp";
    QTest::newRow("png") << "pano.png" << pngFilter << "png";
    QTest::newRow("tif") << "pano.tif" << tiffFilter << "tiff";
    QTest::newRow("tiff") << "pano.tiff" << tiffFilter << "tiff";
    QTest::newRow("spaces and non-ASCII") << "Küste am Meer 東.png" << pngFilter << "png";
}

void TestSaving::formatsRoundTrip()
{
    QFETCH(QString, name);
    QFETCH(QString, filter);
    QFETCH(QString, format);
    MainWindowTester t(window);
    const QImage image = patternImage();
    showResult(image);
    const QString fileName = path(name);
    answerFileDialog(fileName, filter);
    ModalDriver driver;
    if (filter == jpegFilter)
        driver.then(ModalDriver::quality(90, true));

    QVERIFY(saveAs());
    QCOMPARE(driver.classNames(), filter == jpegFilter ? QStringList{"QualityDlg"} : QStringList());
    // An accepted quality becomes the new default; a save that never asked leaves it at 80.
    QCOMPARE(t.defaultQuality(), filter == jpegFilter ? 90 : 80);
    QCOMPARE(formatOf(fileName), format);
    const QImage written(fileName);
    QCOMPARE(written.size(), image.size());
    if (format == "jpeg") {
        // Pixels are compared with a separate encoding at the same quality, which proves the 90
        // was used. The loose bound on the next line proves the right picture was encoded, as JPEG
        // cannot return it exactly.
        QCOMPARE(written, QImage::fromData(encoded(image, "jpeg", 90)));
        QVERIFY(meanDifference(written, image) < 2.0);
    } else {
        // These formats lose nothing, so every pixel must come back exactly.
        QCOMPARE(written.convertToFormat(QImage::Format_RGB32), image);
    }
    QVERIFY(!window->isWindowModified());
    QCOMPARE(window->windowFilePath(), QFileInfo(fileName).canonicalFilePath());
    QCOMPARE(window->statusBar()->currentMessage(), QString("File saved"));
    QVERIFY(t.imageViewer()->image());
    // Exactly one entry, so no temporary file stays behind after a successful save.
    QCOMPARE(entries(tmp->path()), QStringList{name});
}

void TestSaving::jpegQualityHonoured()
{
    const QImage image = patternImage(320, 200);
    showResult(image);
    QMap<int, QByteArray> files;
    for (int quality : {30, 95}) {
        const QString fileName = path(QString("q%1.jpg").arg(quality));
        answerFileDialog(fileName, jpegFilter);
        // A new driver for each round, so that each one holds a single answer and sees a single
        // dialog.
        ModalDriver driver;
        driver.then(ModalDriver::quality(quality, true));
        QVERIFY(saveAs());
        files[quality] = readAll(fileName);
        // The bytes must match exactly; comparing sizes alone would not show that precisely this
        // quality was used.
        QCOMPARE(files[quality], encoded(image, "jpeg", quality));
    }
    QVERIFY2(files[95].size() > files[30].size(),
             qPrintable(QString("%1 <= %2").arg(files[95].size()).arg(files[30].size())));
}

// Filter and name disagree here. The JPEG filter brings up the quality dialog, but the .png name
// decides the format, and the accepted 40 both becomes the default and reaches the PNG writer.
void TestSaving::jpegFilterWithPngName()
{
    MainWindowTester t(window);
    const QImage image = patternImage();
    showResult(image);
    const QString fileName = path("pano.png");
    answerFileDialog(fileName, jpegFilter);
    ModalDriver driver;
    driver.then(ModalDriver::quality(40, true));

    QVERIFY(saveAs());
    QCOMPARE(driver.classNames(), QStringList{"QualityDlg"});
    QCOMPARE(t.defaultQuality(), 40);
    QCOMPARE(formatOf(fileName), QString("png"));
    QCOMPARE(readAll(fileName), encoded(image, "png", 40));
    QCOMPARE(QImage(fileName).convertToFormat(QImage::Format_RGB32), image);
}

void TestSaving::pngFilterWithJpegName()
{
    MainWindowTester t(window);
    const QImage image = patternImage();
    showResult(image);
    // A quality left on the slider by a cancelled dialog is the one used next.
    answerFileDialog(path("first.jpg"), jpegFilter);
    ModalDriver driver;
    // Moves the slider to 25 and cancels: the default stays at 80, yet the slider keeps the 25.
    driver.then(ModalDriver::quality(25, false));
    saveAs();
    QCOMPARE(t.defaultQuality(), 80);
    QVERIFY(!QFile::exists(path("first.jpg")));

    const QString fileName = path("pano.jpg");
    answerFileDialog(fileName, pngFilter);
    // The PNG filter asks for no quality, but the .jpg name makes a JPEG file, written with the
    // slider's 25 and not the default 80.
    QVERIFY(saveAs());
    // The one quality dialog listed is the cancelled one from the first attempt.
    QCOMPARE(driver.classNames(), QStringList{"QualityDlg"});
    QCOMPARE(formatOf(fileName), QString("jpeg"));
    QCOMPARE(readAll(fileName), encoded(image, "jpeg", 25));
    QCOMPARE(t.defaultQuality(), 80);
}

void TestSaving::cancelledDialogsWriteNothing_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("file dialog cancelled") << QString();
    QTest::newRow("quality dialog cancelled") << "pano.jpg";
}

void TestSaving::cancelledDialogsWriteNothing()
{
    QFETCH(QString, fileName);
    MainWindowTester t(window);
    showResult(patternImage());
    const QString pathBefore = window->windowFilePath();
    // path() of an empty name would still give a non-empty path, so the empty answer that means
    // cancelled has to be passed on explicitly.
    answerFileDialog(fileName.isEmpty() ? QString() : path(fileName), jpegFilter);
    ModalDriver driver;
    if (!fileName.isEmpty())
        driver.then(ModalDriver::quality(55, false));

    QVERIFY(!saveAs());
    QVERIFY(driver.allAnswered());
    QCOMPARE(driver.seen().size(), fileName.isEmpty() ? 0 : 1);
    QCOMPARE(entries(tmp->path()), QStringList());
    QVERIFY(window->isWindowModified());
    QCOMPARE(window->windowFilePath(), pathBefore);
    QCOMPARE(t.defaultQuality(), 80);
    QCOMPARE(window->statusBar()->currentMessage(), QString("Ready"));
}

void TestSaving::writeFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("filter");

    // With the JPEG filter the quality is asked before the write is tried, so the warning comes as
    // the second dialog. The other rows go straight to the warning.
    QTest::newRow("no extension, JPEG filter") << "pano" << jpegFilter;
    QTest::newRow("no extension, PNG filter") << "pano" << pngFilter;
    QTest::newRow("trailing dot") << "pano." << pngFilter;
    QTest::newRow("unknown extension") << "pano.xyz" << pngFilter;
    QTest::newRow("folder does not exist") << "missing/pano.png" << pngFilter;
    QTest::newRow("parent is a file") << "file.txt/pano.png" << pngFilter;
    QTest::newRow("target is a folder") << "folder.png" << pngFilter;
}

void TestSaving::writeFailures()
{
    QFETCH(QString, name);
    QFETCH(QString, filter);
    // The obstacles are created for every row, needed or not, so the listing taken below is the
    // same baseline in all of them.
    QFile file(path("file.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a folder");
    file.close();
    QVERIFY(QDir(tmp->path()).mkdir("folder.png"));
    const QStringList before = entries(tmp->path());

    showResult(patternImage());
    const QStringList dialogs = filter == jpegFilter ? QStringList{"QualityDlg", "QMessageBox"}
                                                     : QStringList{"QMessageBox"};
    expectWriteFailure(path(name), dialogs);
    QCOMPARE(entries(tmp->path()), before);
    QCOMPARE(readAll(path("file.txt")), QByteArray("not a folder"));
    QCOMPARE(entries(path("folder.png")), QStringList());
}

void TestSaving::readOnlyLocation()
{
    const QString dir = path("readonly");
    if (!mountTmpfs(dir, "size=1m"))
        QSKIP("this user cannot mount a file system");
    const QString old = dir + "/old.png";
    // The old file has to be written while the file system still accepts writes; the remount below
    // makes it read-only.
    QVERIFY(patternImage(8, 8).save(old));
    const QByteArray oldBytes = readAll(old);
    QCOMPARE(QProcess::execute("mount", {"-o", "remount,ro", dir}), 0);

    showResult(patternImage());
    expectWriteFailure(old, {"QMessageBox"});
    QCOMPARE(readAll(old), oldBytes);
    // The first failure must leave the window fit for another attempt, this time with a name that
    // does not exist yet.
    expectWriteFailure(dir + "/new.png", {"QMessageBox"});
    QCOMPARE(entries(dir), QStringList{"old.png"});
}

void TestSaving::permissionDenied_data()
{
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<bool>("saves");

    // -1 cannot be a file mode, so it marks the rows in which no file exists beforehand.
    const int none = -1;
    QTest::newRow("folder not writable, new file") << 0555 << none << false;
    QTest::newRow("folder not writable, file not writable") << 0555 << 0444 << false;
    // The folder would allow the file to be replaced by a new one, but a write-protected file must
    // be refused all the same.
    QTest::newRow("file not writable, folder writable") << 0777 << 0444 << false;
    // No new file can be created beside the old one, so this save can succeed only by writing into
    // the existing file.
    QTest::newRow("file writable, folder not writable") << 0555 << 0666 << true;
    QTest::newRow("both writable") << 0777 << 0666 << true;
}

void TestSaving::permissionDenied()
{
    QFETCH(int, folderMode);
    QFETCH(int, fileMode);
    QFETCH(bool, saves);
    const QString dir = path("folder");
    QVERIFY(QDir().mkpath(dir));
    const QString fileName = dir + "/pano.png";
    QByteArray oldBytes;
    if (fileMode >= 0) {
        QVERIFY(patternImage(8, 8).save(fileName));
        oldBytes = readAll(fileName);
        QCOMPARE(chmod(QFile::encodeName(fileName), mode_t(fileMode)), 0);
    }
    // QTemporaryDir creates its folder for the owner alone. Without this the ordinary user could
    // not even reach the folder inside it, and each row would fail for the wrong reason.
    QCOMPARE(chmod(QFile::encodeName(tmp->path()), 0755), 0);
    // Set after the old file has been created, since a mode of 0555 could already prevent that.
    QCOMPARE(chmod(QFile::encodeName(dir), mode_t(folderMode)), 0);
    const QStringList before = entries(dir);
    const QImage image = patternImage();
    showResult(image);

    {
        // Permission bits do not hold back root, so the save runs under another identity. The
        // inner block limits the lifetime of this object to the save itself.
        OrdinaryUser user;
        if (!user.ok())
            QSKIP("cannot act as an ordinary user");
        if (saves) {
            ModalDriver driver;
            answerFileDialog(fileName, pngFilter);
            QVERIFY(saveAs());
            QCOMPARE(driver.classNames(), QStringList());
        } else {
            expectWriteFailure(fileName, {"QMessageBox"});
        }
    }
    // The folder holds pano.png if it was there before or has just been saved, and is otherwise
    // empty; no row may leave a temporary file.
    QCOMPARE(entries(dir), fileMode >= 0 || saves ? QStringList{"pano.png"} : QStringList());
    if (saves)
        QCOMPARE(QImage(fileName).convertToFormat(QImage::Format_RGB32), image);
    else
        QCOMPARE(readAll(fileName), oldBytes);
    struct stat status;
    QCOMPARE(stat(QFile::encodeName(fileName), &status), fileMode >= 0 || saves ? 0 : -1);
    // An existing file keeps its mode through a save as well as through a refusal: 0666 stays
    // 0666.
    if (fileMode >= 0)
        QCOMPARE(int(status.st_mode & 0777), fileMode);
    // Makes the folder writable for its owner again, so that the temporary folder can be emptied
    // in cleanup().
    QCOMPARE(chmod(QFile::encodeName(dir), 0755), 0);
}

void TestSaving::fullFileSystemKeepsOldFile_data()
{
    // Each writer meets the error in its own way: libpng and libjpeg jump out of
    // the middle of a row, libtiff loses it in its final flush, the BMP writer
    // reports it afterwards. A small file fails only when it is flushed at the end.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("nearlyFull");
    QTest::newRow("png") << "old.png" << QSize(600, 400) << false;
    QTest::newRow("jpeg") << "old.jpg" << QSize(600, 400) << false;
    QTest::newRow("bmp") << "old.bmp" << QSize(600, 400) << false;
    QTest::newRow("tiff") << "old.tif" << QSize(600, 400) << false;
    // 40 by 40 random pixels carry about 40 * 40 * 3 = 4800 bytes, far below the 96k of the file
    // system. Only the filler file makes this one fail, whereas 600 by 400 pixels carry 720000
    // bytes and fail without it.
    QTest::newRow("small file, disk nearly full") << "old.png" << QSize(40, 40) << true;
}

void TestSaving::fullFileSystemKeepsOldFile()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(bool, nearlyFull);
    const QString dir = path("full");
    if (!mountTmpfs(dir, "size=96k"))
        QSKIP("this user cannot mount a file system");
    // The extension in the name selects the writer under test. The PNG filter used for each row
    // merely keeps the quality dialog away.
    const QString old = dir + "/" + name;
    QVERIFY(patternImage(16, 16).save(old));
    const QByteArray oldBytes = readAll(old);
    QVERIFY(!oldBytes.isEmpty());
    QStringList before{name};
    QFile filler(dir + "/filler");
    if (nearlyFull) {
        // Less than a page left: the small file fails only when it is flushed.
        const qint64 size = QStorageInfo(dir).bytesAvailable() - 1000;
        QVERIFY(filler.open(QIODevice::WriteOnly));
        QCOMPARE(filler.write(QByteArray(int(size), 'x')), size);
        // Forces the buffered bytes out, so a filler that did not fit is noticed here and not as a
        // puzzling result later.
        QVERIFY(filler.flush());
        filler.close();
        before = QStringList{"filler", name};
    }

    // Incompressible pixels: more than the free space in any format.
    showResult(noiseImage(size.width(), size.height()));
    expectWriteFailure(old, {"QMessageBox"});
    QCOMPARE(readAll(old), oldBytes);
    QCOMPARE(entries(dir), before);

    // The same name saves once the result fits.
    if (nearlyFull) {
        QVERIFY(filler.remove());
        before.removeOne("filler");
    }
    const QImage small = patternImage(20, 20);
    showResult(small);
    answerFileDialog(old, pngFilter);
    QVERIFY(saveAs());
    // Compares sizes alone, because the JPEG row does not give back exact pixels. 20 by 20 also
    // differs from the 16 by 16 of the old file, so the file really was replaced.
    QCOMPARE(QImage(old).size(), small.size());
    QCOMPARE(entries(dir), before);
}

void TestSaving::lockedFolderAndFullDiskKeepOldFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("filter");
    QTest::newRow("png") << "old.png" << pngFilter;
    QTest::newRow("jpeg") << "old.jpg" << jpegFilter;
    QTest::newRow("bmp") << "old.bmp" << bmpFilter;
    QTest::newRow("tiff") << "old.tif" << tiffFilter;
}

// The folder takes no temporary file, so the only way is to write in place, and
// the disk is full: the old file stays as it was, byte for byte, and the encoded
// panorama is kept, so that saving it elsewhere next writes exactly those bytes.
void TestSaving::lockedFolderAndFullDiskKeepOldFile()
{
    QFETCH(QString, name);
    QFETCH(QString, filter);
    MainWindowTester t(window);
    QCOMPARE(chmod(QFile::encodeName(tmp->path()), 0755), 0);
    const QString dir = path("full");
    if (!mountTmpfs(dir, "size=96k"))
        QSKIP("this user cannot mount a file system");
    const QString old = dir + "/" + name;
    QVERIFY(patternImage(16, 16).save(old));
    // The file itself may be written by anyone, while the folder is closed further down. Together
    // they leave writing in place as the one way that permissions allow.
    QCOMPARE(chmod(QFile::encodeName(old), 0666), 0);
    const QByteArray oldBytes = readAll(old);
    QFile filler(dir + "/filler");
    QVERIFY(filler.open(QIODevice::WriteOnly));
    // Leaves about 8 KB free. The 300 by 200 random pixels hold 180000 bytes of colour, so the
    // encoded file cannot fit in any of the four formats.
    const qint64 room = QStorageInfo(dir).bytesAvailable() - 8192;
    QCOMPARE(filler.write(QByteArray(int(room), 'x')), room);
    filler.close();
    // Closed last, after the old file and the filler have been created in it.
    QCOMPARE(chmod(QFile::encodeName(dir), 0555), 0);
    const QImage image = noiseImage(300, 200);
    showResult(image);

    {
        OrdinaryUser user;
        if (!user.ok())
            QSKIP("cannot act as an ordinary user");
        expectWriteFailure(old, filter == jpegFilter ? QStringList{"QualityDlg", "QMessageBox"}
                                                     : QStringList{"QMessageBox"});
    }
    QCOMPARE(readAll(old), oldBytes);
    QCOMPARE(entries(dir), (QStringList{"filler", name}));
    QVERIFY(t.panoramaWriter().holdsUnwrittenFile());

    // Elsewhere, the kept bytes are written as they are.
    const QString elsewhere = path("elsewhere." + QFileInfo(name).suffix());
    answerFileDialog(elsewhere, filter);
    ModalDriver driver;
    // The same 70 that expectWriteFailure() accepted, so the encoding from the failed attempt
    // still matches the request.
    if (filter == jpegFilter)
        driver.then(ModalDriver::quality(70, true));
    QVERIFY(saveAs());
    QVERIFY(!t.panoramaWriter().holdsUnwrittenFile());
    const QByteArray format = PanoramaWriter::formatForFileName(elsewhere);
    // Read from the slider because the rows without a quality dialog never set it; the writer is
    // given whatever it holds.
    const int quality = t.qualityDlg()->slider->value();
    QCOMPARE(readAll(elsewhere), PanoramaWriter::encode(image, format, quality, PhotoMetadata()));
    QCOMPARE(chmod(QFile::encodeName(dir), 0755), 0);
}

void TestSaving::overwriteReplacesFile()
{
    const QString fileName = path("pano.bmp");
    // The old picture is 5 by 5, so reading back the 97 by 61 pattern shows that nothing of it
    // remained.
    QVERIFY(patternImage(5, 5).save(fileName));
    const QImage image = patternImage();
    showResult(image);
    answerFileDialog(fileName, bmpFilter);
    QVERIFY(saveAs());
    QCOMPARE(QImage(fileName).convertToFormat(QImage::Format_RGB32), image);
    QCOMPARE(entries(tmp->path()), QStringList{"pano.bmp"});
}

void TestSaving::currentFileIsCanonical()
{
    QVERIFY(QDir(tmp->path()).mkdir("sub"));
    QVERIFY(QFile::link(path("sub"), path("link")));
    showResult(patternImage());
    // The path goes through a symbolic link, a ".." and a "."; the window must remember the plain
    // path to the same file.
    const QString given = path("link/../sub/./pano.png");
    answerFileDialog(given, pngFilter);
    QVERIFY(saveAs());
    // Worked out after the save, because canonicalFilePath() returns an empty string for a file
    // that does not exist.
    const QString canonical = QFileInfo(path("sub/pano.png")).canonicalFilePath();
    QVERIFY(!canonical.isEmpty());
    QCOMPARE(window->windowFilePath(), canonical);

    // A new result keeps that file as the starting point of the next Save As.
    showResult(patternImage(30, 30));
    answerFileDialog(QString(), QString());
    saveAs();
    QCOMPARE(fileDialogCalls.last().dir, canonical);
}

void TestSaving::fileSavedMessageExpires()
{
    QCOMPARE(window->statusBar()->currentMessage(), QString("Ready"));
    showResult(patternImage());
    answerFileDialog(path("pano.png"), pngFilter);
    saveAs();
    QCOMPARE(window->statusBar()->currentMessage(), QString("File saved"));
    // The message is shown for a limited time. This polls for up to ten seconds until the status
    // bar is empty.
    QTRY_COMPARE_WITH_TIMEOUT(window->statusBar()->currentMessage(), QString(), 10000);
    // "Ready" does not come back.
    QTest::qWait(100);
    QCOMPARE(window->statusBar()->currentMessage(), QString());
}

// The title names the program, then the panorama ("Untitled panorama" until it is
// saved, its file's name after) with the mark for unsaved changes; the save dialog
// offers a name made from the first photo's; the status bar gives the size.
void TestSaving::titleOverTheLifeOfAPanorama()
{
    MainWindowTester t(window);
    window->resize(1000, 700);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Reads the title from the native window, where Qt has already combined file name, unsaved
    // mark and program name. The handle exists only once the window has been shown.
    const auto title = [this] { return window->windowHandle()->title(); };
    QCOMPARE(title(), QString("Lumivane"));

    stitchAndWait(QString(LUMIVANE_DATA_DIR) + "/real/hill");
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(title(), QString("Untitled panorama* \u2014 Lumivane"));
    const QSize pano = t.imageViewer()->image()->size();
    const QRect frame = t.cropRect();
    // The crop frame must be smaller than the panorama, or the size text checked below would not
    // show that the two are told apart.
    QVERIFY(frame != QRect(QPoint(0, 0), pano));
    QStringList shown;
    for (QLabel *label : window->statusBar()->findChildren<QLabel *>())
        shown << label->text();
    QVERIFY2(shown.contains(QString("%1 × %2 of %3 × %4 pixels")
                                .arg(frame.width())
                                .arg(frame.height())
                                .arg(pano.width())
                                .arg(pano.height())),
             qPrintable(shown.join(" | ")));

    answerFileDialog(path("hill panorama.png"), pngFilter);
    QVERIFY(saveAs());
    // Named after the first photo and offered beside it.
    const QFileInfo suggested(fileDialogCalls.last().dir);
    QCOMPARE(suggested.fileName(), QString("1-panorama.jpg"));
    // The suggestion lies in the folder of the photos, although the answer given sends the file to
    // the temporary folder.
    QCOMPARE(suggested.absoluteDir(), QDir(QString(LUMIVANE_DATA_DIR) + "/real/hill"));
    QCOMPARE(title(), QString("hill panorama.png \u2014 Lumivane"));

    // A crop is an unsaved change under the same name; the next dialog opens on it.
    t.cropAct()->trigger();
    QCOMPARE(title(), QString("hill panorama.png* \u2014 Lumivane"));
    answerFileDialog(QString(), QString());
    QVERIFY(!saveAs());
    QCOMPARE(fileDialogCalls.last().dir, QFileInfo(path("hill panorama.png")).canonicalFilePath());

    // Closing a saved panorama that changed asks about the changes.
    ModalDriver driver;
    // "No" drops the change, so the window closes the image and its title falls back to the bare
    // program name.
    driver.then(ModalDriver::click("No"));
    QMetaObject::invokeMethod(window, "closeImage");
    QCOMPARE(driver.seen().first().text,
             QString("The image has been modified.\nDo you want to save your changes?"));
    QCOMPARE(title(), QString("Lumivane"));
}

void TestSaving::saveAndCopyWriteTheCropRectangle_data()
{
    QTest::addColumn<bool>("cropToFilledArea");
    QTest::newRow("the crop starts on the filled area") << true;
    QTest::newRow("the crop starts on the whole panorama") << false;
}

// What the window shows framed is what Save As and Copy write: after a stitch the
// crop rectangle holds only photo pixels, and the saved file has no black border.
// Crop is not needed first. With the filled-area crop off, the whole panorama.
void TestSaving::saveAndCopyWriteTheCropRectangle()
{
    QFETCH(bool, cropToFilledArea);
    MainWindowTester t(window);
    // Set before the stitch, as it decides where the crop rectangle starts once the result
    // arrives.
    t.stitcherDlg()->setCropToFilledArea(cropToFilledArea);
    // boat's photos at a quarter of their size, to stitch in seconds.
    for (int i = 1; i <= 6; ++i) {
        // A quarter of each side is a sixteenth of the pixels. The reader scales while decoding,
        // and the copies go to the temporary folder, which is then stitched as a whole.
        QImageReader reader(QString(LUMIVANE_DATA_DIR "/real/boat/boat%1.jpg").arg(i));
        reader.setScaledSize(reader.size() / 4);
        QVERIFY(reader.read().save(path(QString("boat%1.jpg").arg(i)), "JPEG", 95));
    }
    stitchAndWait(tmp->path());
    if (QTest::currentTestFailed())
        return;
    // A copy of the image, so the comparisons below do not depend on what the window does with its
    // own.
    const QImage panorama = *t.imageViewer()->image();
    const QRect frame = t.cropRect();
    // The frame covers the whole panorama exactly when the filled-area crop is off.
    QCOMPARE(frame == panorama.rect(), !cropToFilledArea);

    answerFileDialog(path("boat.png"), pngFilter);
    QVERIFY(saveAs());
    const QImage saved = QImage(path("boat.png")).convertToFormat(QImage::Format_RGB32);
    const QImage expected = panorama.copy(frame).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(saved, expected);
    // Black along the edges is the panorama's empty border; inside the filled area
    // a photo pixel is rarely pure black.
    int black = 0, edge = 0;
    // Counts the outermost pixels of the saved file and how many are pure black. Corners are
    // visited twice, so edge ends as 2 * width + 2 * height: a 1000 by 400 file gives 2800, of
    // which fewer than 28 may be black with the crop on, and more than 280 must be with it off.
    const auto look = [&](int x, int y) {
        ++edge;
        black += saved.pixel(x, y) == qRgb(0, 0, 0);
    };
    for (int x = 0; x < saved.width(); ++x) {
        look(x, 0);
        look(x, saved.height() - 1);
    }
    for (int y = 0; y < saved.height(); ++y) {
        look(0, y);
        look(saved.width() - 1, y);
    }
    if (cropToFilledArea)
        QVERIFY2(black * 100 < edge, qPrintable(QString("%1 of %2").arg(black).arg(edge)));
    else
        QVERIFY2(black * 10 > edge, qPrintable(QString("%1 of %2").arg(black).arg(edge)));
    // The panorama in the window is still whole: Crop is what cuts it.
    QCOMPARE(t.imageViewer()->image()->size(), panorama.size());

    t.copyAct()->trigger();
    QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), expected);
}

// A failed stitch after an unsaved result leaves the flag set with nothing to save.
void TestSaving::modifiedWithoutImage()
{
    MainWindowTester t(window);
    window->setWindowModified(true);
    QVERIFY(!t.imageViewer()->image());
    ModalDriver driver;
    driver.then(ModalDriver::click("OK"));

    // With no image there is nothing to lose, so the answer is to go on, and no question is asked.
    QVERIFY(t.maybeSave());
    QVERIFY(driver.seen().isEmpty());

    // Saving without an image is refused like any failed write: one warning, no file, and the
    // unsaved mark stays.
    QVERIFY(!t.saveFile(path("pano.png"), 80));
    QCOMPARE(driver.classNames(), QStringList{"QMessageBox"});
    QCOMPARE(driver.seen().first().text, "Cannot write file " + path("pano.png") + ".");
    QCOMPARE(entries(tmp->path()), QStringList());
    QVERIFY(window->isWindowModified());

    QMetaObject::invokeMethod(window, "closeImage");
    // Still 1, the warning from saveFile(): closing the image added no question.
    QCOMPARE(driver.seen().size(), 1);
    QVERIFY(!window->isWindowModified());

    window->setWindowModified(true);
    QVERIFY(window->close());
    QCOMPARE(driver.seen().size(), 1);
}

void TestSaving::closePrompt_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("qualityAccepted");
    // The class names of the dialogs in the order they must appear. proceeds tells whether the
    // image or window is closed in the end.
    QTest::addColumn<QStringList>("dialogs");
    QTest::addColumn<bool>("proceeds");

    const QStringList box{"QMessageBox"};
    const QStringList boxQuality{"QMessageBox", "QualityDlg"};
    const QStringList boxWarning{"QMessageBox", "QMessageBox"};
    QTest::newRow("Yes, saved") << "Yes"
                                << "pano.png" << pngFilter << false << box << true;
    QTest::newRow("Yes, saved as JPEG") << "Yes"
                                        << "pano.jpg" << jpegFilter << true << boxQuality << true;
    QTest::newRow("Enter takes Yes") << "Enter"
                                     << "pano.png" << pngFilter << false << box << true;
    QTest::newRow("Yes, file dialog cancelled")
        << "Yes" << QString() << jpegFilter << false << box << false;
    QTest::newRow("Yes, quality cancelled")
        << "Yes"
        << "pano.jpg" << jpegFilter << false << boxQuality << false;
    // The second message box is the warning about the failed write. After it the close is
    // abandoned, so the panorama is not lost.
    QTest::newRow("Yes, write fails")
        << "Yes"
        << "missing/pano.png" << pngFilter << false << boxWarning << false;
    QTest::newRow("No") << "No" << QString() << QString() << false << box << true;
    QTest::newRow("Cancel") << "Cancel" << QString() << QString() << false << box << false;
    QTest::newRow("Escape") << "Escape" << QString() << QString() << false << box << false;
    QTest::newRow("box closed") << "Close" << QString() << QString() << false << box << false;
}

void TestSaving::closePrompt()
{
    QFETCH(QString, answer);
    QFETCH(QString, fileName);
    QFETCH(QString, filter);
    QFETCH(bool, qualityAccepted);
    QFETCH(QStringList, dialogs);
    QFETCH(bool, proceeds);
    MainWindowTester t(window);
    // closeRequestPrompt() calls this same body. The running test's name decides whether the whole
    // window is closed or just the image in it.
    const bool closeRequest = QTest::currentTestFunction() == QLatin1String("closeRequestPrompt");
    if (closeRequest) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    showResult(patternImage());
    QImage *image = t.imageViewer()->image();
    const QString pathBefore = window->windowFilePath();
    // 37 differs from the default 80 and from the 60 accepted below, so the stored value shows
    // when it was written.
    t.defaultQuality() = 37;

    ModalDriver driver;
    if (answer == "Enter")
        driver.then(ModalDriver::key(Qt::Key_Return));
    else if (answer == "Escape")
        driver.then(ModalDriver::key(Qt::Key_Escape));
    else if (answer == "Close")
        driver.then(ModalDriver::closeBox());
    else
        driver.then(ModalDriver::click(answer));
    // Answers are used up in the order they are queued, so the quality answer follows the one for
    // the question, and the OK for a failure warning comes last.
    if (dialogs.contains("QualityDlg"))
        driver.then(ModalDriver::quality(60, qualityAccepted));
    if (dialogs.count("QMessageBox") == 2)
        driver.then(ModalDriver::click("OK"));
    answerFileDialog(fileName.isEmpty() ? QString() : path(fileName), filter);

    bool proceeded = false;
    if (closeRequest) {
        proceeded = window->close();
    } else {
        QMetaObject::invokeMethod(window, "closeImage");
        // closeImage returns nothing, so an empty viewer is the sign that the close went through.
        proceeded = !t.imageViewer()->image();
    }

    QCOMPARE(proceeded, proceeds);
    QVERIFY(driver.allAnswered());
    QCOMPARE(driver.classNames(), dialogs);
    const ModalDriver::Seen &prompt = driver.seen().first();
    // The panorama was never saved: the question says so.
    QCOMPARE(prompt.text, QString("The panorama has not been saved.\nDo you want to save it?"));
    QCOMPARE(prompt.title, QString());
    QCOMPARE(prompt.buttons, (QStringList{"Yes", "No", "Cancel"}));
    const bool written = proceeds && !fileName.isEmpty();
    // The second condition is needed because path() of an empty name is the temporary folder
    // itself, which exists.
    QCOMPARE(QFile::exists(path(fileName)) && !fileName.isEmpty(), written);
    if (closeRequest) {
        // Written before the question, so neither Cancel nor a quality accepted
        // afterwards changes what the store holds.
        QCOMPARE(storedQuality(), 37);
        QCOMPARE(window->isVisible(), !proceeds);
        if (proceeds) {
            // An accepted close only schedules the deletion. No event loop is running here, so the
            // pending deletion is carried out by hand before the pointer is checked.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(window.isNull());
            // Window and tester can no longer be used, so the checks below are skipped.
            return;
        }
    }
    if (proceeds) {
        QCOMPARE(window->windowFilePath(), QString());
        QVERIFY(!window->isWindowModified());
        QVERIFY(!t.saveAsAct()->isEnabled());
        QVERIFY(!t.closeAct()->isEnabled());
        QVERIFY(!t.copyAct()->isEnabled());
    } else {
        // After an abandoned close the same image object, the mark, the path and the enabled
        // action must all be as before.
        QCOMPARE(t.imageViewer()->image(), image);
        QVERIFY(window->isWindowModified());
        QCOMPARE(window->windowFilePath(), pathBefore);
        QVERIFY(t.saveAsAct()->isEnabled());
    }
}

void TestSaving::closeRequestPrompt_data()
{
    // Both ways of closing share one table, so each answer is expected to have the same outcome in
    // both.
    closePrompt_data();
}

void TestSaving::closeRequestPrompt()
{
    closePrompt();
}

void TestSaving::closeWithoutChangesAsksNothing()
{
    MainWindowTester t(window);
    showResult(patternImage());
    answerFileDialog(path("pano.png"), pngFilter);
    saveAs();
    QVERIFY(!window->isWindowModified());

    ModalDriver driver;
    QMetaObject::invokeMethod(window, "closeImage");
    QVERIFY(!t.imageViewer()->image());
    QCOMPARE(window->windowFilePath(), QString());
    QVERIFY(!t.closeAct()->isEnabled());
    // With nothing shown, Close still empties the path.
    window->setWindowFilePath(path("pano.png"));
    QMetaObject::invokeMethod(window, "closeImage");
    QCOMPARE(window->windowFilePath(), QString());

    QVERIFY(window->close());
    QVERIFY(driver.seen().isEmpty());
    QCOMPARE(storedQuality(), 80);
}

// Starts a real stitch of a shared photo set and returns while it runs.
void TestSaving::stitch(const QString &set)
{
    stitchFolder(QString(LUMIVANE_DATA_DIR) + "/real/" + set);
}

void TestSaving::stitchAndWait(const QString &folder)
{
    stitchFolder(folder);
    // stitchFolder() may have failed before the stitch started; without this check the wait below
    // would be pointless.
    if (QTest::currentTestFailed())
        return;
    MainWindowTester t(window);
    // Waiting keeps the event loop running, so the worker's result can reach the window. The
    // progress dialog going away marks the end of the run, with the same limit of three minutes as
    // in cleanup().
    QTRY_VERIFY_WITH_TIMEOUT(!t.progressDlg()->isVisible(), 180000);
    // The dialog also goes away after a failed stitch, so the image has to be checked separately.
    QVERIFY(t.imageViewer()->image());
}

void TestSaving::stitchFolder(const QString &path)
{
    MainWindowTester t(window);
    const QDir folder(path);
    // Sorting by name fixes which photo comes first. That matters because the suggested file name
    // and the saved metadata are taken from the first photo.
    const QStringList photos = folder.entryList({"*.jpg"}, QDir::Files, QDir::Name);
    QVERIFY(photos.size() >= 2);
    for (const QString &photo : photos)
        QVERIFY(t.addImageFile(folder.filePath(photo)));
    // Gone before the busy dialog can be taken for a dialog to answer.
    ModalDriver driver;
    QStringList expected;
    // An unsaved panorama is asked about first; going on drops it.
    if (window->isWindowModified() && t.imageViewer()->image()) {
        driver.then(ModalDriver::click("No"));
        expected << "QMessageBox";
    }
    // Accepts the stitch settings as they stand, including any a test set beforehand, such as the
    // filled-area crop.
    driver.then([](QWidget *modal) { qobject_cast<QDialog *>(modal)->accept(); });
    expected << "StitcherDlg";
    QMetaObject::invokeMethod(window, "stitch");
    QCOMPARE(driver.classNames(), expected);
    // The slot has returned while the work goes on in the background, and callers depend on the
    // stitch still running at this point.
    QVERIFY(t.progressDlg()->isVisible());
}

void TestSaving::closeRequestWhileStitchingIsIgnored()
{
    MainWindowTester t(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The stitch sets this unsaved result aside while it runs, so only the run itself
    // can keep the window from closing under the worker.
    showResult(patternImage());
    stitch("hill");
    if (QTest::currentTestFailed())
        return;
    // The image has been set aside, yet the mark is still set. A close request now would raise no
    // question about saving, so the dialogs below can only concern the stitch.
    QVERIFY(!t.imageViewer()->image());
    QVERIFY(window->isWindowModified());

    {
        // Asked whether to cancel the stitch; No keeps it running and the window open.
        ModalDriver driver;
        driver.then(ModalDriver::click("No"));
        // The second answer is for the exit action, which must ask the same question as the close
        // request.
        driver.then(ModalDriver::click("No"));
        QVERIFY(!window->close());
        t.exitAct()->trigger();
        QVERIFY(window->isVisible());
        QCOMPARE(driver.classNames(), (QStringList{"QMessageBox", "QMessageBox"}));
        QCOMPARE(driver.seen().first().text,
                 QString("A panorama is being stitched.\nDo you want to cancel it and close?"));
        QCOMPARE(driver.seen().first().buttons, (QStringList{"Yes", "No"}));
    }
    QVERIFY(t.stitching());
    // The refused close request has already stored the quality, as this happens before any
    // question.
    QCOMPARE(storedQuality(), 80);

    QTRY_VERIFY_WITH_TIMEOUT(!t.progressDlg()->isVisible(), 180000);
    QVERIFY(t.imageViewer()->image());
    ModalDriver driver;
    // The finished panorama is unsaved, so this time the question is about saving it; "No" lets
    // the window close.
    driver.then(ModalDriver::click("No"));
    QVERIFY(window->close());
    QCOMPARE(driver.classNames(), QStringList{"QMessageBox"});
}

void TestSaving::stitchedAndCroppedResultSavesInEveryFormat()
{
    MainWindowTester t(window);
    window->resize(1000, 700);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    stitch("hill");
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY_WITH_TIMEOUT(!t.progressDlg()->isVisible(), 180000);
    QVERIFY(t.imageViewer()->image());
    const QSize pano = t.imageViewer()->image()->size();
    QVERIFY(pano.width() > 40 && pano.height() > 40);
    // Moves the frame 13 pixels in from the left and 17 from the top. As the size shrinks by 30
    // and 40, 17 pixels fall away on the right and 23 at the bottom; the check above keeps the
    // size positive.
    t.cropRect() = QRect(QPoint(13, 17), pano - QSize(30, 40));
    t.cropAct()->trigger();
    // Taken after the crop, so the saved files are compared with the cropped picture.
    const QImage result = *t.imageViewer()->image();
    QCOMPARE(result.size(), pano - QSize(30, 40));
    QVERIFY(window->isWindowModified());

    const QList<QPair<QString, QString>> targets = {
        {"pano.png", pngFilter}, {"pano.bmp", bmpFilter}, {"pano.tif", tiffFilter}};
    for (const auto &target : targets) {
        answerFileDialog(path(target.first), target.second);
        QVERIFY(saveAs());
        QCOMPARE(QImage(path(target.first)).convertToFormat(QImage::Format_RGB32),
                 result.convertToFormat(QImage::Format_RGB32));
    }
    // The saves above have cleared the mark. Setting it again makes sure that the JPEG save clears
    // it too.
    window->setWindowModified(true);
    answerFileDialog(path("pano.jpg"), jpegFilter);
    ModalDriver driver;
    driver.then(ModalDriver::quality(92, true));
    QVERIFY(saveAs());
    const PhotoMetadata firstPhoto =
        PhotoMetadata::fromFile(QString(LUMIVANE_DATA_DIR) + "/real/hill/1.jpg");
    // Without a camera model in the first photo, the byte comparison below would say little about
    // whether its metadata was carried over.
    QVERIFY(!firstPhoto.model.isEmpty());
    QCOMPARE(readAll(path("pano.jpg")), encoded(result, "jpeg", 92, firstPhoto));
    QVERIFY(!window->isWindowModified());

    t.copyAct()->trigger();
    QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
             result.convertToFormat(QImage::Format_RGB32));
    t.closeAct()->trigger();
    QVERIFY(!t.imageViewer()->image());
    // Only the quality dialog was seen, so closing a saved panorama raised no question.
    QCOMPARE(driver.seen().size(), 1);
}

void TestSaving::copyToClipboard()
{
    MainWindowTester t(window);
    const QImage image = patternImage();
    showResult(image);
    QVERIFY(t.copyAct()->isEnabled());
    t.copyAct()->trigger();
    QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), image);
    // Copying does not count as saving: the mark stays, and the status bar does not report a saved
    // file.
    QVERIFY(window->isWindowModified());
    QCOMPARE(window->statusBar()->currentMessage(), QString("Ready"));
}

void TestSaving::copyWithoutImageDoesNothing()
{
    // Text placed on the clipboard beforehand reveals any write, even one of an empty image.
    QGuiApplication::clipboard()->setText("left alone");
    // Calls the slot directly instead of triggering the action, so the slot's own handling of a
    // missing image is tested and not the state of the action.
    QMetaObject::invokeMethod(window, "copyToClipboard");
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("left alone"));
    QVERIFY(QGuiApplication::clipboard()->image().isNull());
}

// Supplies main() with an application object and runs the test slots. The moc output is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestSaving)
#include "tst_saving.moc"
