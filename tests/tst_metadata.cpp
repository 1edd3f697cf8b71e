// The saved panorama keeps what its first photo knew: camera, lens, date (EXIF,
// read back with exiv2) and the colour profile (read back by the toolkit), in
// JPEG, PNG and TIFF; photos in other colour spaces are brought into the first
// one's before stitching.

#include "mainwindow/listentry.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/panoramawriter.h"
#include "mainwindow/startup.h"
#include "mainwindowtester.h"
#include "stitching/colourmatch.h"
#include "stitching/photometadata.h"
#include "stitchrunner.h"

#include <QColorSpace>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <exiv2/exiv2.hpp>

namespace {

const QString kBoat1 = QStringLiteral(LUMIVANE_DATA_DIR "/real/boat/boat1.jpg");

struct Exif
{
    QString make, model, lens, dateTaken, software;
    QByteArray icc;
};

Exif readBack(const QString &fileName)
{
    Exif result;
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(fileName).toStdString());
    image->readMetadata();
    const Exiv2::ExifData &exif = image->exifData();
    auto value = [&](const char *key) {
        const auto it = exif.findKey(Exiv2::ExifKey(key));
        return it == exif.end() ? QString() : QString::fromStdString(it->toString()).trimmed();
    };
    result.make = value("Exif.Image.Make");
    result.model = value("Exif.Image.Model");
    result.lens = value("Exif.Photo.LensModel");
    result.dateTaken = value("Exif.Photo.DateTimeOriginal");
    result.software = value("Exif.Image.Software");
    if (image->iccProfile()->size_ > 0)
        result.icc = QByteArray(reinterpret_cast<const char *>(image->iccProfile()->pData_),
                                int(image->iccProfile()->size_));
    return result;
}

QImage gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 128));
    return image;
}

} // namespace

class TestMetadata : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void readsTheCamera();
    void readsPhoneAndRawFiles_data();
    void readsPhoneAndRawFiles();
    void unreadablePhotoGivesNothing();
    void survivesIntoTheFile_data();
    void survivesIntoTheFile();
    void otherColourSpacesAreConverted();
    void savedPanoramaFromTheWindow_data();
    void savedPanoramaFromTheWindow();

private:
    QString file(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    PhotoMetadata boat;
    MainWindow *window = nullptr;
};

void TestMetadata::initTestCase()
{
    QVERIFY(dir.isValid());
    Startup::registerResources();
    boat = PhotoMetadata::fromFile(kBoat1);
    window = new MainWindow;
}

void TestMetadata::cleanupTestCase()
{
    MainWindowTester::destroy(window);
}

void TestMetadata::readsTheCamera()
{
    QCOMPARE(boat.make, QString("Canon"));
    QCOMPARE(boat.model, QString("Canon EOS 40D"));
    QCOMPARE(boat.dateTaken, QString("2011:04:22 06:58:14"));
    QCOMPARE(boat.dateDigitized, QString("2011:04:22 06:58:14"));
    // The 40D names its lens only in Canon's maker notes.
    QVERIFY2(boat.lens.contains("17-50mm"), qPrintable(boat.lens));
    QVERIFY(!boat.isEmpty());
}

void TestMetadata::readsPhoneAndRawFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("make");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("date");
    // exiv2 0.27 finds no EXIF in these HEIC files; it comes through libheif.
    QTest::newRow("HEIC") << "pier-crop1.heic"
                          << "SONY"
                          << "DSC-W180"
                          << "2011:07:02 14:32:34";
    QTest::newRow("DNG") << "orient6.dng"
                         << "Lumivane"
                         << "Test Camera" << QString();
}

void TestMetadata::readsPhoneAndRawFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, make);
    QFETCH(QString, model);
    QFETCH(QString, date);
    const PhotoMetadata metadata =
        PhotoMetadata::fromFile(QStringLiteral(LUMIVANE_SOURCE_DIR "/tests/data/") + file);
    QCOMPARE(metadata.make, make);
    QCOMPARE(metadata.model, model);
    QCOMPARE(metadata.dateTaken, date);
}

void TestMetadata::unreadablePhotoGivesNothing()
{
    QVERIFY(PhotoMetadata::fromFile(file("missing.jpg")).isEmpty());
    QFile notes(file("notes.jpg"));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("not a photo");
    notes.close();
    QVERIFY(PhotoMetadata::fromFile(notes.fileName()).isEmpty());
    // A photo without EXIF gives nothing, and a panorama from it only the software.
    QVERIFY(gradient(40, 30).save(file("plain.png")));
    QVERIFY(PhotoMetadata::fromFile(file("plain.png")).isEmpty());
}

void TestMetadata::survivesIntoTheFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("space");
    QTest::newRow("JPEG, Adobe RGB") << "pano.jpg" << int(QColorSpace::AdobeRgb);
    QTest::newRow("PNG, Adobe RGB") << "pano.png" << int(QColorSpace::AdobeRgb);
    QTest::newRow("TIFF, Adobe RGB") << "pano.tif" << int(QColorSpace::AdobeRgb);
    QTest::newRow("JPEG, Display P3") << "p3.jpeg" << int(QColorSpace::DisplayP3);
    QTest::newRow("TIFF, ProPhoto") << "prophoto.tiff" << int(QColorSpace::ProPhotoRgb);
}

void TestMetadata::survivesIntoTheFile()
{
    QFETCH(QString, name);
    QFETCH(int, space);
    QImage image = gradient(120, 80);
    const QColorSpace profile{QColorSpace::NamedColorSpace(space)};
    image.setColorSpace(profile);
    QVERIFY(PanoramaWriter::write(image, file(name), 90, boat));

    const Exif exif = readBack(file(name));
    QCOMPARE(exif.make, QString("Canon"));
    QCOMPARE(exif.model, QString("Canon EOS 40D"));
    QCOMPARE(exif.dateTaken, QString("2011:04:22 06:58:14"));
    QCOMPARE(exif.lens, boat.lens);
    QCOMPARE(exif.software, QString("Lumivane " LUMIVANE_TEST_VERSION));
    QCOMPARE(exif.icc, profile.iccProfile());

    const QImage back(file(name));
    QCOMPARE(back.size(), image.size());
    QCOMPARE(back.colorSpace(), profile);
}

void TestMetadata::otherColourSpacesAreConverted()
{
    QImage adobe = gradient(8, 8);
    adobe.setColorSpace(QColorSpace::AdobeRgb);
    QImage srgbRed(8, 8, QImage::Format_RGB32);
    srgbRed.fill(qRgb(255, 0, 0));
    srgbRed.setColorSpace(QColorSpace::SRgb);
    QImage untaggedRed = srgbRed;
    untaggedRed.setColorSpace(QColorSpace());

    const ColourMatch toAdobe(adobe);
    QCOMPARE(toAdobe.panoramaSpace(), QColorSpace(QColorSpace::AdobeRgb));
    // A photo in the target space is passed on untouched, not copied.
    QCOMPARE(toAdobe.matched(adobe).cacheKey(), adobe.cacheKey());
    // sRGB's pure red lies inside Adobe RGB: less red there, still no green or blue.
    for (const QImage &red : {srgbRed, untaggedRed}) {
        const QImage converted = toAdobe.matched(red);
        QCOMPARE(converted.colorSpace(), QColorSpace(QColorSpace::AdobeRgb));
        const QRgb pixel = converted.pixel(3, 3);
        QVERIFY2(qRed(pixel) > 200 && qRed(pixel) < 235, qPrintable(QString::number(qRed(pixel))));
        QVERIFY(qGreen(pixel) < 20 && qBlue(pixel) < 20);
    }

    // Without a profile on the first photo everything meets in sRGB and the
    // panorama states no profile.
    const ColourMatch toSrgb(untaggedRed);
    QVERIFY(!toSrgb.panoramaSpace().isValid());
    QCOMPARE(toSrgb.matched(srgbRed).cacheKey(), srgbRed.cacheKey());
    QCOMPARE(toSrgb.matched(adobe).colorSpace(), QColorSpace(QColorSpace::SRgb));
}

// Three crops of boat1 (a Canon EOS 40D photo) in Adobe RGB, with the photo's EXIF,
// go through the window: the saved panorama names the camera and keeps the profile.
void TestMetadata::savedPanoramaFromTheWindow_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("JPEG") << "window.jpg";
    QTest::newRow("PNG") << "window.png";
    QTest::newRow("TIFF") << "window.tif";
}

void TestMetadata::savedPanoramaFromTheWindow()
{
    QFETCH(QString, name);
    MainWindowTester t(window);
    if (!t.resultImage()) {
        const QImage photo =
            QImage(kBoat1).scaled(972, 648, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        for (int i = 0; i < 3; ++i) {
            QImage crop = photo.copy(i * 286, 0, 400, 648);
            crop.setColorSpace(QColorSpace::AdobeRgb);
            const QString cropName = file(QString("boat-crop%1.jpg").arg(i));
            // The first photo carries the camera; the others carry nothing.
            QVERIFY(PanoramaWriter::write(crop, cropName, 92, i == 0 ? boat : PhotoMetadata()));
            QVERIFY(t.addImageFile(cropName));
        }
        QCOMPARE(t.imageList()->item(0)->data(ListEntry::FilePathRole).toString(),
                 file("boat-crop0.jpg"));
        const StitchRunner::Outcome outcome = StitchRunner(window).run(QStringLiteral("plane"));
        QVERIFY(outcome.finished);
        QCOMPARE(outcome.messages, QStringList());
        QVERIFY(outcome.result);
        QCOMPARE(outcome.result->colorSpace(), QColorSpace(QColorSpace::AdobeRgb));
    }
    QVERIFY(t.saveFile(file(name), 90));

    const Exif exif = readBack(file(name));
    QCOMPARE(exif.make, QString("Canon"));
    QCOMPARE(exif.model, QString("Canon EOS 40D"));
    QCOMPARE(exif.dateTaken, QString("2011:04:22 06:58:14"));
    QCOMPARE(exif.icc, QColorSpace(QColorSpace::AdobeRgb).iccProfile());
    const QImage back(file(name));
    QCOMPARE(back.size(), t.resultImage()->size());
    QCOMPARE(back.colorSpace(), QColorSpace(QColorSpace::AdobeRgb));
}

QTEST_MAIN(TestMetadata)
#include "tst_metadata.moc"
