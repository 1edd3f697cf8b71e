// Finding the panoramas among a folder's photos, on small folders made here from
// the shared real sets: copies brought down to a size that keeps the test quick,
// with the capture time, camera and exposure written into their EXIF as a camera
// would, or no EXIF at all.

#include "grouping/groupfinder.h"
#include "photos/photoreader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <exiv2/exiv2.hpp>

namespace {

// One photo of a fixture: "name=set/file@seconds#variant". No "@seconds": the copy
// carries no EXIF at all. Variants: "dark" and "bright" (one stop under and over,
// as a bracket shoots them), "shift" (the same view a few pixels on, as a burst's
// next frame).
struct Shot
{
    QString name;
    QString source;
    double seconds = -1;
    QString variant;

    static Shot parse(const QString &text)
    {
        Shot shot;
        const int equals = int(text.indexOf('='));
        shot.name = text.left(equals);
        QString rest = text.mid(equals + 1);
        const int hash = int(rest.indexOf('#'));
        if (hash >= 0) {
            shot.variant = rest.mid(hash + 1);
            rest = rest.left(hash);
        }
        const int at = int(rest.indexOf('@'));
        if (at >= 0) {
            shot.seconds = rest.mid(at + 1).toDouble();
            rest = rest.left(at);
        }
        shot.source = QStringLiteral(LUMIVANE_DATA_DIR "/real/") + rest;
        return shot;
    }
};

QImage varied(QImage image, const QString &variant)
{
    if (variant == "shift")
        return image.copy(6, 4, image.width() - 6, image.height() - 4);
    if (variant != "dark" && variant != "bright")
        return image;
    const double factor = variant == "dark" ? 0.5 : 2.0;
    image = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            auto scale = [factor](int v) { return std::min(255, int(std::lround(v * factor))); };
            line[x] = qRgb(scale(qRed(line[x])), scale(qGreen(line[x])), scale(qBlue(line[x])));
        }
    }
    return image;
}

// EXIF as a camera writes it: the camera, the moment to the hundredth of a second,
// and the exposure (a bracket's frames differ in their shutter speed).
void stamp(const QString &file, const Shot &shot)
{
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(file).toStdString());
    image->readMetadata();
    Exiv2::ExifData &exif = image->exifData();
    const qint64 base = 1780000000; // a day in 2026, seconds since the epoch
    const qint64 whole = base + qint64(std::floor(shot.seconds));
    const int hundredths = int(std::lround((shot.seconds - std::floor(shot.seconds)) * 100));
    const QString when =
        QDateTime::fromSecsSinceEpoch(whole, Qt::UTC).toString("yyyy:MM:dd HH:mm:ss");
    exif["Exif.Image.Make"] = "Testcam";
    exif["Exif.Image.Model"] = "T1";
    exif["Exif.Photo.DateTimeOriginal"] = when.toStdString();
    exif["Exif.Photo.SubSecTimeOriginal"] = QString::asprintf("%02d", hundredths).toStdString();
    const int denominator = shot.variant == "dark" ? 250 : shot.variant == "bright" ? 60 : 125;
    exif["Exif.Photo.ExposureTime"] = Exiv2::Rational(1, denominator);
    exif["Exif.Photo.FNumber"] = Exiv2::Rational(8, 1);
    exif["Exif.Photo.ISOSpeedRatings"] = uint16_t(100);
    image->writeMetadata();
}

QString written(const QDir &folder, const Shot &shot)
{
    QImageReader reader(shot.source);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (qMax(image.width(), image.height()) > 1024)
        image = image.scaled(1024, 1024, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    image = varied(image, shot.variant);
    const QString file = folder.filePath(shot.name + ".jpg");
    if (!image.save(file, "JPEG", 90))
        return QString();
    if (shot.seconds >= 0)
        stamp(file, shot);
    return file;
}

// A group as the names of its photos, sorted, joined by commas.
QString names(const std::vector<int> &photos, const QStringList &files)
{
    QStringList list;
    for (int photo : photos)
        list << QFileInfo(files[photo]).completeBaseName();
    list.sort();
    return list.join(',');
}

} // namespace

class TestGrouping : public QObject
{
    Q_OBJECT

private slots:
    void findsTheGroups_data();
    void findsTheGroups();
    void readsSmallCopiesOnly_data();
    void readsSmallCopiesOnly();
    void stopsWhenCancelled();
};

void TestGrouping::findsTheGroups_data()
{
    QTest::addColumn<QStringList>("shots"); // in the order given to the finder
    QTest::addColumn<QStringList>("panoramas");
    QTest::addColumn<QStringList>("singles");

    // Shot in turn, a few seconds apart, given in file-name order: the time alone
    // puts each photo next to its own set's.
    QTest::newRow("two sets shot in turn")
        << QStringList{"a1=cathedral_a/a1.jpg@0",  "a2=cathedral_a/a2.jpg@10",
                       "a3=cathedral_a/a3.jpg@20", "b1=boat/boat1.jpg@5",
                       "b2=boat/boat2.jpg@15",     "b3=boat/boat3.jpg@25",
                       "b4=boat/boat4.jpg@35"}
        << QStringList{"a1,a2,a3", "b1,b2,b3,b4"} << QStringList();
    QTest::newRow("no EXIF, in order") << QStringList{"p1=boat/boat1.jpg", "p2=boat/boat2.jpg",
                                                      "p3=boat/boat3.jpg", "p4=boat/boat4.jpg"}
                                       << QStringList{"p1,p2,p3,p4"} << QStringList();
    QTest::newRow("a burst") << QStringList{"f1=boat/boat2.jpg@0", "f2=boat/boat2.jpg@0.25#shift",
                                            "f3=boat/boat2.jpg@0.5"}
                             << QStringList() << QStringList{"f1", "f2", "f3"};
    QTest::newRow("a bracket at one position")
        << QStringList{"c1=cathedral_a/a1.jpg@0", "c2=cathedral_a/a2.jpg@6",
                       "c2d=cathedral_a/a2.jpg@6.5#dark", "c2b=cathedral_a/a2.jpg@7#bright",
                       "c3=cathedral_a/a3.jpg@12"}
        << QStringList{"c1,c2,c2b,c2d,c3"} << QStringList();
    QTest::newRow("a bracket alone")
        << QStringList{"e1=boat/boat5.jpg@0", "e2=boat/boat5.jpg@0.5#dark",
                       "e3=boat/boat5.jpg@1#bright"}
        << QStringList() << QStringList{"e1", "e2", "e3"};
    QTest::newRow("a single photo")
        << QStringList{"s=boat/boat1.jpg@0"} << QStringList() << QStringList{"s"};
    // Photos of 480 x 640 whose overlaps are narrow or poor in texture: the few
    // hundred features of a first look leave too few in common to confirm them.
    QTest::newRow("narrow overlaps of small photos")
        << QStringList{"d2=denny/denny02.jpg@0", "d3=denny/denny03.jpg@4", "d5=denny/denny05.jpg@8",
                       "d6=denny/denny06.jpg@12"}
        << QStringList{"d2,d3", "d5,d6"} << QStringList();
    // Two photos of one place taken one after the other that do not overlap: the
    // second look they get must not join them either.
    QTest::newRow("next to each other, no overlap")
        << QStringList{"n1=no_overlap/prtn00.jpg@0", "n2=no_overlap/prtn09.jpg@5"} << QStringList()
        << QStringList{"n1", "n2"};
    QTest::newRow("a single shot within a sweep")
        << QStringList{"a1=cathedral_a/a1.jpg@0", "a2=cathedral_a/a2.jpg@10", "s=boat/boat6.jpg@12",
                       "a3=cathedral_a/a3.jpg@20"}
        << QStringList{"a1,a2,a3"} << QStringList{"s"};
}

void TestGrouping::findsTheGroups()
{
    QFETCH(QStringList, shots);
    QFETCH(QStringList, panoramas);
    QFETCH(QStringList, singles);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList files;
    for (const QString &text : shots) {
        files << written(QDir(dir.path()), Shot::parse(text));
        QVERIFY2(!files.last().isEmpty(), qPrintable(text));
    }

    const GroupFinder::Result result = GroupFinder().find(files);
    QVERIFY(!result.cancelled);
    QVERIFY(result.unreadable.empty());
    QStringList found;
    for (const std::vector<int> &group : result.grouping.panoramas)
        found << names(group, files);
    found.sort();
    QCOMPARE(found, panoramas);
    QStringList alone;
    for (int photo : result.grouping.singles)
        alone << names({photo}, files);
    alone.sort();
    QCOMPARE(alone, singles);
}

// libjpeg's reduction brings a photo down while decoding: the copy is at most the
// preview's side, and the reduction chosen keeps at least that side.
void TestGrouping::readsSmallCopiesOnly_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("reduced");
    QTest::newRow("24 MP to an eighth") << QSize(6000, 4000) << QSize(750, 500);
    QTest::newRow("an eighth of 12 MP is too small") << QSize(4000, 3000) << QSize(1000, 750);
    QTest::newRow("a quarter") << QSize(3888, 2592) << QSize(972, 648);
    QTest::newRow("half") << QSize(1142, 806) << QSize(571, 403);
    QTest::newRow("too small to reduce") << QSize(1000, 700) << QSize();
}

void TestGrouping::readsSmallCopiesOnly()
{
    QFETCH(QSize, size);
    QFETCH(QSize, reduced);
    QCOMPARE(PhotoReader::reducedSize(size, 512), reduced);
}

void TestGrouping::stopsWhenCancelled()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList files;
    for (int i = 1; i <= 4; ++i)
        files << written(QDir(dir.path()),
                         Shot::parse(QString("p%1=boat/boat%1.jpg@%2").arg(i).arg(i * 5)));
    std::atomic_bool cancel{false};
    GroupFinder finder;
    finder.setCancelFlag(&cancel);
    int steps = 0;
    finder.setProgressHandler([&](GroupFinder::Stage, int, int) {
        ++steps;
        cancel = true;
    });
    const GroupFinder::Result result = finder.find(files);
    QVERIFY(result.cancelled);
    QVERIFY(result.grouping.panoramas.empty());
    QVERIFY(steps < int(files.size()) + 1);
}

QTEST_GUILESS_MAIN(TestGrouping)
#include "tst_grouping.moc"
