// Projects in the window: a stitch saved as a project opens again, through the
// window's own commands and worker, to the same panorama, list and frame; a broken
// project or photo gives its one message and leaves the window as it was.

#include "mainwindow/listentry.h"
#include "mainwindow/photolistdelegate.h"
#include "mainwindowtester.h"
#include "modaldriver.h"
#include "photos/photometadata.h"
#include "pipetrap.h"
#include "stitchrunner.h"
#include "view/adjustpanel.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

using Damage = std::function<void(const QDir &folder)>;

// The window's state a failed open must leave alone.
struct WindowState
{
    QImage panorama;
    QRect crop;
    QStringList files;
    QString title;
    bool modified = false;

    static WindowState of(MainWindow *window)
    {
        MainWindowTester t(window);
        WindowState state;
        if (const QImage *shown = t.imageViewer()->image())
            state.panorama = *shown;
        state.crop = t.cropRect();
        for (int row = 0; row < t.imageList()->count(); ++row)
            state.files << t.imageList()->item(row)->data(ListEntry::FilePathRole).toString();
        state.title = window->windowTitle();
        state.modified = window->isWindowModified();
        return state;
    }
};

void copyFolder(const QDir &from, const QDir &to)
{
    to.mkpath(".");
    for (const QFileInfo &entry :
         from.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry.isDir())
            copyFolder(QDir(entry.filePath()), QDir(to.filePath(entry.fileName())));
        else
            QFile::copy(entry.filePath(), to.filePath(entry.fileName()));
    }
}

} // namespace

Q_DECLARE_METATYPE(Damage)

class TestProjectWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void savedProjectOpensToTheSamePanorama();
    void leftOutReasonsComeBackWithTheProject();
    void openedProjectKeepsTheCamera();
    void brokenProjectLeavesTheWindow_data();
    void brokenProjectLeavesTheWindow();

private:
    // Opens the project through the window's command and waits for the worker.
    QList<ModalDriver::Seen> open(MainWindow *window, const QString &project);

    QTemporaryDir dir;
    QString savedFolder;
    MainWindow *stitched = nullptr;
    WindowState stitchedState;
};

void TestProjectWindow::initTestCase()
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QVERIFY(dir.isValid());
    savedFolder = QDir(dir.path()).filePath("saved");
    const QDir photos(QDir(savedFolder).filePath("photos"));
    photos.mkpath(".");
    const QDir source(QStringLiteral(LUMIVANE_DATA_DIR "/real/pier"));
    stitched = new MainWindow;
    MainWindowTester t(stitched);
    for (const QString &name : source.entryList({"*.jpg"}, QDir::Files, QDir::Name)) {
        QVERIFY(QFile::copy(source.filePath(name), photos.filePath(name)));
        QVERIFY(t.addImageFile(photos.filePath(name)));
    }
    QVERIFY(!t.saveProjectAct()->isEnabled());
    const StitchRunner::Outcome outcome = StitchRunner(stitched).run("cylindrical");
    QVERIFY(outcome.finished);
    QVERIFY2(outcome.messages.isEmpty(), qPrintable(outcome.messages.join('\n')));
    QVERIFY(outcome.result);
    QVERIFY(t.saveProjectAct()->isEnabled());
    // A frame of the user's own, not the one the stitch started on.
    t.cropRect() = t.cropRect().adjusted(7, 5, -11, -3);

    QString asked;
    t.saveFileNameProvider() = [&](QWidget *, const QString &, const QString &,
                                   const QString &filter, QString *) {
        asked = filter;
        return QDir(savedFolder).filePath("pier");
    };
    QVERIFY(QMetaObject::invokeMethod(stitched, "saveProject"));
    QVERIFY(asked.contains("*.lumivane"));
    QVERIFY(QFile::exists(QDir(savedFolder).filePath("pier.lumivane")));
    // The window a broken project must leave as it was: nothing in it asks to be saved.
    stitched->setWindowModified(false);
    stitchedState = WindowState::of(stitched);
}

void TestProjectWindow::cleanupTestCase()
{
    MainWindowTester::destroy(stitched);
}

QList<ModalDriver::Seen> TestProjectWindow::open(MainWindow *window, const QString &project)
{
    MainWindowTester t(window);
    ModalDriver driver;
    t.openFileNameProvider() = [&](QWidget *, const QString &, const QString &, const QString &,
                                   QString *) { return project; };
    t.openProjectAct()->trigger();
    QElapsedTimer clock;
    clock.start();
    while ((t.stitching() || t.stitcherThread()->isRunning()) && clock.elapsed() < 120000)
        QTest::qWait(10);
    // A message shown after the run ended is answered on the driver's next poll.
    QTest::qWait(50);
    return driver.seen();
}

// The project opens in another window to the very panorama the stitch gave, with
// its photos listed and the frame the user had set; it is no unsaved work.
void TestProjectWindow::savedProjectOpensToTheSamePanorama()
{
    auto *window = new MainWindow;
    MainWindowTester t(window);
    const QList<ModalDriver::Seen> seen = open(window, QDir(savedFolder).filePath("pier.lumivane"));
    const WindowState opened = WindowState::of(window);
    MainWindowTester::destroy(window);

    QVERIFY(seen.isEmpty());
    QCOMPARE(opened.panorama.size(), stitchedState.panorama.size());
    QVERIFY(opened.panorama == stitchedState.panorama);
    QCOMPARE(opened.crop, stitchedState.crop);
    QCOMPARE(opened.files, stitchedState.files);
    QVERIFY(!opened.modified);
}

// A project whose photos were left out (one with its reason, one saved before
// reasons were kept) opens with each marked and explained as the stitch had it,
// and saving it again keeps the reason.
void TestProjectWindow::leftOutReasonsComeBackWithTheProject()
{
    QTemporaryDir copy;
    const QDir folder(copy.path());
    copyFolder(QDir(savedFolder), folder);
    const QString stray = QStringLiteral(LUMIVANE_DATA_DIR "/real/weir/weir_noise.jpg");
    QVERIFY(QFile::copy(stray, folder.filePath("photos/noise.jpg")));
    QVERIFY(QFile::copy(stray, folder.filePath("photos/older.jpg")));
    const QSize size = QImage(stray).size();
    const QString project = folder.filePath("pier.lumivane");
    QFile file(project);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    QJsonArray photos = root.value("photos").toArray();
    photos << QJsonObject{{"file", "photos/noise.jpg"},
                          {"width", size.width()},
                          {"height", size.height()},
                          {"leftOut", "no-overlap"}};
    photos << QJsonObject{
        {"file", "photos/older.jpg"}, {"width", size.width()}, {"height", size.height()}};
    root.insert("photos", photos);
    file.resize(0);
    file.write(QJsonDocument(root).toJson());
    file.close();

    auto *window = new MainWindow;
    MainWindowTester t(window);
    const QList<ModalDriver::Seen> seen = open(window, project);
    QVERIFY(seen.isEmpty());
    QStringList reasons;
    for (int row = 0; row < t.imageList()->count(); ++row)
        reasons << t.imageList()->item(row)->data(PhotoListDelegate::LeftOutRole).toString();

    t.saveFileNameProvider() = [&](QWidget *, const QString &, const QString &, const QString &,
                                   QString *) { return folder.filePath("again.lumivane"); };
    QVERIFY(QMetaObject::invokeMethod(window, "saveProject"));
    MainWindowTester::destroy(window);

    QCOMPARE(reasons, (QStringList{QString(), QString(), QString(),
                                   "Not in the panorama: it overlaps none of the others",
                                   "Not in the panorama the project was saved with"}));
    QFile again(folder.filePath("again.lumivane"));
    QVERIFY(again.open(QIODevice::ReadOnly));
    const QJsonArray saved =
        QJsonDocument::fromJson(again.readAll()).object().value("photos").toArray();
    QCOMPARE(saved.size(), 5);
    QCOMPARE(saved[3].toObject().value("leftOut").toString(), QString("no-overlap"));
    QVERIFY(!saved[4].toObject().contains("leftOut"));
    QVERIFY(!saved[0].toObject().contains("leftOut"));
}

// The photos' metadata is read with them when the project opens: a panorama drawn
// again from it (Apply in the adjust mode) and saved names the camera, although
// the photo files are named pipes by then, and none of them is opened.
void TestProjectWindow::openedProjectKeepsTheCamera()
{
    QTemporaryDir copy;
    const QDir folder(copy.path());
    copyFolder(QDir(savedFolder), folder);
    auto *window = new MainWindow;
    MainWindowTester t(window);
    QVERIFY(open(window, folder.filePath("pier.lumivane")).isEmpty());
    QCOMPARE(t.imageList()->count(), 3);
    std::vector<std::unique_ptr<PipeTrap>> traps;
    for (const QString &name : QDir(folder.filePath("photos")).entryList({"*.jpg"}, QDir::Files))
        traps.push_back(std::make_unique<PipeTrap>(folder.filePath("photos/" + name),
                                                   std::chrono::seconds(20)));
    QCOMPARE(int(traps.size()), 3);

    t.adjustAct()->trigger();
    QVERIFY(t.adjusting());
    QTRY_VERIFY_WITH_TIMEOUT(t.adjustPanel()->isEnabled(), 60000);
    t.adjustPanel()->yawSpin->setValue(t.adjustPanel()->yawSpin->value() + 10);
    t.adjustPanel()->applyButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(!t.stitching() && !t.stitcherThread()->isRunning(), 180000);
    QVERIFY(t.undoAdjustAct()->isEnabled());
    const QString saved = folder.filePath("pier.jpg");
    QVERIFY(t.saveFile(saved, 90));
    MainWindowTester::destroy(window);
    for (const auto &trap : traps)
        QVERIFY(trap->isPlaced() && !trap->caught());
    QCOMPARE(PhotoMetadata::fromFile(saved).make, QString("SONY"));
}

void TestProjectWindow::brokenProjectLeavesTheWindow_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QString>("message"); // %1: the project, %2: its folder

    QTest::newRow("missing photo")
        << Damage([](const QDir &folder) { QFile::remove(folder.filePath("photos/2.jpg")); })
        << "Cannot read file %2/photos/2.jpg.";
    QTest::newRow("photo of another size") << Damage([](const QDir &folder) {
        const QString file = folder.filePath("photos/3.jpg");
        const QImage smaller = QImage(file).scaledToWidth(300);
        QFile::remove(file);
        smaller.save(file, "JPEG");
    }) << "Cannot read file %2/photos/3.jpg.";
    QTest::newRow("truncated") << Damage([](const QDir &folder) {
        QFile file(folder.filePath("pier.lumivane"));
        file.open(QIODevice::ReadWrite);
        file.resize(file.size() / 2);
    }) << "Cannot open %1: the project is damaged.";
    QTest::newRow("newer version") << Damage([](const QDir &folder) {
        QFile file(folder.filePath("pier.lumivane"));
        file.open(QIODevice::ReadOnly);
        QByteArray json = file.readAll();
        file.close();
        json.replace("\"version\": 1", "\"version\": 2");
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(json);
    }) << "Cannot open %1: it was saved by a newer version of Lumivane.";
    QTest::newRow("a photo named as a project") << Damage([](const QDir &folder) {
        QFile::remove(folder.filePath("pier.lumivane"));
        QFile::copy(folder.filePath("photos/1.jpg"), folder.filePath("pier.lumivane"));
    }) << "Cannot open %1: it is not a Lumivane project.";
}

// One message, then the panorama, its frame, the list and the title as they were.
void TestProjectWindow::brokenProjectLeavesTheWindow()
{
    QFETCH(Damage, damage);
    QFETCH(QString, message);

    QTemporaryDir copy;
    const QDir folder(copy.path());
    copyFolder(QDir(savedFolder), folder);
    damage(folder);
    const QString project = folder.filePath("pier.lumivane");

    const QList<ModalDriver::Seen> seen = open(stitched, project);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.first().text,
             QString(message).replace("%1", project).replace("%2", folder.path()));

    const WindowState after = WindowState::of(stitched);
    QVERIFY(after.panorama == stitchedState.panorama);
    QCOMPARE(after.crop, stitchedState.crop);
    QCOMPARE(after.files, stitchedState.files);
    QCOMPARE(after.title, stitchedState.title);
    QCOMPARE(after.modified, stitchedState.modified);
}

QTEST_MAIN(TestProjectWindow)
#include "tst_projectwindow.moc"
