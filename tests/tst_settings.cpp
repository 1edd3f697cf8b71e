// What the window remembers: the JPEG quality, and its place, size and layout. Read
// once when the window is built, written on every close request, whatever the store
// holds.

#include "filesystemfaults.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/settingsaccess.h"
#include "mainwindowtester.h"
#include "modaldriver.h"
#include "shell/startup.h"

#include <QCheckBox>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLockFile>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QSlider>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <sys/stat.h>
#include <unistd.h>

// Drives a real main window against a QSettings file on disk and checks what it takes from the
// store when built and leaves there when closed. A test plants a value, raw bytes or a fault at
// storePath, then createWindow() reads it; closeWindow() has the settings written and the window
// freed, so a second createWindow() stands for a restart within one process. init() clears the
// store's place before a test, and cleanup() fails the test if a dialog appeared that it did not
// script. initTestCase() fixes the path first, since the other steps delete what lies there.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void storedValue_data();
    void storedValue();
    void damagedStore_data();
    void damagedStore();
    void unreadableStore();
    void unwritableStore();
    void storeFileAsQSettingsNamesIt();
    void faultyStoreNeverHoldsUpTheWindow_data();
    void faultyStoreNeverHoldsUpTheWindow();
    void cancelledQualityIsNotStored();
    void acceptedQualitySurvivesRestart();
    void qualityAndWindowLayoutAreStored();
    void windowComesBackWhereItWasLeft();
    void maximizedWindowComesBackMaximized();
    void dockComesBackWhereItWasLeft();
    void firstStartFillsMostOfTheScreen();
    void damagedLayoutIsIgnored_data();
    void damagedLayoutIsIgnored();
    void cropChoiceSurvivesARestart();

private:
    void createWindow();
    bool closeWindow();
    void saveJpeg(int quality, bool accept);
    QString qualityLabel() const;
    QVariant stored() const;

    QString storePath;
    // Turns null by itself when the window is deleted, which is how closeWindow() tells a finished
    // close from a refused one.
    QPointer<MainWindow> window;
    // Catches any dialog a test did not script, so none can wait for a person.
    ModalDriver *unscripted = nullptr;
    QTemporaryDir *tmp = nullptr;
};

void TestSettings::initTestCase()
{
    Startup::registerResources();
    // A default-constructed QSettings derives its file from these two names, so both are set
    // before storePath is taken.
    QCoreApplication::setApplicationName("Lumivane");
    QCoreApplication::setOrganizationName("Quendrik");
    storePath = QSettings().fileName();
    QVERIFY(storePath.endsWith("/Quendrik/Lumivane.conf"));
    // The tests delete and replace whatever is at storePath, so it has to lie under a
    // configuration folder set through the environment. A failure here makes Qt Test skip the test
    // functions.
    QVERIFY(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"));
    QVERIFY(storePath.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
}

void TestSettings::init()
{
    unscripted = new ModalDriver;
    // The last test may have left a folder, a file or a pipe here. removeRecursively() deals with
    // a folder, the first remove() with the other two, and the second remove() with a plain file
    // standing where the parent folder belongs. Only then can mkpath() succeed.
    QDir(storePath).removeRecursively();
    QFile::remove(storePath);
    QFile::remove(QFileInfo(storePath).path());
    QDir().mkpath(QFileInfo(storePath).path());
    tmp = new QTemporaryDir;
}

void TestSettings::cleanup()
{
    // The window goes first, so a dialog raised while it is torn down is still recorded by
    // unscripted.
    MainWindowTester::destroy(window);
    window = nullptr;
    delete tmp;
    tmp = nullptr;
    const QStringList unexpected = unscripted->classNames();
    delete unscripted;
    unscripted = nullptr;
    // Checked last, because a failing QVERIFY2 returns at once and would skip the clean-up above.
    QVERIFY2(unexpected.isEmpty(), qPrintable("unexpected dialog " + unexpected.join(", ")));
}

// Anything the new window is to find in the store must be written before this call. The file name
// provider is replaced so that saving asks for no file and chooses the JPEG filter, which leads on
// to the quality dialog.
void TestSettings::createWindow()
{
    window = new MainWindow;
    MainWindowTester(window).saveFileNameProvider() =
        [this](QWidget *, const QString &, const QString &, const QString &, QString *filter) {
            *filter = "JPEG (*.jpg *.jpeg)";
            return tmp->filePath("pano.jpg");
        };
}

// Closes the window as the user would; it deletes itself once closed.
bool TestSettings::closeWindow()
{
    // Fetched before the close, since the window can no longer be asked for it afterwards.
    StitcherThread *worker = MainWindowTester(window).stitcherThread();
    const bool closed = window->close();
    // No event loop runs here, so the posted deletion is carried out by hand; without this the
    // window would still exist at the check below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The worker has no parent and outlives its window by design.
    if (window.isNull())
        delete worker;
    return closed && window.isNull();
}

// Takes a JPEG save as far as the quality dialog, sets the slider to the given quality, and
// accepts or cancels. A failed comparison marks the test as failed but returns only from this
// helper.
void TestSettings::saveJpeg(int quality, bool accept)
{
    MainWindowTester t(window);
    // A QImage made from a size alone has undefined pixels, hence the fill that follows.
    t.imageViewer()->setImage(new QImage(16, 16, QImage::Format_RGB32));
    t.imageViewer()->image()->fill(Qt::darkCyan);
    window->setWindowModified(true);
    t.updateActions();
    ModalDriver driver;
    driver.then(ModalDriver::quality(quality, accept));
    bool saved = false;
    QMetaObject::invokeMethod(window, "saveAs", Q_RETURN_ARG(bool, saved));
    QCOMPARE(saved, accept);
    QCOMPARE(driver.classNames(), QStringList{"QualityDlg"});
    // After a cancel the modified flag raised above is taken down by hand, so the test goes on to
    // close a window without unsaved changes.
    if (!accept)
        window->setWindowModified(false);
}

// Finds the label by its text, the first one ending in a percent sign. With none it returns a null
// string, which fails the caller's comparison.
QString TestSettings::qualityLabel() const
{
    for (QLabel *label : MainWindowTester(window).qualityDlg()->findChildren<QLabel *>()) {
        if (label->text().endsWith('%'))
            return label->text();
    }
    return QString();
}

// Opens its own QSettings, so it reports what the store holds and not what the window keeps. A
// missing key gives an invalid QVariant, and toInt() then yields 0.
QVariant TestSettings::stored() const
{
    QSettings settings;
    return settings.value("Settings/DefaultQuality");
}

void TestSettings::storedValue_data()
{
    // The window keeps the number as stored while the slider stays within 10 to 100: a stored 150
    // is held as 150 and shown as 100.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("quality");
    QTest::addColumn<int>("slider");

    QTest::newRow("nothing stored") << QVariant() << 80 << 80;
    QTest::newRow("42") << QVariant(42) << 42 << 42;
    QTest::newRow("10") << QVariant(10) << 10 << 10;
    QTest::newRow("100") << QVariant(100) << 100 << 100;
    QTest::newRow("150 above the range") << QVariant(150) << 150 << 100;
    QTest::newRow("5 below the range") << QVariant(5) << 5 << 10;
    QTest::newRow("negative") << QVariant(-20) << -20 << 10;
    QTest::newRow("lowest int") << QVariant(INT_MIN) << INT_MIN << 10;
    // Text that is no whole int converts to 0, not to the default of 80, and so the slider stands
    // at 10. The same holds for the three rows below.
    QTest::newRow("not a number") << QVariant("very good") << 0 << 10;
    QTest::newRow("empty text") << QVariant("") << 0 << 10;
    QTest::newRow("fraction") << QVariant("12.5") << 0 << 10;
    QTest::newRow("beyond int") << QVariant("99999999999999999999") << 0 << 10;
}

void TestSettings::storedValue()
{
    QFETCH(QVariant, value);
    QFETCH(int, quality);
    QFETCH(int, slider);
    // An invalid QVariant means the key is left out altogether. The inner scope ends the QSettings
    // object before the window is built.
    if (value.isValid()) {
        QSettings settings;
        settings.setValue("Settings/DefaultQuality", value);
    }

    createWindow();
    MainWindowTester t(window);
    QCOMPARE(t.defaultQuality(), quality);
    QCOMPARE(t.qualityDlg()->slider->value(), slider);
    QCOMPARE(qualityLabel(), QString("%1%").arg(slider));

    // Written back unchanged, not clamped, when nothing replaced it.
    QVERIFY(closeWindow());
    // Compared as text, so a stored "very good" must by now have become "0".
    QCOMPARE(stored().toString(), QString::number(quality));
}

void TestSettings::damagedStore_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("quality");

    // The length is given because the data starts with a zero byte; taken as a C string it would
    // be empty and repeat the next row.
    QTest::newRow("binary garbage") << QByteArray("\x00\xff\x13garbage\n=\x01\x02[[[", 17) << 80;
    QTest::newRow("empty file") << QByteArray() << 80;
    QTest::newRow("key without value") << QByteArray("[Settings]\nDefaultQuality\n") << 80;
    // The group header lacks its closing bracket, yet the value under it is still expected to be
    // read.
    QTest::newRow("broken group header") << QByteArray("[Settings\nDefaultQuality=70\n") << 70;
    QTest::newRow("broken serialized value")
        << QByteArray("[Settings]\nDefaultQuality=@Variant(garbage)\n") << 0;
    // The comma makes QSettings read a list of strings, which has no int value and gives 0, not 1.
    QTest::newRow("list") << QByteArray("[Settings]\nDefaultQuality=1, 2\n") << 0;
    QTest::newRow("byte array") << QByteArray("[Settings]\nDefaultQuality=@ByteArray(77)\n") << 77;
    QTest::newRow("very long line")
        << QByteArray("[Settings]\nDefaultQuality=") + QByteArray(1 << 20, '9') << 0;
}

void TestSettings::damagedStore()
{
    QFETCH(QByteArray, contents);
    QFETCH(int, quality);
    // Written as raw bytes, since QSettings itself would escape the contents and never produce
    // such a file.
    QFile file(storePath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
    file.close();

    createWindow();
    QCOMPARE(MainWindowTester(window).defaultQuality(), quality);
    // The broken rows that give 0 show 10 on the slider, while 70, 77 and 80 pass through
    // unchanged.
    QCOMPARE(MainWindowTester(window).qualityDlg()->slider->value(), qBound(10, quality, 100));
    QVERIFY(closeWindow());
    QCOMPARE(stored().toInt(), quality);
}

// Root reads any file whatever its mode: a folder in the store's place cannot be read.
void TestSettings::unreadableStore()
{
    QVERIFY(QDir().mkpath(storePath));
    createWindow();
    QCOMPARE(MainWindowTester(window).defaultQuality(), 80);
    QCOMPARE(MainWindowTester(window).qualityDlg()->slider->value(), 80);
    // The failed write stays pending in this process's settings cache; keeping the
    // default leaves the next test reading what a fresh process would.
    QVERIFY(closeWindow());
    QVERIFY(QFileInfo(storePath).isDir());
}

// A file in place of the store's folder: the write fails and nobody is bothered.
void TestSettings::unwritableStore()
{
    const QString folder = QFileInfo(storePath).path();
    // init() has just made this folder; it must go before a file can take its name.
    QVERIFY(QDir(folder).removeRecursively());
    QFile file(folder);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    createWindow();
    QCOMPARE(MainWindowTester(window).defaultQuality(), 80);
    // Started only after the window is built and given no steps, so it records just the dialogs
    // the close itself brings up.
    ModalDriver driver;
    QVERIFY(closeWindow());
    QVERIFY(driver.seen().isEmpty());
    QVERIFY(QFileInfo(folder).isFile());
}

void TestSettings::storeFileAsQSettingsNamesIt()
{
    QCOMPARE(SettingsAccess::storeFile(), storePath);
}

void TestSettings::faultyStoreNeverHoldsUpTheWindow_data()
{
    // The names steer the checks as well as the set-up: one that starts with "store" expects the
    // default at start, one that starts or ends with "lock" expects the stored 42. A new fault
    // must keep to this pattern.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("saved");
    // Tells whether the note is due straight after construction. The held lock is the one failing
    // case where it is not: the value is still read, and the note comes with the first write.
    QTest::addColumn<bool>("noticedAtStart");

    QTest::newRow("lock is a folder") << "lock folder" << false << true;
    QTest::newRow("stale lock nobody can read") << "garbage lock" << true << false;
    QTest::newRow("stale lock naming this process") << "own lock" << true << false;
    QTest::newRow("lock held by a live owner") << "held lock" << false << false;
    QTest::newRow("first run: no store, no folder for it")
        << "store folder missing" << true << false;
    QTest::newRow("store is a folder") << "store folder" << false << true;
    QTest::newRow("store is a named pipe") << "store pipe" << false << true;
    QTest::newRow("store the user may not read") << "store unreadable" << false << true;
}

// Whatever is wrong with the store or its lock, the window starts and closes within
// a few seconds. A stale lock is cleared and the settings are saved; otherwise the
// run goes on without saving them, says so once in the status bar, and does not wait
// again.
void TestSettings::faultyStoreNeverHoldsUpTheWindow()
{
    QFETCH(QString, fault);
    QFETCH(bool, saved);
    QFETCH(bool, noticedAtStart);
    const QString lockPath = storePath + ".lock";
    QSettings().setValue("Settings/DefaultQuality", 42);
    // The 42 has to be on disk before the fault is planted, because several cases below remove or
    // chmod that very file.
    QSettings().sync();
    QLockFile liveOwner(lockPath);
    if (fault == "lock folder") {
        QVERIFY(QDir().mkpath(lockPath));
    } else if (fault == "garbage lock" || fault == "own lock") {
        QFile lock(lockPath);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // The lock carries process id, application name and host name, a line each, as QLockFile
        // writes them. The id belongs to this running test, although no QLockFile object holds the
        // lock.
        if (fault == "own lock")
            lock.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                       QCoreApplication::applicationName().toUtf8() + '\n' +
                       QSysInfo::machineHostName().toUtf8() + '\n');
        else
            lock.write("\x01\x02 not a lock");
    } else if (fault == "held lock") {
        // A second QLockFile object in this process plays the live owner and keeps the lock until
        // after the window has closed.
        QVERIFY(liveOwner.tryLock(0));
    } else if (fault == "store folder missing") {
        QVERIFY(QDir(QFileInfo(storePath).path()).removeRecursively());
    } else if (fault == "store folder") {
        QVERIFY(QFile::remove(storePath) && QDir().mkpath(storePath));
    } else if (fault == "store pipe") {
        QVERIFY(QFile::remove(storePath));
        // Opening a named pipe for reading normally blocks until a writer turns up, so a plain
        // open would hang the start-up timed below.
        QCOMPARE(mkfifo(QFile::encodeName(storePath).constData(), 0600), 0);
    } else if (fault == "store unreadable") {
        QCOMPARE(chmod(QFile::encodeName(storePath).constData(), 0), 0);
    }
    // Compared whole, so the window's message has to match this wording and the store's path
    // exactly.
    const QString note =
        "The settings will not be saved: " + storePath + " is locked or cannot be read.";
    // Mode 0 does not stop root, so this case needs the rights of an ordinary user; where they
    // cannot be had, the test is skipped.
    OrdinaryUser user(fault == "store unreadable");
    if (!user.ok())
        QSKIP("cannot act as an ordinary user");

    QElapsedTimer clock;
    clock.start();
    createWindow();
    // restart() returns the time so far and begins again at zero, so the figures cover separate
    // stretches and do not add up.
    const qint64 startUp = clock.restart();
    MainWindowTester t(window);
    QCOMPARE(window->statusBar()->currentMessage() == note, noticedAtStart);
    // With a faulty lock the store itself can still be read and gives 42; with a faulty store that
    // value is out of reach and the default 80 stands.
    QCOMPARE(t.defaultQuality(), fault.startsWith("store") ? 80 : 42);
    t.defaultQuality() = 55;
    t.writeSettings();
    const qint64 firstWrite = clock.restart();
    // Works both ways: the note must be there when saving failed and must be absent when it
    // succeeded.
    QCOMPARE(window->statusBar()->currentMessage() == note, !saved);
    // Once is enough: a store given up on is not waited for again.
    t.writeSettings();
    const qint64 secondWrite = clock.restart();
    QVERIFY(closeWindow());
    const qint64 close = clock.elapsed();
    qInfo("start-up %lld ms, first write %lld ms, second %lld ms, close %lld ms", startUp,
          firstWrite, secondWrite, close);
    QVERIFY(startUp < 5000);
    QVERIFY(firstWrite < 5000);
    QVERIFY(close < 5000);
    // Only a store given up on has to be this quick; a store that works is written again as usual.
    if (!saved)
        QVERIFY(secondWrite < 500);

    // The earlier rights come back before the store's mode is changed and its contents are
    // checked.
    if (fault == "store unreadable")
        user.restore();
    if (fault == "held lock")
        liveOwner.unlock();
    if (fault == "lock folder")
        QVERIFY(QFileInfo(lockPath).isDir());
    // The pipe must still be in place, neither removed nor replaced by a regular file.
    if (fault == "store pipe")
        QVERIFY(!QFileInfo(storePath).isFile() && QFileInfo::exists(storePath));
    // 55 was set after start-up, so finding it proves a write got through, while 42 proves the old
    // store was left untouched.
    if (fault.startsWith("lock") || fault.endsWith("lock"))
        QCOMPARE(stored().toInt(), saved ? 55 : 42);
    if (fault == "store folder missing")
        QCOMPARE(stored().toInt(), 55);
    if (fault == "store unreadable") {
        QCOMPARE(chmod(QFile::encodeName(storePath).constData(), 0644), 0);
        QCOMPARE(stored().toInt(), 42);
    }
    // init() clears the store but not its lock, so a leftover would reach the next test. The first
    // call removes a lock that is a folder, the second one that is a file.
    QDir(lockPath).removeRecursively();
    QFile::remove(lockPath);
    QFile::remove(storePath);
}

void TestSettings::cancelledQualityIsNotStored()
{
    QSettings().setValue("Settings/DefaultQuality", 65);
    createWindow();
    saveJpeg(20, false);
    MainWindowTester t(window);
    QCOMPARE(t.defaultQuality(), 65);
    // The slider stays where the user left it, but only an accepted value is kept.
    QCOMPARE(t.qualityDlg()->slider->value(), 20);
    QVERIFY(closeWindow());
    QCOMPARE(stored().toInt(), 65);
}

void TestSettings::acceptedQualitySurvivesRestart()
{
    // Starts from a value outside the slider's range, to show that an accepted 45 replaces even
    // that.
    QSettings().setValue("Settings/DefaultQuality", 150);
    createWindow();
    saveJpeg(45, true);
    QCOMPARE(MainWindowTester(window).defaultQuality(), 45);
    QVERIFY(closeWindow());
    QCOMPARE(stored().toInt(), 45);

    createWindow();
    QCOMPARE(MainWindowTester(window).defaultQuality(), 45);
    QCOMPARE(MainWindowTester(window).qualityDlg()->slider->value(), 45);
    QCOMPARE(qualityLabel(), QString("45%"));
}

void TestSettings::qualityAndWindowLayoutAreStored()
{
    createWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->resize(1000, 700);
    QVERIFY(closeWindow());
    QSettings settings;
    QStringList keys = settings.allKeys();
    // Sorted so that the comparison does not depend on the order of the keys. The whole list is
    // compared, so a newly stored setting has to be added here.
    keys.sort();
    // Nothing else: not the surface, not the list, not the folders.
    QCOMPARE(keys, (QStringList{"Settings/CropToFilledArea", "Settings/DefaultQuality",
                                "Settings/Geometry", "Settings/WindowState"}));
    // The store began empty, so closing writes the defaults too, even though the user chose
    // nothing.
    QCOMPARE(settings.value("Settings/DefaultQuality").toInt(), 80);
    QCOMPARE(settings.value("Settings/CropToFilledArea").toBool(), true);
}

// "Crop to the filled area" is on at first; turned off, it stays off in the next run.
void TestSettings::cropChoiceSurvivesARestart()
{
    createWindow();
    auto *check = MainWindowTester(window).stitcherDlg()->findChild<QCheckBox *>();
    QVERIFY(check);
    // The box was looked up by type alone; its text confirms that it is the right one.
    QCOMPARE(check->text(), QString("Crop to the filled area"));
    QVERIFY(check->isChecked());
    check->setChecked(false);
    QVERIFY(closeWindow());

    createWindow();
    // Looked up again, because the earlier pointer belonged to a dialog of the window now gone.
    check = MainWindowTester(window).stitcherDlg()->findChild<QCheckBox *>();
    QVERIFY(!check->isChecked());
    QVERIFY(!MainWindowTester(window).stitcherDlg()->cropToFilledArea());
    // Turned on again for a third run, so that both values are shown to be read back and not just
    // the change to off.
    check->setChecked(true);
    QVERIFY(closeWindow());

    createWindow();
    QVERIFY(MainWindowTester(window).stitcherDlg()->cropToFilledArea());
}

void TestSettings::windowComesBackWhereItWasLeft()
{
    createWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->setGeometry(30, 40, 1000, 700);
    QVERIFY(closeWindow());

    createWindow();
    // Placed before it is shown, so it never appears anywhere else first.
    QCOMPARE(window->geometry(), QRect(30, 40, 1000, 700));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->geometry(), QRect(30, 40, 1000, 700));
    // Restoring a window of 1000 by 700 must not raise its minimum size to that.
    QCOMPARE(window->minimumSize(), QSize(800, 600));
}

void TestSettings::maximizedWindowComesBackMaximized()
{
    createWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Set before maximizing, because this is the size the window should return to after the
    // restart.
    window->setGeometry(50, 60, 900, 650);
    window->showMaximized();
    // The window system may apply the change later, so the check is repeated until it holds or
    // times out.
    QTRY_VERIFY(window->isMaximized());
    QVERIFY(closeWindow());

    createWindow();
    QVERIFY(window->windowState() & Qt::WindowMaximized);
    // Un-maximized, it takes the size it had before.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->showNormal();
    QTRY_COMPARE(window->geometry(), QRect(50, 60, 900, 650));
}

void TestSettings::dockComesBackWhereItWasLeft()
{
    createWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QDockWidget *dock = MainWindowTester(window).imagesDock();
    // The right side is chosen because the dock starts on the left; coming back there cannot be
    // mistaken for the default.
    window->addDockWidget(Qt::RightDockWidgetArea, dock);
    QVERIFY(closeWindow());

    createWindow();
    dock = MainWindowTester(window).imagesDock();
    QCOMPARE(window->dockWidgetArea(dock), Qt::RightDockWidgetArea);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(dock->width(), 300);
    // The stored window state covers toolbars as well, so restoring the dock must leave them at
    // the top.
    for (QToolBar *bar : window->findChildren<QToolBar *>())
        QCOMPARE(window->toolBarArea(bar), Qt::TopToolBarArea);
}

void TestSettings::firstStartFillsMostOfTheScreen()
{
    createWindow();
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    // Width and height are raised to the minimum separately: 1920 by 1080 gives 1536 by 864, while
    // 1000 by 700 gives 800 by 560 and so 800 by 600.
    QCOMPARE(window->size(), (screen * 0.8).expandedTo(QSize(800, 600)));
}

void TestSettings::damagedLayoutIsIgnored_data()
{
    // Both columns are QVariant so that rows can store values of the wrong type, such as text or a
    // number, as well as bad bytes.
    QTest::addColumn<QVariant>("geometry");
    QTest::addColumn<QVariant>("state");
    QTest::newRow("garbage") << QVariant(QByteArray("\x01\xd9\xd0\xcb garbage"))
                             << QVariant(QByteArray("\x00\x00\x00\xff more"));
    QTest::newRow("text") << QVariant("large, please") << QVariant("dock on the left");
    QTest::newRow("number") << QVariant(42) << QVariant(-1);
    QTest::newRow("empty") << QVariant(QByteArray()) << QVariant(QByteArray());
}

void TestSettings::damagedLayoutIsIgnored()
{
    QFETCH(QVariant, geometry);
    QFETCH(QVariant, state);
    {
        QSettings settings;
        settings.setValue("Settings/Geometry", geometry);
        settings.setValue("Settings/WindowState", state);
    }
    createWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    MainWindowTester t(window);
    QVERIFY(window->width() >= 800 && window->height() >= 600);
    // With nothing usable to restore, the dock must be on its default side and the panels visible,
    // not hidden by a half-applied state.
    QCOMPARE(window->dockWidgetArea(t.imagesDock()), Qt::LeftDockWidgetArea);
    QVERIFY(t.imagesDock()->isVisible());
    QVERIFY(t.editToolBar()->isVisible());
    QCOMPARE(t.defaultQuality(), 80);
    // The next close replaces the damaged record with a good one.
    QVERIFY(closeWindow());
    createWindow();
    QVERIFY(window->width() >= 800 && window->height() >= 600);
}

// Widgets need a QApplication, which this macro creates before initTestCase() runs.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
