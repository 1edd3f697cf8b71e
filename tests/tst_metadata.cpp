// The saved panorama keeps what its first photo knew: camera, lens, date (EXIF,
// read back with exiv2) and the colour profile (read back by the toolkit), in
// JPEG, PNG and TIFF; photos in other colour spaces are brought into the first
// one's before stitching. All of it is read when a photo is loaded: a photo file
// that has become a named pipe since blocks neither the stitch nor the window.

#include "iccprofiles.h"
#include "mainwindow/listentry.h"
#include "mainwindow/mainwindow.h"
#include "mainwindowtester.h"
#include "modaldriver.h"
#include "photos/colourmatch.h"
#include "photos/colourprofile.h"
#include "photos/imageloader.h"
#include "photos/panoramawriter.h"
#include "photos/photometadata.h"
#include "pipetrap.h"
#include "shell/startup.h"
#include "stitching/photostitcher.h"
#include "stitchrunner.h"

#include <QColorSpace>
#include <QImageReader>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <opencv2/core.hpp>

#include <cmath>
#include <exiv2/exiv2.hpp>
#include <memory>
#include <vector>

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

// How long a pipe trap holds whoever reads a photo by name again, before it lets
// them go with an empty file: long enough to see, short of hanging the test.
constexpr std::chrono::seconds kPipeHold{20};

// The horizontal field of view, in degrees, of a photo this wide at this focal length.
double fieldOfView(double width, double focal)
{
    return 2 * std::atan(width / 2 / focal) * 180 / M_PI;
}

// The hill set's photos encoded again as JPEGs into `folder`, the photo at `tagged`
// carrying the colour profile `icc` (none when it is empty). The pixels are the
// same with the profile or without.
QStringList hillWithProfile(const QTemporaryDir &folder, const QString &prefix, int tagged,
                            const QByteArray &icc)
{
    QStringList files;
    for (int i = 0; i < 3; ++i) {
        QImage photo(QStringLiteral(LUMIVANE_DATA_DIR "/real/hill/%1.jpg").arg(i + 1));
        if (i == tagged && !icc.isEmpty())
            photo = IccProfiles::tagged(photo, icc);
        files << folder.filePath(QStringLiteral("%1%2.jpg").arg(prefix).arg(i + 1));
        if (!photo.save(files.last(), "JPEG", 95))
            qWarning("cannot write %s", qPrintable(files.last()));
    }
    return files;
}

// The panorama of these files as the list loads and the stitch joins them.
PhotoStitcher::Result stitchLoaded(const QVector<ImageLoader::Loaded> &loaded)
{
    QVector<const QImage *> photos;
    for (const ImageLoader::Loaded &photo : loaded)
        photos << &photo.image;
    return PhotoStitcher(QStringLiteral("spherical")).stitch(photos);
}

cv::Scalar meanOf(const QImage &panorama)
{
    const QImage rgb = panorama.convertToFormat(QImage::Format_RGB888);
    const cv::Mat mat(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar *>(rgb.constBits()),
                      size_t(rgb.bytesPerLine()));
    return cv::mean(mat);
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
    void focalLengthFromExif_data();
    void focalLengthFromExif();
    void survivesIntoTheFile_data();
    void survivesIntoTheFile();
    void otherColourSpacesAreConverted();
    void savedPanoramaFromTheWindow_data();
    void savedPanoramaFromTheWindow();
    void photosBecomePipesAfterLoading_data();
    void photosBecomePipesAfterLoading();
    void cancelAndCloseWhilePhotosArePipes_data();
    void cancelAndCloseWhilePhotosArePipes();
    void profilesThatCannotBeTrusted_data();
    void profilesThatCannotBeTrusted();
    void windowSaysOnceThatAProfileIsSetAside();

private:
    QString file(const QString &name) const { return dir.filePath(name); }
    // A new window listing copies of the hill set's photos (a SONY's, with EXIF).
    MainWindow *windowWithHillCopies(const QTemporaryDir &folder, QStringList *files);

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
    // The camera of a real set: a 40D's 25 mm, 22.2 mm across its sensor.
    const QSize boatSize = QImageReader(kBoat1).size();
    QVERIFY(std::abs(fieldOfView(boatSize.width(), boat.focalPixels(boatSize)) -
                     2 * std::atan(22.2 / 2 / 25) * 180 / M_PI) < 0.5);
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

void TestMetadata::focalLengthFromExif_data()
{
    QTest::addColumn<QStringList>("tags"); // key=value, as exiv2 takes them
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<double>("fov"); // degrees across the photo's width; 0: unknown

    // 24 mm on 36 x 24 mm film, and a phone that says the same in its equivalent.
    const double film24 = 2 * std::atan(18.0 / 24.0) * 180 / M_PI;
    QTest::newRow("35 mm equivalent")
        << QStringList{"Exif.Photo.FocalLength=68/10", "Exif.Photo.FocalLengthIn35mmFilm=24"}
        << QSize(3000, 2000) << film24;
    // Turned upright, the same lens sees the short side's angle across.
    QTest::newRow("35 mm equivalent, upright")
        << QStringList{"Exif.Photo.FocalLengthIn35mmFilm=24"} << QSize(2000, 3000)
        << 2 * std::atan(12.0 / 24.0) * 180 / M_PI;
    // 25 mm on a 22.2 mm wide sensor of 3888 pixels (in pixels per inch), decoded
    // at half size.
    const QStringList sensor = {
        "Exif.Photo.FocalLength=25/1", "Exif.Photo.FocalPlaneXResolution=444600/100",
        "Exif.Photo.FocalPlaneResolutionUnit=2", "Exif.Photo.PixelXDimension=3888",
        "Exif.Photo.PixelYDimension=2592"};
    const double sensor25 = 2 * std::atan(3888 / 2 / (444600 / 100 / 25.4) / 25) * 180 / M_PI;
    QTest::newRow("sensor size") << sensor << QSize(1944, 1296) << sensor25;
    QTest::newRow("sensor size, in centimetres")
        << QStringList{"Exif.Photo.FocalLength=25/1", "Exif.Photo.FocalPlaneXResolution=175039/100",
                       "Exif.Photo.FocalPlaneResolutionUnit=3", "Exif.Photo.PixelXDimension=3888",
                       "Exif.Photo.PixelYDimension=2592"}
        << QSize(3888, 2592) << 2 * std::atan(3888 / 2 / 175.039 / 25) * 180 / M_PI;
    // A tool scaled the photo to 540 pixels and kept the sensor's resolution: a
    // sensor 2 mm across, which no camera has.
    QTest::newRow("scaled, sensor kept")
        << QStringList{"Exif.Photo.FocalLength=123/10", "Exif.Photo.FocalPlaneXResolution=8114/1",
                       "Exif.Photo.FocalPlaneResolutionUnit=2", "Exif.Photo.PixelXDimension=540",
                       "Exif.Photo.PixelYDimension=720"}
        << QSize(540, 720) << 0.0;
    // Without the pixel size it counts in, the resolution counts in the photo's.
    QTest::newRow("sensor size, photo's own pixels")
        << QStringList{"Exif.Photo.FocalLength=25/1", "Exif.Photo.FocalPlaneXResolution=444600/100",
                       "Exif.Photo.FocalPlaneResolutionUnit=2"}
        << QSize(3888, 2592) << sensor25;
    QTest::newRow("scaled, no pixel size")
        << QStringList{"Exif.Photo.FocalLength=25/1", "Exif.Photo.FocalPlaneXResolution=444600/100",
                       "Exif.Photo.FocalPlaneResolutionUnit=2"}
        << QSize(540, 360) << 0.0;
    QTest::newRow("focal length alone")
        << QStringList{"Exif.Photo.FocalLength=99/10"} << QSize(400, 300) << 0.0;
    QTest::newRow("nothing") << QStringList{"Exif.Image.Make=Lumivane"} << QSize(400, 300) << 0.0;
}

// The focal length EXIF states, in pixels of the photo as decoded.
void TestMetadata::focalLengthFromExif()
{
    QFETCH(QStringList, tags);
    QFETCH(QSize, photo);
    QFETCH(double, fov);

    const QString name =
        file(QStringLiteral("focal%1.jpg").arg(QTest::currentDataTag()).remove(' '));
    QVERIFY(gradient(64, 48).save(name));
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(name).toStdString());
    image->readMetadata();
    Exiv2::ExifData exif;
    for (const QString &tag : tags) {
        const QStringList parts = tag.split('=');
        exif[parts[0].toStdString()] = parts[1].toStdString();
    }
    image->setExifData(exif);
    image->writeMetadata();

    const double focal = PhotoMetadata::fromFile(name).focalPixels(photo);
    if (fov == 0) {
        QCOMPARE(focal, 0.0);
        return;
    }
    QVERIFY2(std::abs(fieldOfView(photo.width(), focal) - fov) < 0.05,
             qPrintable(
                 QString("%1 against %2 degrees").arg(fieldOfView(photo.width(), focal)).arg(fov)));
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
    // What the crop rectangle frames is what is written.
    const QImage back(file(name));
    QCOMPARE(back.size(), t.cropRect().size());
    QCOMPARE(back.colorSpace(), QColorSpace(QColorSpace::AdobeRgb));
}

MainWindow *TestMetadata::windowWithHillCopies(const QTemporaryDir &folder, QStringList *files)
{
    auto *hill = new MainWindow;
    MainWindowTester t(hill);
    for (const char *name : {"1.jpg", "2.jpg", "3.jpg"}) {
        const QString copy = folder.filePath(name);
        QFile::copy(QStringLiteral(LUMIVANE_DATA_DIR "/real/hill/") + name, copy);
        *files << copy;
        if (!t.addImageFile(copy))
            qWarning("%s was not listed", qPrintable(copy));
    }
    return hill;
}

void TestMetadata::photosBecomePipesAfterLoading_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("the first photo") << QList<int>{0};
    QTest::newRow("a later photo") << QList<int>{2};
    QTest::newRow("every photo") << QList<int>{0, 1, 2};
}

// The files of listed photos are replaced by named pipes: the stitch runs to its
// end as before, and the saved panorama still names the first photo's camera,
// with nobody opening a pipe on the way.
void TestMetadata::photosBecomePipesAfterLoading()
{
    QFETCH(QList<int>, rows);
    QTemporaryDir folder;
    QStringList files;
    MainWindow *hill = windowWithHillCopies(folder, &files);
    MainWindowTester t(hill);
    QCOMPARE(t.imageList()->count(), 3);
    std::vector<std::unique_ptr<PipeTrap>> traps;
    for (int row : rows) {
        traps.push_back(std::make_unique<PipeTrap>(files[row], kPipeHold));
        QVERIFY(traps.back()->isPlaced());
    }

    const StitchRunner::Outcome outcome = StitchRunner(hill).run(QStringLiteral("spherical"));
    QVERIFY(outcome.finished);
    QCOMPARE(outcome.messages, QStringList());
    QVERIFY(outcome.result);
    const QString saved = folder.filePath("hill-panorama.jpg");
    QVERIFY(t.saveFile(saved, 90));
    MainWindowTester::destroy(hill);

    QCOMPARE(readBack(saved).make, QString("SONY"));
    for (int i = 0; i < rows.size(); ++i)
        QVERIFY2(!traps[size_t(i)]->caught(),
                 qPrintable(QString("photo %1 was read again by its name").arg(rows[i] + 1)));
}

void TestMetadata::cancelAndCloseWhilePhotosArePipes_data()
{
    QTest::addColumn<bool>("close");
    QTest::newRow("Cancel") << false;
    QTest::newRow("closing the window") << true;
}

// With every photo a pipe by now, Cancel in the busy dialog, or closing the window,
// ends the run; nothing waits on a pipe meanwhile.
void TestMetadata::cancelAndCloseWhilePhotosArePipes()
{
    QFETCH(bool, close);
    QTemporaryDir folder;
    QStringList files;
    QPointer<MainWindow> hill = windowWithHillCopies(folder, &files);
    hill->show();
    QVERIFY(QTest::qWaitForWindowExposed(hill));
    MainWindowTester t(hill);
    StitcherThread *worker = t.stitcherThread();
    QCOMPARE(t.imageList()->count(), 3);
    std::vector<std::unique_ptr<PipeTrap>> traps;
    for (const QString &photo : files) {
        traps.push_back(std::make_unique<PipeTrap>(photo, kPipeHold));
        QVERIFY(traps.back()->isPlaced());
    }

    ModalDriver driver;
    driver.then([](QWidget *modal) { qobject_cast<QDialog *>(modal)->accept(); });
    if (close)
        driver.then(ModalDriver::click("Yes"));
    QMetaObject::invokeMethod(hill, "stitch");
    QVERIFY(t.stitching());
    if (close) {
        // Cancelled, then closed: the window deletes itself.
        QVERIFY(!hill->close());
        QTRY_VERIFY_WITH_TIMEOUT(hill.isNull(), 180000);
    } else {
        QTest::mouseClick(t.progressDlg()->findChild<QPushButton *>(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!t.stitching(), 180000);
        QVERIFY(!t.resultImage());
    }
    QVERIFY(driver.allAnswered());
    for (int i = 0; i < files.size(); ++i)
        QVERIFY2(!traps[size_t(i)]->caught(),
                 qPrintable(QString("photo %1 was read again by its name").arg(i + 1)));
    if (hill) {
        MainWindowTester::destroy(hill);
    } else {
        worker->wait();
        delete worker;
    }
}

// Profiles that do not describe a photo's pixels: the photo is stitched as sRGB (the
// panorama as bright as without the profile, not darkened or brightened by a gray
// one), the user is told, and the profile goes into no file. A profile of 16 MiB
// is not even read: a JPEG's is left out before decoding.
void TestMetadata::profilesThatCannotBeTrusted_data()
{
    QTest::addColumn<QByteArray>("icc");
    QTest::addColumn<int>("tagged");
    // Gamma 1: taken at its word, the gray profile brightens a photo and darkens
    // the others it is the target for.
    QTest::newRow("gray on the first photo") << IccProfiles::gray(1.0) << 0;
    QTest::newRow("gray on a later photo") << IccProfiles::gray(1.0) << 2;
    QTest::newRow("CMYK") << IccProfiles::forPixels("CMYK") << 0;
    QTest::newRow("Lab") << IccProfiles::forPixels("Lab ") << 0;
    QTest::newRow("XYZ") << IccProfiles::forPixels("XYZ ") << 0;
    QTest::newRow("broken tag table") << IccProfiles::brokenTagTable() << 0;
    QTest::newRow("16 MiB") << IccProfiles::grownTo(16 << 20) << 0;
}

void TestMetadata::profilesThatCannotBeTrusted()
{
    QFETCH(QByteArray, icc);
    QFETCH(int, tagged);
    QTemporaryDir folder;
    const QVector<ImageLoader::Loaded> plain =
        ImageLoader().load(hillWithProfile(folder, "plain", -1, QByteArray()));
    const QVector<ImageLoader::Loaded> loaded =
        ImageLoader().load(hillWithProfile(folder, "tagged", tagged, icc));
    const PhotoStitcher::Result without = stitchLoaded(plain);
    const PhotoStitcher::Result with = stitchLoaded(loaded);
    QVERIFY(!without.panorama.isNull() && !with.panorama.isNull());
    QCOMPARE(with.panorama.size(), without.panorama.size());
    const cv::Scalar expected = meanOf(without.panorama);
    const cv::Scalar mean = meanOf(with.panorama);
    for (int channel = 0; channel < 3; ++channel)
        QVERIFY2(std::abs(mean[channel] - expected[channel]) < 0.5,
                 qPrintable(QString("channel %1: %2 against %3 without the profile")
                                .arg(channel)
                                .arg(mean[channel])
                                .arg(expected[channel])));

    const QString saved = folder.filePath("pano.jpg");
    QVERIFY(PanoramaWriter::write(with.panorama, saved, 90, loaded.first().metadata));
    QCOMPARE(readBack(saved).icc, QByteArray());
    // The user is told of the photo; none keeps the profile.
    for (int i = 0; i < loaded.size(); ++i) {
        QCOMPARE(loaded[i].profileSetAside, i == tagged);
        QVERIFY(!loaded[i].image.colorSpace().isValid());
        QVERIFY(loaded[i].image.colorSpace().iccProfile().isEmpty());
    }
}

// Once per load, in the status bar, named when it is one photo; a photo whose
// profile is used says nothing. The panoramas found afterwards do not hide it.
void TestMetadata::windowSaysOnceThatAProfileIsSetAside()
{
    QTemporaryDir folder;
    const QByteArray cmyk = IccProfiles::forPixels("CMYK");
    const QString adobe =
        hillWithProfile(folder, "adobe", 0, QColorSpace(QColorSpace::AdobeRgb).iccProfile())[0];
    auto *fresh = new MainWindow;
    MainWindowTester t(fresh);
    // No search for panoramas afterwards, whose outcome the status bar would show.
    t.groupAct()->setChecked(false);
    QVERIFY(t.addImageFile(adobe));
    QCOMPARE(fresh->statusBar()->currentMessage(), QString("Ready"));
    QCOMPARE(t.listImage(0)->colorSpace(), QColorSpace(QColorSpace::AdobeRgb));

    QVERIFY(t.addImageFile(hillWithProfile(folder, "one", 0, cmyk)[0]));
    QCOMPARE(fresh->statusBar()->currentMessage(),
             ColourProfile::setAsideNotice(QString("one1.jpg")));
    t.imageLoader()->start(
        {hillWithProfile(folder, "two", 1, cmyk)[1], hillWithProfile(folder, "three", 2, cmyk)[2]});
    QVERIFY(t.waitForLoading());
    QCOMPARE(t.imageList()->count(), 4);
    QCOMPARE(fresh->statusBar()->currentMessage(), ColourProfile::setAsideNotice(2));
    MainWindowTester::destroy(fresh);

    // With the list grouped, what the search then finds keeps the notice beside it.
    auto *grouped = new MainWindow;
    MainWindowTester g(grouped);
    g.groupAct()->setChecked(true);
    g.imageLoader()->start(hillWithProfile(folder, "grouped", 1, cmyk));
    QVERIFY(g.waitForGrouping());
    QCOMPARE(grouped->statusBar()->currentMessage(),
             QCoreApplication::translate("MainWindow", "Found %n panorama(s).", nullptr, 1) + ' ' +
                 ColourProfile::setAsideNotice(QString("grouped2.jpg")));
    MainWindowTester::destroy(grouped);
}

QTEST_MAIN(TestMetadata)
#include "tst_metadata.moc"
