// Awkward sets through the real Stitch command: too few photos, duplicates, photos
// that do not overlap, tiny ones, very different sizes, a panorama too large for
// the library, and one beyond the memory budget, drawn by tiles or refused for want
// of disk space. Each ends in a panorama or a clear message, and the same window
// then stitches a good set.

#include "filesystemfaults.h"
#include "mainwindow/mainwindow.h"
#include "mainwindowtester.h"
#include "modaldriver.h"
#include "shell/startup.h"
#include "stitchrunner.h"
#include "tiles/cachefolder.h"
#include "tiles/tiledimage.h"

#include <QDir>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace {

const QString kNotEnoughKeyPoints = QStringLiteral("Cannot stitch, not enough key points.");
const QString kTooLarge = QStringLiteral("Cannot stitch, the panorama is too large.");
const QString kCopies = QStringLiteral(
    "Cannot stitch, the photos are copies of one another: a panorama needs two different photos.");

QString sharedPhoto(const QString &set, const QString &name)
{
    return QString(LUMIVANE_DATA_DIR) + "/real/" + set + "/" + name;
}

QImage scaled(const QString &file, double factor)
{
    const QImage image(file);
    return image.scaled((QSizeF(image.size()) * factor).toSize(), Qt::IgnoreAspectRatio,
                        Qt::SmoothTransformation);
}

// A pinhole view of an equirectangular panorama: the photo a camera of this field
// of view would take when turned by yaw degrees.
QImage viewOf(const QImage &equirect, double yawDegrees, double fovDegrees, QSize size)
{
    const QImage source = equirect.convertToFormat(QImage::Format_RGB32);
    const cv::Mat pano(source.height(), source.width(), CV_8UC4,
                       const_cast<uchar *>(source.constBits()), size_t(source.bytesPerLine()));
    cv::Mat mapX(size.height(), size.width(), CV_32F), mapY(size.height(), size.width(), CV_32F);
    const double focal = size.width() / 2.0 / std::tan(fovDegrees * M_PI / 360.0);
    const double yaw = yawDegrees * M_PI / 180.0;
    for (int v = 0; v < size.height(); ++v) {
        for (int u = 0; u < size.width(); ++u) {
            const double x = (u - size.width() / 2.0) / focal;
            const double y = (v - size.height() / 2.0) / focal;
            const double lon = yaw + std::atan2(x, 1.0);
            const double lat = std::atan2(y, std::hypot(x, 1.0));
            double px = (lon / (2 * M_PI) + 0.5) * source.width();
            px = std::fmod(px + source.width(), double(source.width()));
            mapX.at<float>(v, u) = float(px);
            mapY.at<float>(v, u) = float((lat / M_PI + 0.5) * source.height());
        }
    }
    QImage view(size, QImage::Format_RGB32);
    cv::Mat out(view.height(), view.width(), CV_8UC4, view.bits(), size_t(view.bytesPerLine()));
    cv::remap(pano, out, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_WRAP);
    return view;
}

// What the list receives: shared photos by name, or images made for the case.
struct Source
{
    QString file;
    QImage image;
};

using Sources = QList<Source>;

Source photo(const QString &set, const QString &name)
{
    return Source{sharedPhoto(set, name), QImage()};
}

Source made(const QImage &image)
{
    return Source{QString(), image};
}

} // namespace

Q_DECLARE_METATYPE(Sources)

class TestStitchInputs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void singleImage();
    void awkwardSets_data();
    void awkwardSets();
    void beyondTheMemoryBudget();
    void beyondTheMemoryBudgetWithoutDisk();
    void tooManyPhotosForTheMemoryBudget();
    void smallFirstPhotoDoesNotSetTheScale();

private:
    void fill(const Sources &sources);
    // A good set right after: the window must still be fully usable.
    void nextStitchWorks();

    QTemporaryDir dir;
    MainWindow *window = nullptr;
    int madeCount = 0;
};

void TestStitchInputs::initTestCase()
{
    Startup::registerResources();
    QVERIFY(dir.isValid());
    QVERIFY2(QFile::exists(sharedPhoto("pier", "1.jpg")), "the shared photo sets are missing");
    window = new MainWindow;
    window->resize(1000, 700);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void TestStitchInputs::cleanupTestCase()
{
    MainWindowTester t(window);
    QTRY_VERIFY_WITH_TIMEOUT(!t.stitching(), 180000);
    MainWindowTester::destroy(window);
}

void TestStitchInputs::fill(const Sources &sources)
{
    MainWindowTester t(window);
    t.clearListAct()->trigger();
    QList<QUrl> urls;
    for (const Source &source : sources) {
        QString file = source.file;
        if (file.isEmpty()) {
            file = dir.filePath(QString("made_%1.png").arg(madeCount++));
            QVERIFY(source.image.save(file));
        }
        urls << QUrl::fromLocalFile(file);
    }
    // Dropped, as a user would bring them in; the list applies its enabling rules.
    // Nothing here may be refused, but a refusal must fail the test, not hang it.
    ModalDriver driver;
    QMimeData mime;
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QDropEvent drop(QPointF(300, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    QVERIFY(t.waitForLoading());
    QCOMPARE(driver.classNames(), QStringList());
    QCOMPARE(t.imageList()->count(), sources.size());
}

void TestStitchInputs::nextStitchWorks()
{
    MainWindowTester t(window);
    fill({photo("pier", "1.jpg"), photo("pier", "2.jpg"), photo("pier", "3.jpg")});
    QVERIFY(t.stitchAct()->isEnabled());
    const StitchRunner::Outcome outcome = StitchRunner(window).run();
    QVERIFY(outcome.finished);
    QVERIFY2(outcome.result, qPrintable(outcome.messages.join('\n')));
    QVERIFY(outcome.messages.isEmpty());
    QVERIFY(outcome.result->width() > 950);
    QCOMPARE(t.imageViewer()->image(), outcome.result);
    QVERIFY(t.saveAsAct()->isEnabled());
}

// The command is out of reach with one photo; reached anyway, it says why it
// cannot stitch instead of failing inside the library.
void TestStitchInputs::singleImage()
{
    MainWindowTester t(window);
    fill({photo("pier", "1.jpg")});
    QVERIFY(!t.stitchAct()->isEnabled());

    const StitchRunner::Outcome outcome = StitchRunner(window).run();

    QVERIFY(outcome.finished);
    QVERIFY(!outcome.result);
    QCOMPARE(outcome.messages, QStringList{kNotEnoughKeyPoints});
    QVERIFY(!t.imageViewer()->image());
    QVERIFY(!t.saveAsAct()->isEnabled());
    nextStitchWorks();
}

void TestStitchInputs::awkwardSets_data()
{
    QTest::addColumn<Sources>("sources");
    QTest::addColumn<QString>("surface");
    QTest::addColumn<int>("minWidth");      // a panorama at least this wide...
    QTest::addColumn<QStringList>("fails"); // ...or else exactly one of these messages

    const Source p1 = photo("pier", "1.jpg"), p2 = photo("pier", "2.jpg"),
                 p3 = photo("pier", "3.jpg");
    const QString pier2 = sharedPhoto("pier", "2.jpg");
    const QImage onePixel = scaled(pier2, 1.0 / 501);
    const QImage eight = QImage(pier2).scaled(8, 8);
    const QStringList noResult{kNotEnoughKeyPoints};

    QTest::newRow("two identical photos")
        << Sources{p2, p2} << "spherical" << 0 << QStringList{kCopies};
    QTest::newRow("the same photo twice among others")
        << Sources{p1, p2, p2, p3} << "spherical" << 950 << QStringList();
    QTest::newRow("photos that do not overlap")
        << Sources{photo("no_overlap", "prtn00.jpg"), photo("no_overlap", "prtn09.jpg")}
        << "spherical" << 0 << noResult;
    QTest::newRow("two 1 x 1 images")
        << Sources{made(onePixel), made(onePixel)} << "spherical" << 0 << noResult;
    QTest::newRow("two 8 x 8 images")
        << Sources{made(eight), made(scaled(sharedPhoto("pier", "3.jpg"), 8.0 / 501))}
        << "spherical" << 0 << noResult;
    QTest::newRow("1 x 1 and 8 x 8 images among photos")
        << Sources{made(onePixel), p1, made(eight), p2, p3} << "spherical" << 950 << QStringList();
    // The library takes its working scales from the first image alone; a tiny one
    // there must not decide them.
    QTest::newRow("an 8 x 8 image first")
        << Sources{made(eight), p1, p2, p3} << "spherical" << 950 << QStringList();
    // A tenth, three times and the original size: matched, or refused in words.
    QTest::newRow("very different sizes")
        << Sources{made(scaled(sharedPhoto("pier", "1.jpg"), 0.1)), made(scaled(pier2, 3)), p3}
        << "spherical" << 1000 << noResult;

    // Views 45 degrees apart with a 90-degree field of view: the outer corners lie
    // about 90 degrees from the middle, where a plane runs off to infinity. What
    // the estimated cameras make of that is beyond what the library can remap or
    // past the horizon, and refused before anything is composed.
    const QImage tunnel(QString(LUMIVANE_DATA_DIR) + "/equirect/panolens_tunnel/tunnel.jpg");
    Sources wide;
    for (double yaw : {-45.0, 0.0, 45.0})
        wide << made(viewOf(tunnel, yaw, 90, QSize(480, 360)));
    QTest::newRow("the edge of a plane") << wide << "plane" << 0 << QStringList{kTooLarge};
    QTest::newRow("the same views on a cylinder") << wide << "cylindrical" << 700 << QStringList();
}

void TestStitchInputs::awkwardSets()
{
    QFETCH(Sources, sources);
    QFETCH(QString, surface);
    QFETCH(int, minWidth);
    QFETCH(QStringList, fails);
    MainWindowTester t(window);
    fill(sources);
    if (QTest::currentTestFailed())
        return;
    t.memoryBudget() = qint64(512) << 20;
    QImage *before = t.imageViewer()->image();

    const StitchRunner::Outcome outcome = StitchRunner(window).run(surface);
    t.memoryBudget() = 0;

    QVERIFY(outcome.finished);
    QVERIFY(!t.progressDlg()->isVisible());
    qInfo("%s", outcome.result ? qPrintable(QString("panorama %1 x %2")
                                                .arg(outcome.result->width())
                                                .arg(outcome.result->height()))
                               : qPrintable(outcome.messages.join('\n')));
    if (outcome.result) {
        QVERIFY2(minWidth > 0, "a panorama where none was expected");
        QVERIFY(outcome.messages.isEmpty());
        QVERIFY(outcome.result->width() >= minWidth);
        QCOMPARE(t.imageViewer()->image(), outcome.result);
        QVERIFY(t.saveAsAct()->isEnabled());
    } else {
        QCOMPARE(outcome.messages.size(), 1);
        QVERIFY2(fails.contains(outcome.messages.first()), qPrintable(outcome.messages.first()));
        QVERIFY(outcome.busyUpDuringMessage);
        // What was shown before is back, untouched.
        QCOMPARE(t.imageViewer()->image(), before);
        QCOMPARE(t.saveAsAct()->isEnabled(), before != nullptr);
        QCOMPARE(t.rectTracker()->isVisible(), before != nullptr);
    }
    QCOMPARE(t.imageList()->count(), sources.size());
    nextStitchWorks();
}

// A panorama beyond the memory budget is drawn a tile at a time into a tiled file
// in the cache folder, and the viewer shows it from its tiles: no message, and
// Save As takes it.
void TestStitchInputs::beyondTheMemoryBudget()
{
    MainWindowTester t(window);
    fill({photo("pier", "1.jpg"), photo("pier", "2.jpg"), photo("pier", "3.jpg")});
    // A panorama of about 1100 x 400 needs well over 8 MB to compose at once.
    t.memoryBudget() = 8 << 20;

    const StitchRunner::Outcome outcome = StitchRunner(window).run();

    t.memoryBudget() = 0;
    QVERIFY(outcome.finished);
    QVERIFY2(outcome.messages.isEmpty(), qPrintable(outcome.messages.join('\n')));
    QVERIFY(!t.imageViewer()->image());
    const TiledPanorama &shown = t.imageViewer()->tiledPanorama();
    QVERIFY(!shown.isNull());
    QVERIFY(shown.rect().width() > 1000);
    QVERIFY(shown.image()->fileName().startsWith(CacheFolder::path()));
    QVERIFY(t.saveAsAct()->isEnabled());
    nextStitchWorks();
}

// Where the cache folder has no room for the tiled file, the stitch says how much
// it needs and where, and what was shown before stays.
void TestStitchInputs::beyondTheMemoryBudgetWithoutDisk()
{
    MainWindowTester t(window);
    QTemporaryDir cache;
    const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    TinyDisk disk(CacheFolder::path(), "96k");
    if (!disk.ok()) {
        qputenv("XDG_CACHE_HOME", oldCache);
        QSKIP("mounting a small file system needs root");
    }
    fill({photo("pier", "1.jpg"), photo("pier", "2.jpg"), photo("pier", "3.jpg")});
    t.memoryBudget() = 8 << 20;
    QImage *before = t.imageViewer()->image();

    const StitchRunner::Outcome outcome = StitchRunner(window).run();

    t.memoryBudget() = 0;
    qputenv("XDG_CACHE_HOME", oldCache);
    QVERIFY(outcome.finished);
    QVERIFY(!outcome.result);
    QCOMPARE(outcome.messages.size(), 1);
    const QRegularExpression text(
        "Cannot stitch, not enough free disk space for a panorama this large: it needs "
        "[0-9.]+ (KiB|MiB) in (.*)\\.");
    const QRegularExpressionMatch match = text.match(outcome.messages.first());
    QVERIFY2(match.hasMatch(), qPrintable(outcome.messages.first()));
    QVERIFY(match.captured(2).startsWith(cache.path()));
    QCOMPARE(t.imageViewer()->image(), before);
    QVERIFY(t.imageViewer()->tiledPanorama().isNull());
    nextStitchWorks();
}

// Photos too many to register in the memory there is are refused before the
// stitch starts, and the message says what they would need and what there is.
void TestStitchInputs::tooManyPhotosForTheMemoryBudget()
{
    MainWindowTester t(window);
    fill({photo("pier", "1.jpg"), photo("pier", "2.jpg"), photo("pier", "3.jpg")});
    // The three photos of 501 x 375 and their features need about 5 MB to register.
    t.memoryBudget() = 2 << 20;
    QImage *before = t.imageViewer()->image();

    const StitchRunner::Outcome outcome = StitchRunner(window).run();

    t.memoryBudget() = 0;
    QVERIFY(outcome.finished);
    QVERIFY(!outcome.result);
    QCOMPARE(outcome.messages.size(), 1);
    const QRegularExpression reason("^Cannot stitch, matching this many photos at once would "
                                    "need about ([0-9]+) MB of memory, more than the 2 MB free\\. "
                                    "Stitch them in smaller sets\\.$");
    const QRegularExpressionMatch said = reason.match(outcome.messages.first());
    QVERIFY2(said.hasMatch(), qPrintable(outcome.messages.first()));
    QVERIFY(said.captured(1).toInt() > 2);
    QCOMPARE(t.imageViewer()->image(), before);
    QVERIFY(t.imageViewer()->tiledPanorama().isNull());
    nextStitchWorks();
}

// The library sizes its feature and seam work by the first photo. A small one
// there would have the large photos searched at full size, and the seams of three
// 1.7 MP photos would need far more than this budget; judged by the largest photo
// they fit with room to spare.
void TestStitchInputs::smallFirstPhotoDoesNotSetTheScale()
{
    MainWindowTester t(window);
    const QString pier1 = sharedPhoto("pier", "1.jpg");
    fill({made(scaled(pier1, 64.0 / 501)), made(scaled(pier1, 3)),
          made(scaled(sharedPhoto("pier", "2.jpg"), 3)),
          made(scaled(sharedPhoto("pier", "3.jpg"), 3))});
    t.memoryBudget() = qint64(320) << 20;

    const StitchRunner::Outcome outcome = StitchRunner(window).run();

    t.memoryBudget() = 0;
    QVERIFY(outcome.finished);
    QVERIFY2(outcome.result, qPrintable(outcome.messages.join('\n')));
    QVERIFY(outcome.result->width() > 3 * 950);
}

QTEST_MAIN(TestStitchInputs)
#include "tst_stitchinputs.moc"
