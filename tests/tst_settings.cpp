// The remembered JPEG quality: read once when the window is built, written on every
// close request, whatever the store holds.

#include "mainwindow/mainwindow.h"
#include "mainwindow/startup.h"
#include "mainwindowtester.h"
#include "modaldriver.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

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
    void cancelledQualityIsNotStored();
    void acceptedQualitySurvivesRestart();
    void onlyTheQualityIsStored();

private:
    void createWindow();
    bool closeWindow();
    void saveJpeg(int quality, bool accept);
    QString qualityLabel() const;
    QVariant stored() const;

    QString storePath;
    QPointer<MainWindow> window;
    // Catches any dialog a test did not script, so none can wait for a person.
    ModalDriver *unscripted = nullptr;
    QTemporaryDir *tmp = nullptr;
};

void TestSettings::initTestCase()
{
    Startup::registerResources();
    QCoreApplication::setApplicationName("Lumivane");
    QCoreApplication::setOrganizationName("Quendrik");
    storePath = QSettings().fileName();
    QVERIFY(storePath.endsWith("/Quendrik/Lumivane.conf"));
    QVERIFY(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"));
    QVERIFY(storePath.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
}

void TestSettings::init()
{
    unscripted = new ModalDriver;
    QDir(storePath).removeRecursively();
    QFile::remove(storePath);
    QFile::remove(QFileInfo(storePath).path());
    QDir().mkpath(QFileInfo(storePath).path());
    tmp = new QTemporaryDir;
}

void TestSettings::cleanup()
{
    MainWindowTester::destroy(window);
    window = nullptr;
    delete tmp;
    tmp = nullptr;
    const QStringList unexpected = unscripted->classNames();
    delete unscripted;
    unscripted = nullptr;
    QVERIFY2(unexpected.isEmpty(), qPrintable("unexpected dialog " + unexpected.join(", ")));
}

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
    StitcherThread *worker = MainWindowTester(window).stitcherThread();
    const bool closed = window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The worker has no parent and outlives its window by design.
    if (window.isNull())
        delete worker;
    return closed && window.isNull();
}

void TestSettings::saveJpeg(int quality, bool accept)
{
    MainWindowTester t(window);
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
    if (!accept)
        window->setWindowModified(false);
}

QString TestSettings::qualityLabel() const
{
    for (QLabel *label : MainWindowTester(window).qualityDlg()->findChildren<QLabel *>()) {
        if (label->text().endsWith('%'))
            return label->text();
    }
    return QString();
}

QVariant TestSettings::stored() const
{
    QSettings settings;
    return settings.value("Settings/DefaultQuality");
}

void TestSettings::storedValue_data()
{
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
    QCOMPARE(stored().toString(), QString::number(quality));
}

void TestSettings::damagedStore_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("quality");

    QTest::newRow("binary garbage") << QByteArray("\x00\xff\x13garbage\n=\x01\x02[[[", 17) << 80;
    QTest::newRow("empty file") << QByteArray() << 80;
    QTest::newRow("key without value") << QByteArray("[Settings]\nDefaultQuality\n") << 80;
    QTest::newRow("broken group header") << QByteArray("[Settings\nDefaultQuality=70\n") << 70;
    QTest::newRow("broken serialized value")
        << QByteArray("[Settings]\nDefaultQuality=@Variant(garbage)\n") << 0;
    QTest::newRow("list") << QByteArray("[Settings]\nDefaultQuality=1, 2\n") << 0;
    QTest::newRow("byte array") << QByteArray("[Settings]\nDefaultQuality=@ByteArray(77)\n") << 77;
    QTest::newRow("very long line")
        << QByteArray("[Settings]\nDefaultQuality=") + QByteArray(1 << 20, '9') << 0;
}

void TestSettings::damagedStore()
{
    QFETCH(QByteArray, contents);
    QFETCH(int, quality);
    QFile file(storePath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
    file.close();

    createWindow();
    QCOMPARE(MainWindowTester(window).defaultQuality(), quality);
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
    QVERIFY(QDir(folder).removeRecursively());
    QFile file(folder);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    createWindow();
    QCOMPARE(MainWindowTester(window).defaultQuality(), 80);
    ModalDriver driver;
    QVERIFY(closeWindow());
    QVERIFY(driver.seen().isEmpty());
    QVERIFY(QFileInfo(folder).isFile());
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

void TestSettings::onlyTheQualityIsStored()
{
    createWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->resize(1000, 700);
    QVERIFY(closeWindow());
    QSettings settings;
    QCOMPARE(settings.allKeys(), QStringList{"Settings/DefaultQuality"});
    QCOMPARE(settings.value("Settings/DefaultQuality").toInt(), 80);
}

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
