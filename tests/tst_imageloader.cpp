// Reading photos for the list: several at once on every core must give exactly what
// reading them one by one gives, in the order asked, and the memory rule must hold
// whichever way a photo is decoded.

#include "mainwindow/imageloader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QImage gradient(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7 + seed) % 256, (y * 5 + seed) % 256, seed % 256));
    return image;
}

QString sharedPhoto(const char *set, const char *name)
{
    return QDir(LUMIVANE_DATA_DIR).filePath(QStringLiteral("real/%1/%2").arg(set, name));
}

} // namespace

class TestImageLoader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void manyAtOnceMatchOneByOne_data();
    void manyAtOnceMatchOneByOne();
    void budget_data();
    void budget();

private:
    QString fixture(const QString &name) const { return dir.filePath(name); }
    QStringList files(const QString &names) const;

    QTemporaryDir dir;
};

void TestImageLoader::initTestCase()
{
    QVERIFY(dir.isValid());
    QVERIFY(gradient(64, 48, 10).save(fixture("wide.png")));
    QVERIFY(gradient(40, 600, 90).save(fixture("tall.png")));
    QVERIFY(gradient(300, 200, 170).save(fixture("photo.jpg"), "JPEG", 90));
    QFile notes(fixture("notes.jpg"));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("These are notes, not a photograph.\n");
}

QStringList TestImageLoader::files(const QString &names) const
{
    QStringList paths;
    for (const QString &name : names.split(' ', Qt::SkipEmptyParts))
        paths << (name.startsWith("real:") ? sharedPhoto("pier", qPrintable(name.mid(5)))
                                           : fixture(name));
    return paths;
}

void TestImageLoader::manyAtOnceMatchOneByOne_data()
{
    QTest::addColumn<QString>("names");
    QTest::addColumn<int>("usable");

    QTest::newRow("one") << "wide.png" << 1;
    QTest::newRow("mixed formats") << "wide.png tall.png photo.jpg" << 3;
    QTest::newRow("bad ones in place") << "notes.jpg wide.png missing.png tall.png notes.jpg" << 2;
    QTest::newRow("same file twice") << "photo.jpg photo.jpg" << 2;
    QTest::newRow("real photos") << "real:1.jpg real:2.jpg real:3.jpg wide.png" << 4;
    QTest::newRow("nothing usable") << "missing.png notes.jpg" << 0;
}

void TestImageLoader::manyAtOnceMatchOneByOne()
{
    QFETCH(QString, names);
    QFETCH(int, usable);
    const QStringList paths = files(names);
    const ImageLoader loader;

    const QVector<ImageLoader::Loaded> together = loader.load(paths);
    QCOMPARE(together.size(), paths.size());
    int loaded = 0;
    for (int i = 0; i < paths.size(); ++i) {
        const ImageLoader::Loaded alone = loader.loadOne(paths[i]);
        QCOMPARE(together[i].fileName, paths[i]);
        QCOMPARE(together[i].image, alone.image);
        QCOMPARE(together[i].thumbnail, alone.thumbnail);
        if (alone.image.isNull()) {
            QVERIFY(together[i].thumbnail.isNull());
            continue;
        }
        ++loaded;
        const QSize side(ImageLoader::thumbnailSide, ImageLoader::thumbnailSide);
        QCOMPARE(together[i].thumbnail.size(),
                 together[i].image.size().scaled(side, Qt::KeepAspectRatio));
    }
    QCOMPARE(loaded, usable);
}

// A photo may take half of the budget. The rule is the same when the photo would
// be decoded alongside others and when it has to wait for its own turn.
void TestImageLoader::budget_data()
{
    QTest::addColumn<qint64>("budget");
    QTest::addColumn<bool>("accepted");

    const qint64 bytes = 300 * 200 * 4; // photo.jpg as 32-bit pixels
    QTest::newRow("the system's free memory") << qint64(0) << true;
    QTest::newRow("room for several") << 16 * bytes << true;
    QTest::newRow("exactly half") << 2 * bytes << true;
    QTest::newRow("a byte short") << 2 * bytes - 1 << false;
}

void TestImageLoader::budget()
{
    QFETCH(qint64, budget);
    QFETCH(bool, accepted);
    const ImageLoader loader(budget);
    const QVector<ImageLoader::Loaded> loaded = loader.load(files("photo.jpg photo.jpg wide.png"));
    QCOMPARE(!loaded[0].image.isNull(), accepted);
    QCOMPARE(!loaded[1].image.isNull(), accepted);
    QVERIFY(!loaded[2].image.isNull());
    QCOMPARE(loaded[0].image.isNull(), loader.loadOne(fixture("photo.jpg")).image.isNull());
}

QTEST_GUILESS_MAIN(TestImageLoader)
#include "tst_imageloader.moc"
