// The image list: adding through the file dialog and by drops, the entries'
// payload, thumbnails and tool tips, the count, selecting and removing several,
// reordering by dragging, clearing and the enabling that follows them.

#include "mainwindow/imagelistwidget.h"
#include "mainwindow/listentry.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/photolistdelegate.h"
#include "mainwindowtester.h"
#include "photos/imageloader.h"
#include "shell/startup.h"
#include "stitching/photostitcher.h"
#include "stitchrunner.h"
#include "viewhelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QtEndian>

#include <functional>
#include <memory>

namespace {

// What one warning box said and how it was built.
struct Warning
{
    QString text;
    QString title;
    QStringList buttons;
    // Widget the box was opened over. It is only compared with the window under test, so the
    // pointer is not owned here.
    QWidget *parent = nullptr;
};

// Answers the modal dialogs that the list commands open, without blocking: warning
// boxes are recorded and confirmed, a file dialog goes to the test's handler.
class ModalWatcher
{
public:
    // Modal dialogs run a nested event loop, and that loop is what lets this timer fire while the
    // test itself is blocked in trigger() or in a wait. The timer is also the connection's context
    // object, so the lambda holding `this` is disconnected together with it.
    ModalWatcher()
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] { poll(); });
        timer.start();
    }

    // Must close the dialog it is given. One left open is still the active modal widget at the
    // next tick, 5 ms later, so it would be counted in fileDialogs and handed over a second time.
    // When no handler is set, poll() rejects the dialog.
    std::function<void(QFileDialog *)> onFileDialog;
    QList<Warning> warnings;
    int fileDialogs = 0;

    // Only the message texts, in the order the boxes appeared. An empty list therefore means that
    // no warning was shown, which the tests compare as strictly as the wording.
    QStringList texts() const
    {
        QStringList list;
        for (const Warning &w : warnings)
            list << w.text;
        return list;
    }

private:
    void poll()
    {
        // A dialog can be the active modal widget shortly before it is visible. It is left alone
        // until a later tick, so that it is not answered while it is still being opened.
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            // Everything is copied before the box is closed, because the box may be gone once its
            // nested loop returns. The order of the values follows the fields of Warning: text,
            // title, buttons, parent.
            Warning w{box->text(), box->windowTitle(), {}, box->parentWidget()};
            for (QAbstractButton *button : box->buttons())
                w.buttons << button->text();
            warnings << w;
            // Without an OK button the box is rejected instead, so that an unexpected kind of
            // message box cannot block the test run for ever.
            box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->reject();
        } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            ++fileDialogs;
            if (onFileDialog)
                onFileDialog(dialog);
            else
                dialog->reject();
        }
    }

    // Declared last and therefore destroyed first, so no tick can reach the handler or the
    // warnings after they are gone.
    QTimer timer;
};

// Four plain colours that tell orientation: red and green on top, blue and white below. The right
// and lower parts take the remainder of the halving, so odd sizes are covered completely: 33 x 65
// splits into 16 + 17 columns and 32 + 33 rows. This matters because a new QImage holds
// uninitialised pixels.
QImage quadrants(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    const int w = width / 2, h = height / 2;
    p.fillRect(0, 0, w, h, Qt::red);
    p.fillRect(w, 0, width - w, h, Qt::green);
    p.fillRect(0, h, w, height - h, Qt::blue);
    p.fillRect(w, h, width - w, height - h, Qt::white);
    return image;
}

// A checkerboard of single pixels, so that smoothing while scaling shows at once.
QImage checkerboard(int width, int height, QImage::Format format)
{
    // The pattern is drawn as 32-bit words and converted only at the end, because writing QRgb
    // values into the scan lines of an 8-bit format would run past them. The dark squares vary
    // with x and y, so a shifted or cropped copy does not compare equal either.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = ((x + y) % 2) ? qRgb(255, 255, 255) : qRgb(0, (x * 7) % 256, (y * 5) % 256);
    }
    return image.convertToFormat(format);
}

// A JPEG that says in its EXIF block how the camera was held.
QByteArray jpegWithOrientation(const QImage &image, quint16 orientation)
{
    // Builds a minimal EXIF block by hand and splices it into an ordinary JPEG. The block is a
    // 26-byte big-endian TIFF structure: an 8-byte header, then a directory with a single 12-byte
    // entry.
    QByteArray jpeg;
    {
        // The inner scope ends the buffer's life, and with it the writing, before the bytes are
        // cut up below.
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 100);
    }
    // The length is given explicitly because the header contains a zero byte, at which a plain C
    // string would end. "MM" announces big-endian numbers, which is why the helpers below write
    // the high byte first.
    QByteArray tiff("MM\0\x2a", 4);
    auto be16 = [](QByteArray &a, quint16 v) {
        a.append(char(v >> 8));
        a.append(char(v & 0xff));
    };
    auto be32 = [&](QByteArray &a, quint32 v) {
        be16(a, quint16(v >> 16));
        be16(a, quint16(v & 0xffff));
    };
    be32(tiff, 8);           // first directory right after the header
    be16(tiff, 1);           // one entry
    be16(tiff, 0x0112);      // Orientation
    be16(tiff, 3);           // SHORT
    be32(tiff, 1);           // one value
    be16(tiff, orientation); // the value, left-justified in the field
    be16(tiff, 0);
    be32(tiff, 0); // no further directory

    QByteArray app1("\xff\xe1", 2);
    // A JPEG segment's length counts its own two bytes but not the marker before it. Here that is
    // 2 + 6 for the "Exif" identifier + 26 for the TIFF part = 34.
    be16(app1, quint16(2 + 6 + tiff.size()));
    app1.append(QByteArray("Exif\0\0", 6));
    app1.append(tiff);
    // The first two bytes are the start-of-image marker, which has to stay in front. The new
    // segment goes directly behind it and the rest of the file follows unchanged.
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

// qx and qy are 0 or 1 and choose the column and the row. In a 40 x 20 image, (1, 0) gives x = 10
// + 20 = 30 and y = 5, well away from the borders where JPEG compression blends the colours.
QRgb centreOfQuadrant(const QImage &image, int qx, int qy)
{
    return image.pixel(image.width() / 4 + qx * image.width() / 2,
                       image.height() / 4 + qy * image.height() / 2);
}

// JPEG does not return the exact colours, so each channel may be off by up to 47. The quadrant
// colours differ by 255 in at least one channel, so this tolerance cannot mistake one for another.
bool nearColour(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) < 48 && qAbs(qGreen(a) - qGreen(b)) < 48 &&
           qAbs(qBlue(a) - qBlue(b)) < 48;
}

} // namespace

// Every test function, and every row of its data, gets a new MainWindow from init(), while the
// temporary folder and the files in it are shared by the whole run. Tests may rely on the files
// made in initTestCase() but not on those of another test.
class TestImageList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void addImagesThroughTheDialog();
    void cancellingTheDialogChangesNothing();
    void entryPayload_data();
    void entryPayload();
    void duplicatesAreIndependent();
    void drops_data();
    void drops();
    void enablingFollowsTheList();
    void removeWithoutCurrentEntry();
    void clearDisablesEverything();
    void exifOrientation_data();
    void exifOrientation();
    void staleExifOfARealSet();

    void entryKnowsItsFile_data();
    void entryKnowsItsFile();
    void countFollowsTheList();
    void removeTakesEverySelectedPhoto();
    void removeFollowsTheSelection();
    void deleteKeyRemovesTheSelection();
    void dragReorders_data();
    void dragReorders();
    void dropOfForeignRowsMovesNothing();
    void filesDroppedOnTheListAreAdded();
    void entriesDraggedOutOfTheListStay();
    void reorderThenStitchUsesTheNewOrder();
    void gridWhenTheDockIsWidened_data();
    void gridWhenTheDockIsWidened();

private:
    // Only builds the path. Whether the file exists is up to the caller, and the "missing file"
    // row of drops_data() uses a path where nothing was written.
    QString fixture(const QString &name) const { return dir.filePath(name); }
    void drop(QMimeData *mime);
    void dropOnList(QMimeData *mime, const QPoint &pos);
    void addFixtures(int count);
    QStringList listedFiles() const;
    void showActive();

    QTemporaryDir dir;
    // A member because installTranslator() does not take ownership: the translator has to live as
    // long as texts are looked up through it.
    QTranslator translator;
    MainWindow *window = nullptr;
};

void TestImageList::initTestCase()
{
    Startup::registerResources();
    // As the program starts: the count's plural forms come from the catalogue.
    QVERIFY(Startup::loadTranslation(translator, QLocale::system()));
    QCoreApplication::installTranslator(&translator);
    // With the platform's own file dialog there would be no QFileDialog widgets for ModalWatcher
    // to work on, in particular no "fileNameEdit" line to type the names into.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QVERIFY(dir.isValid());
    QVERIFY(quadrants(64, 48).save(fixture("a_first.png")));
    QVERIFY(quadrants(80, 40).save(fixture("c_third.png")));
    // Has a photo's extension but text as its content, so it passes any check of the name and is
    // refused only when it is decoded. Several tests count on the warning this causes.
    QFile text(fixture("b_notes.jpg"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("These are notes, not a photograph.\n");
    text.close();
    QVERIFY(QDir(dir.path()).mkdir("folder"));
}

void TestImageList::init()
{
    window = new MainWindow;
}

void TestImageList::cleanup()
{
    MainWindowTester::destroy(window);
    window = nullptr;
}

void TestImageList::drop(QMimeData *mime)
{
    // As a real drag does it: the drop goes to the widget that accepted the entering drag.
    QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    // A drop event starts out ignored, so acceptance here means that the window asked for the
    // drag. That holds even for the rows of drops_data() that add nothing, such as a web link or
    // plain text: they are accepted on entering and have no effect when dropped. The caller keeps
    // ownership of the data and may drop it again.
    QApplication::sendEvent(window, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent event(QPointF(400, 300), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &event);
    // The photos arrive in the background; every one is in, or refused, once it ends.
    QVERIFY(MainWindowTester(window).waitForLoading());
}

void TestImageList::addImagesThroughTheDialog()
{
    MainWindowTester t(window);
    // The folder the dialog is expected to open in. The check at the end makes sure that adding
    // photos leaves it as it was.
    window->setWindowFilePath(dir.path());
    ModalWatcher watcher;
    QString caption, startFolder;
    QStringList filters;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    watcher.onFileDialog = [&](QFileDialog *dialog) {
        caption = dialog->windowTitle();
        filters = dialog->nameFilters();
        startFolder = dialog->directory().absolutePath();
        mode = dialog->fileMode();
        // Several quoted names in the name field are how QFileDialog takes a multiple selection.
        // They are relative to the folder it shows, so this depends on the right start folder as
        // well.
        dialog->findChild<QLineEdit *>("fileNameEdit")
            ->setText("\"a_first.png\" \"b_notes.jpg\" \"c_third.png\"");
        static_cast<QDialog *>(dialog)->accept(); // virtual: QFileDialog checks the names
    };

    t.addImageAct()->trigger();
    QVERIFY(t.waitForLoading());

    QCOMPARE(watcher.fileDialogs, 1);
    QCOMPARE(caption, QString("Open Image"));
    // One filter: the classic extensions first, then those of phone and camera photos.
    QCOMPARE(filters.size(), 1);
    QVERIFY(filters.first().startsWith("*.jpg *.jpeg *.bmp *.png *.tif *.tiff *."));
    const QStringList patterns = filters.first().split(' ');
    for (const char *pattern : {"*.webp", "*.heic", "*.heif", "*.avif", "*.jxl", "*.dng", "*.cr2",
                                "*.cr3", "*.nef", "*.arw", "*.orf", "*.rw2", "*.raf"})
        QVERIFY2(patterns.contains(pattern), pattern);
    // removeDuplicates() returns how many strings it took out, so 0 means that no extension is
    // offered twice. It works on a copy because `patterns` is const.
    QCOMPARE(QStringList(patterns).removeDuplicates(), 0);
    QCOMPARE(startFolder, QDir(dir.path()).absolutePath());
    QCOMPARE(mode, QFileDialog::ExistingFiles);

    // The text file is skipped with one warning that names it; the others stay in order.
    QCOMPARE(watcher.texts(), QStringList{"Cannot read file " + fixture("b_notes.jpg") + "."});
    // first() needs a non-empty list. The comparison above guarantees exactly one warning, as it
    // would have ended the test otherwise.
    const Warning &w = watcher.warnings.first();
    QCOMPARE(w.title, QString());
    QCOMPARE(w.buttons, QStringList{"OK"});
    QCOMPARE(w.parent, window);
    QCOMPARE(t.imageList()->count(), 2);
    QCOMPARE(t.listImage(0)->size(), QSize(64, 48));
    QCOMPARE(t.listImage(1)->size(), QSize(80, 40));
    QVERIFY(t.clearListAct()->isEnabled());
    QVERIFY(t.stitchAct()->isEnabled());
    QCOMPARE(window->windowFilePath(), dir.path());
}

void TestImageList::cancellingTheDialogChangesNothing()
{
    MainWindowTester t(window);
    QVERIFY(t.addImageFile(fixture("a_first.png")));
    // Deliberately out of step with the list: a cancelled dialog must not even
    // re-apply the enabling rules.
    t.stitchAct()->setEnabled(true);
    // With one photo in the list the rules give Clear enabled and Stitch disabled. Both are set to
    // the opposite here, so any pass over the rules would show up in the checks below.
    t.clearListAct()->setEnabled(false);
    ModalWatcher watcher;

    t.addImageAct()->trigger();

    QCOMPARE(watcher.fileDialogs, 1);
    QVERIFY(watcher.warnings.isEmpty());
    QCOMPARE(t.imageList()->count(), 1);
    QVERIFY(t.stitchAct()->isEnabled());
    QVERIFY(!t.clearListAct()->isEnabled());
}

void TestImageList::entryPayload_data()
{
    // The thumbnail is the photo fitted into 256 x 256 with its proportions kept, and small photos
    // are enlarged to it as well: 100 x 50 is scaled by 2.56 to 256 x 128, 3000 x 4000 down to 192
    // x 256.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("format");
    QTest::addColumn<QSize>("thumbnail");

    QTest::newRow("small landscape is enlarged")
        << QSize(100, 50) << int(QImage::Format_RGB32) << QSize(256, 128);
    QTest::newRow("large landscape")
        << QSize(4000, 3000) << int(QImage::Format_RGB32) << QSize(256, 192);
    QTest::newRow("large portrait")
        << QSize(3000, 4000) << int(QImage::Format_RGB32) << QSize(192, 256);
    QTest::newRow("square") << QSize(300, 300) << int(QImage::Format_RGB32) << QSize(256, 256);
    QTest::newRow("one pixel") << QSize(1, 1) << int(QImage::Format_RGB32) << QSize(256, 256);
    QTest::newRow("grayscale stays grayscale")
        << QSize(640, 480) << int(QImage::Format_Grayscale8) << QSize(256, 192);
    QTest::newRow("alpha stays alpha")
        << QSize(50, 100) << int(QImage::Format_ARGB32) << QSize(128, 256);
}

void TestImageList::entryPayload()
{
    QFETCH(QSize, size);
    QFETCH(int, format);
    QFETCH(QSize, thumbnail);
    MainWindowTester t(window);
    const QImage source = checkerboard(size.width(), size.height(), QImage::Format(format));
    const QString file =
        fixture(QString("payload_%1x%2_%3.png").arg(size.width()).arg(size.height()).arg(format));
    // PNG keeps pixels exactly, so the loaded image can be compared with the source bit for bit.
    // The name carries size and format because all rows write into the same folder.
    QVERIFY(source.save(file));

    QVERIFY(t.addImageFile(file));

    QCOMPARE(t.imageList()->count(), 1);
    QListWidgetItem *item = t.imageList()->item(0);
    QCOMPARE(item->type(), int(QListWidgetItem::Type));
    QVERIFY(item->text().isEmpty());
    // The tool tip names the file and its size in pixels.
    QCOMPARE(item->toolTip(), QFileInfo(file).fileName() +
                                  QString("\n%1 × %2 pixels").arg(size.width()).arg(size.height()));
    QCOMPARE(item->data(Qt::UserRole).userType(), int(QMetaType::VoidStar));

    // The full image as decoded, with no conversion.
    const QImage *image = t.listImage(0);
    QVERIFY(image);
    QCOMPARE(image->size(), size);
    QCOMPARE(int(image->format()), format);
    // Both sides are brought to one format so that only the pixels are compared. The format itself
    // was checked just before.
    QCOMPARE(image->convertToFormat(QImage::Format_ARGB32),
             source.convertToFormat(QImage::Format_ARGB32));

    // The thumbnail: the largest size that fits 256 x 256, scaled without smoothing.
    const QIcon icon = item->data(Qt::DecorationRole).value<QIcon>();
    // Exactly one size means that the icon holds a single pixmap, already at its final size.
    QCOMPARE(icon.availableSizes(), QList<QSize>{thumbnail});
    const QImage shown = icon.pixmap(thumbnail).toImage().convertToFormat(QImage::Format_ARGB32);
    // The expected thumbnail is made with the fast transformation. Smoothing would mix the white
    // pixels with their dark neighbours, and the comparison would fail.
    const QImage expected = source.scaled(256, 256, Qt::KeepAspectRatio, Qt::FastTransformation)
                                .convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(shown, expected);
}

void TestImageList::duplicatesAreIndependent()
{
    MainWindowTester t(window);
    QVERIFY(t.addImageFile(fixture("a_first.png")));
    QVERIFY(t.addImageFile(fixture("a_first.png")));

    QCOMPARE(t.imageList()->count(), 2);
    // Different addresses but equal pixels: each entry has its own image object, although both
    // came from one file. Sharing one object would leave the second entry with a dangling pointer
    // after the first is removed.
    QVERIFY(t.listImage(0) != t.listImage(1));
    QCOMPARE(*t.listImage(0), *t.listImage(1));

    // Removing one copy must leave the other one whole.
    t.imageList()->setCurrentRow(0);
    QMetaObject::invokeMethod(window, "removeImage");
    QCOMPARE(t.imageList()->count(), 1);
    QCOMPARE(t.listImage(0)->size(), QSize(64, 48));
    // Reads pixel data rather than just the size, to show that the surviving image is still
    // intact. (5, 5) lies in the red quarter, which covers 32 x 24 pixels of this file.
    QCOMPARE(t.listImage(0)->pixel(5, 5), qRgb(255, 0, 0));
}

void TestImageList::drops_data()
{
    // `entries` lists the sizes expected in the list, in order. The two fixtures differ in size,
    // so the size alone tells which photo is in which row, and the folder row checks that the
    // dropped order c, a is kept instead of being sorted.
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QString>("plainText");
    QTest::addColumn<QList<QSize>>("entries");
    QTest::addColumn<QStringList>("warnings");

    auto local = [this](const QString &name) { return QUrl::fromLocalFile(fixture(name)); };
    const QSize a(64, 48), c(80, 40);

    QTest::newRow("two local files") << QList<QUrl>{local("a_first.png"), local("c_third.png")}
                                     << QString() << QList<QSize>{a, c} << QStringList();
    QTest::newRow("one local file")
        << QList<QUrl>{local("c_third.png")} << QString() << QList<QSize>{c} << QStringList();
    // A folder brings its photos (tst_foldergroups); one without any brings nothing
    // and no warning.
    QTest::newRow("empty folder and text file among photos")
        << QList<QUrl>{local("c_third.png"), local("folder"), local("b_notes.jpg"),
                       local("a_first.png")}
        << QString() << QList<QSize>{c, a}
        << QStringList{"Cannot read file " + fixture("b_notes.jpg") + "."};
    QTest::newRow("missing file") << QList<QUrl>{local("gone.png")} << QString() << QList<QSize>()
                                  << QStringList{"Cannot read file " + fixture("gone.png") + "."};
    QTest::newRow("web link") << QList<QUrl>{QUrl("https://example.org/a_first.png")} << QString()
                              << QList<QSize>() << QStringList();
    QTest::newRow("web link beside a photo")
        << QList<QUrl>{QUrl("https://example.org/x.png"), local("a_first.png")} << QString()
        << QList<QSize>{a} << QStringList();
    QTest::newRow("plain text naming a file")
        << QList<QUrl>() << fixture("a_first.png") << QList<QSize>() << QStringList();
}

void TestImageList::drops()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(QString, plainText);
    QFETCH(QList<QSize>, entries);
    QFETCH(QStringList, warnings);
    MainWindowTester t(window);
    ModalWatcher watcher;
    auto *mime = new QMimeData;
    if (!urls.isEmpty())
        mime->setUrls(urls);
    if (!plainText.isEmpty())
        mime->setText(plainText);

    drop(mime);
    // drop() has waited for the loading to end, so nothing refers to the data any more and all
    // warnings are in before they are compared.
    delete mime;

    QCOMPARE(watcher.texts(), warnings);
    QCOMPARE(t.imageList()->count(), entries.size());
    for (int row = 0; row < entries.size(); ++row)
        QCOMPARE(t.listImage(row)->size(), entries.at(row));
    QCOMPARE(t.clearListAct()->isEnabled(), entries.size() >= 1);
    // Clear needs one photo and Stitch two, because a panorama cannot be made of one. The rows
    // with a single entry check the difference.
    QCOMPARE(t.stitchAct()->isEnabled(), entries.size() >= 2);
}

void TestImageList::enablingFollowsTheList()
{
    MainWindowTester t(window);
    QVERIFY(!t.stitchAct()->isEnabled());
    QVERIFY(!t.clearListAct()->isEnabled());
    QVERIFY(!t.removeImageAct()->isEnabled());

    auto *mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(fixture("a_first.png"))});
    drop(mime);
    QVERIFY(t.clearListAct()->isEnabled());
    QVERIFY(!t.stitchAct()->isEnabled());
    // Dropping the same data again adds the same file a second time: duplicates count as separate
    // photos and are enough to enable Stitch.
    drop(mime);
    delete mime;
    QVERIFY(t.stitchAct()->isEnabled());

    // Remove follows the current entry, not the number of entries.
    QVERIFY(!t.removeImageAct()->isEnabled());
    // setCurrentRow() also selects the row in this list's selection mode. The selection is what
    // Remove goes by, as removeFollowsTheSelection() shows with a current entry that is not
    // selected.
    t.imageList()->setCurrentRow(1);
    QVERIFY(t.removeImageAct()->isEnabled());
    t.removeImageAct()->trigger();
    QCOMPARE(t.imageList()->count(), 1);
    QVERIFY(!t.stitchAct()->isEnabled());
    QVERIFY(t.clearListAct()->isEnabled());
}

void TestImageList::removeWithoutCurrentEntry()
{
    MainWindowTester t(window);
    QVERIFY(t.addImageFile(fixture("a_first.png")));
    QVERIFY(t.addImageFile(fixture("c_third.png")));
    t.imageList()->setCurrentItem(nullptr);
    const QImage *first = t.listImage(0);
    const QImage *second = t.listImage(1);
    // Deliberately wrong, to see that the rules are applied even when nothing is taken.
    t.clearListAct()->setEnabled(false);

    // The slot is called by name rather than through the action, which is disabled while nothing
    // is selected.
    QMetaObject::invokeMethod(window, "removeImage");

    QCOMPARE(t.imageList()->count(), 2);
    QCOMPARE(t.listImage(0), first);
    QCOMPARE(t.listImage(1), second);
    QVERIFY(t.clearListAct()->isEnabled());
    QVERIFY(t.stitchAct()->isEnabled());
}

void TestImageList::clearDisablesEverything()
{
    MainWindowTester t(window);
    QVERIFY(t.addImageFile(fixture("a_first.png")));
    QVERIFY(t.addImageFile(fixture("c_third.png")));
    QVERIFY(t.addImageFile(fixture("a_first.png")));
    // Selects an entry so that Remove is enabled before the clearing. Otherwise finding it
    // disabled afterwards would prove nothing.
    t.imageList()->setCurrentRow(2);
    QVERIFY(t.removeImageAct()->isEnabled());

    t.clearListAct()->trigger();

    QCOMPARE(t.imageList()->count(), 0);
    QVERIFY(!t.removeImageAct()->isEnabled());
    QVERIFY(!t.clearListAct()->isEnabled());
    QVERIFY(!t.stitchAct()->isEnabled());
}

void TestImageList::exifOrientation_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("thumbnail");
    QTest::addColumn<QRgb>("topLeft");
    QTest::addColumn<QRgb>("topRight");

    // The source is 40 x 20: red, green on top; blue, white below.
    const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255),
               white = qRgb(255, 255, 255);
    // Two corners are enough to tell the listed orientations apart. For value 6 the stored picture
    // is turned a quarter clockwise for display: the lower left blue moves to the top left, the
    // upper left red to the top right, and 40 x 20 becomes 20 x 40. Value 8 turns the other way
    // and puts green and white on top.
    QTest::newRow("1 upright") << 1 << QSize(40, 20) << QSize(256, 128) << red << green;
    QTest::newRow("2 mirrored") << 2 << QSize(40, 20) << QSize(256, 128) << green << red;
    QTest::newRow("3 upside down") << 3 << QSize(40, 20) << QSize(256, 128) << white << blue;
    QTest::newRow("6 turned left") << 6 << QSize(20, 40) << QSize(128, 256) << blue << red;
    QTest::newRow("8 turned right") << 8 << QSize(20, 40) << QSize(128, 256) << green << white;
}

void TestImageList::exifOrientation()
{
    QFETCH(int, orientation);
    QFETCH(QSize, size);
    QFETCH(QSize, thumbnail);
    QFETCH(QRgb, topLeft);
    QFETCH(QRgb, topRight);
    MainWindowTester t(window);
    const QString file = fixture(QString("exif_%1.jpg").arg(orientation));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(jpegWithOrientation(quadrants(40, 20), quint16(orientation)));
    out.close();

    QVERIFY(t.addImageFile(file));

    const QImage *image = t.listImage(0);
    QCOMPARE(image->size(), size);
    QVERIFY2(nearColour(centreOfQuadrant(*image, 0, 0), topLeft), "top left");
    QVERIFY2(nearColour(centreOfQuadrant(*image, 1, 0), topRight), "top right");
    const QIcon icon = t.imageList()->item(0)->data(Qt::DecorationRole).value<QIcon>();
    QCOMPARE(icon.availableSizes(), QList<QSize>{thumbnail});
}

void TestImageList::staleExifOfARealSet()
{
    // Stored 540 x 720, with an orientation tag that turns it into 720 x 540.
    const QString file = QString(LUMIVANE_DATA_DIR) + "/real/csie_exif_orientation/IMG_8709.jpg";
    QImageReader raw(file);
    // The reader must deliver the pixels as stored, or the expected image below would be turned
    // twice. The size check then confirms that the photo on disk is the one this test was written
    // for.
    raw.setAutoTransform(false);
    const QImage stored = raw.read();
    QCOMPARE(stored.size(), QSize(540, 720));
    MainWindowTester t(window);

    QVERIFY(t.addImageFile(file));

    const QImage *image = t.listImage(0);
    QCOMPARE(image->size(), QSize(720, 540));
    // A quarter turn only moves pixels, without interpolation, and both sides decode the same
    // JPEG. An exact comparison is therefore possible here, unlike in exifOrientation().
    QCOMPARE(image->convertToFormat(QImage::Format_RGB32),
             stored.transformed(QTransform().rotate(270)).convertToFormat(QImage::Format_RGB32));
}

void TestImageList::showActive()
{
    // Key presses, focus and item positions need a window that is shown, laid out and active.
    // Tests that use visualItemRect() or the keyboard call this before they touch the list. Note
    // that it sets its own size and overrides an earlier resize().
    window->resize(1000, 800);
    window->show();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// Photos told apart by their size: p0.png is 40 x 30, p1.png 50 x 30, ...
void TestImageList::addFixtures(int count)
{
    // Numbering starts at p0.png on every call, so a second call adds the same files again:
    // addFixtures(1) and then addFixtures(3) give four entries with p0.png twice. Files left by an
    // earlier test are reused, which requires that a name always stands for the same size.
    MainWindowTester t(window);
    for (int i = 0; i < count; ++i) {
        const QString file = fixture(QString("p%1.png").arg(i));
        if (!QFile::exists(file))
            QVERIFY(quadrants(40 + 10 * i, 30).save(file));
        QVERIFY(t.addImageFile(file));
    }
}

QStringList TestImageList::listedFiles() const
{
    // File names without their folder, in row order and with duplicates kept, so one comparison
    // checks the number, the identity and the order of the entries.
    QListWidget *list = MainWindowTester(window).imageList();
    QStringList names;
    for (int row = 0; row < list->count(); ++row)
        names << QFileInfo(list->item(row)->data(ListEntry::FilePathRole).toString()).fileName();
    return names;
}

// As a real drag delivers it: the toolkit sends the drag to the widget under the
// pointer (the list's viewport) and on up to the first one that accepts it, which
// then gets the drop.
void TestImageList::dropOnList(QMimeData *mime, const QPoint &pos)
{
    // `pos` is in the viewport's coordinates, the same as visualItemRect() returns. Unlike drop(),
    // this does not check that the drag was accepted, since callers also send data the list must
    // not act on.
    QWidget *viewport = MainWindowTester(window).imageList()->viewport();
    QDragEnterEvent enter(pos, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(pos, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QDropEvent event(pos, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
    // Files dropped on the list arrive in the background.
    QVERIFY(MainWindowTester(window).waitForLoading());
}

void TestImageList::entryKnowsItsFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::newRow("plain") << "holiday.png" << QSize(120, 80);
    QTest::newRow("spaces and accents") << "Strand von Sète 2.png" << QSize(33, 65);
    QTest::newRow("cyrillic and kanji") << "панорама 写真.png" << QSize(500, 2);
}

void TestImageList::entryKnowsItsFile()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    MainWindowTester t(window);
    const QString file = fixture(name);
    QVERIFY(quadrants(size.width(), size.height()).save(file, "PNG"));

    QVERIFY(t.addImageFile(file));

    QListWidgetItem *item = t.imageList()->item(0);
    QCOMPARE(item->data(ListEntry::FilePathRole).toString(), file);
    QCOMPARE(item->toolTip(),
             name + QString("\n%1 × %2 pixels").arg(size.width()).arg(size.height()));
    // The payload stays where the stitch looks for it.
    QCOMPARE(item->data(Qt::UserRole).userType(), int(QMetaType::VoidStar));
    QCOMPARE(t.listImage(0)->size(), size);
}

void TestImageList::countFollowsTheList()
{
    MainWindowTester t(window);
    auto *count = qobject_cast<QLabel *>(t.imagesDock()->titleBarWidget());
    QVERIFY(count);
    // The singular and plural forms below depend on the translation installed in initTestCase().
    QCOMPARE(count->text(), QString("0 photos"));
    addFixtures(1);
    QCOMPARE(count->text(), QString("1 photo"));
    addFixtures(3);
    QCOMPARE(count->text(), QString("4 photos"));

    auto *mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(fixture("a_first.png"))});
    drop(mime);
    delete mime;
    QCOMPARE(count->text(), QString("5 photos"));

    t.imageList()->setCurrentRow(2);
    t.removeImageAct()->trigger();
    QCOMPARE(count->text(), QString("4 photos"));
    t.clearListAct()->trigger();
    QCOMPARE(count->text(), QString("0 photos"));
}

void TestImageList::removeTakesEverySelectedPhoto()
{
    MainWindowTester t(window);
    addFixtures(5);
    QCOMPARE(t.imageList()->selectionMode(), QAbstractItemView::ExtendedSelection);
    const QImage *kept1 = t.listImage(1);
    const QImage *kept3 = t.listImage(3);
    // Rows 0, 2 and 4 are deliberately not adjacent. Taking out row 0 moves the former row 2 to
    // row 1, so a removal working from row numbers that have gone stale would take the wrong
    // photos. The saved pointers show that the survivors are the original entries.
    t.imageList()->item(0)->setSelected(true);
    t.imageList()->item(2)->setSelected(true);
    t.imageList()->item(4)->setSelected(true);
    // The current entry is not among the selected ones: the selection decides.
    t.imageList()->setCurrentItem(t.imageList()->item(1), QItemSelectionModel::NoUpdate);

    t.removeImageAct()->trigger();

    QCOMPARE(listedFiles(), (QStringList{"p1.png", "p3.png"}));
    QCOMPARE(t.listImage(0), kept1);
    QCOMPARE(t.listImage(1), kept3);
    QVERIFY(t.stitchAct()->isEnabled());
    QVERIFY(!t.removeImageAct()->isEnabled());

    t.imageList()->selectAll();
    t.removeImageAct()->trigger();
    QCOMPARE(t.imageList()->count(), 0);
    QVERIFY(!t.stitchAct()->isEnabled());
    QVERIFY(!t.clearListAct()->isEnabled());
}

void TestImageList::removeFollowsTheSelection()
{
    MainWindowTester t(window);
    addFixtures(3);
    QVERIFY(!t.removeImageAct()->isEnabled());
    t.imageList()->item(1)->setSelected(true);
    QVERIFY(t.removeImageAct()->isEnabled());
    t.imageList()->item(2)->setSelected(true);
    // The selection moves from row 1 to row 2 and is never empty in between, so Remove has to stay
    // enabled although the entry that first enabled it is no longer selected.
    t.imageList()->item(1)->setSelected(false);
    QVERIFY(t.removeImageAct()->isEnabled());
    // A current entry that is not selected is not what Remove takes.
    t.imageList()->setCurrentItem(t.imageList()->item(0), QItemSelectionModel::NoUpdate);
    t.imageList()->item(2)->setSelected(false);
    QVERIFY(t.imageList()->currentItem());
    QVERIFY(!t.removeImageAct()->isEnabled());
    QMetaObject::invokeMethod(window, "removeImage");
    QCOMPARE(t.imageList()->count(), 3);
}

void TestImageList::deleteKeyRemovesTheSelection()
{
    MainWindowTester t(window);
    showActive();
    addFixtures(4);
    QListWidget *list = t.imageList();

    // With the focus elsewhere the key is not the list's.
    list->item(1)->setSelected(true);
    t.scrollArea()->setFocus();
    QTest::keyClick(t.scrollArea(), Qt::Key_Delete);
    QCOMPARE(list->count(), 4);

    list->setFocus();
    // A plain click replaces the selection, so row 1, selected above, is dropped and only row 0
    // remains. The click with Ctrl then adds row 2, which leaves p1.png and p3.png after the key
    // press.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(0)).center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->visualItemRect(list->item(2)).center());
    QCOMPARE(list->selectedItems().size(), 2);
    QTest::keyClick(list, Qt::Key_Delete);

    QCOMPARE(listedFiles(), (QStringList{"p1.png", "p3.png"}));
    QVERIFY(t.removeImageAct()->shortcuts().contains(QKeySequence(Qt::Key_Delete)));
}

void TestImageList::dragReorders_data()
{
    QTest::addColumn<QList<int>>("dragged");
    QTest::addColumn<int>("target");     // the entry under the pointer
    QTest::addColumn<bool>("lowerHalf"); // in its lower half: after it
    QTest::addColumn<QStringList>("order");

    QTest::newRow("last to the top")
        << QList<int>{3} << 0 << false << QStringList{"p3.png", "p0.png", "p1.png", "p2.png"};
    QTest::newRow("first to the end")
        << QList<int>{0} << 3 << true << QStringList{"p1.png", "p2.png", "p3.png", "p0.png"};
    QTest::newRow("after the next one")
        << QList<int>{0} << 1 << true << QStringList{"p1.png", "p0.png", "p2.png", "p3.png"};
    // Dragged entries come together at the target and keep their order. Without p0 and p3 the list
    // is p1, p2; inserting both before p2 gives p1, p0, p3, p2. The target row thus refers to the
    // list as it was before anything was taken out.
    QTest::newRow("two apart, together in the middle")
        << QList<int>{0, 3} << 2 << false << QStringList{"p1.png", "p0.png", "p3.png", "p2.png"};
    QTest::newRow("onto itself") << QList<int>{1} << 1 << false
                                 << QStringList{"p0.png", "p1.png", "p2.png", "p3.png"};
}

void TestImageList::dragReorders()
{
    QFETCH(QList<int>, dragged);
    QFETCH(int, target);
    QFETCH(bool, lowerHalf);
    QFETCH(QStringList, order);
    MainWindowTester t(window);
    showActive();
    addFixtures(4);
    QListWidget *list = t.imageList();
    QHash<QString, const QImage *> payload;
    for (int row = 0; row < list->count(); ++row)
        payload.insert(listedFiles().at(row), t.listImage(row));
    list->clearSelection();
    QModelIndexList indexes;
    for (int row : dragged) {
        list->item(row)->setSelected(true);
        indexes << list->model()->index(row, 0);
    }
    // What the list hands to the drag when the user starts one.
    std::unique_ptr<QMimeData> mime(list->model()->mimeData(indexes));
    QVERIFY(mime->hasFormat(ImageListWidget::rowsMimeType));
    // The target has to be in view before its rectangle is taken, because the drop is sent to a
    // point of the visible viewport.
    list->scrollToItem(list->item(target));
    const QRect rect = list->visualItemRect(list->item(target));
    // A quarter or three quarters down the entry, clear of its middle where before and after meet.
    // For a height of 100 that is 25 or 75 pixels below its top.
    const QPoint pos(rect.center().x(), rect.top() + rect.height() * (lowerHalf ? 3 : 1) / 4);

    dropOnList(mime.get(), pos);

    QCOMPARE(listedFiles(), order);
    // The entries moved as they are: each keeps its own image, none was copied.
    for (int row = 0; row < list->count(); ++row)
        QCOMPARE(t.listImage(row), payload.value(order.at(row)));
    QStringList selected;
    for (QListWidgetItem *item : list->selectedItems())
        selected << QFileInfo(item->data(ListEntry::FilePathRole).toString()).fileName();
    // selectedItems() promises no particular order, hence the sorting. The rows in `dragged` are
    // ascending, so draggedNames is already sorted.
    selected.sort();
    QStringList draggedNames;
    for (int row : dragged)
        draggedNames << QString("p%1.png").arg(row);
    QCOMPARE(selected, draggedNames);
    QCOMPARE(t.imageList()->count(), 4);
    QCOMPARE(qobject_cast<QLabel *>(t.imagesDock()->titleBarWidget())->text(), QString("4 photos"));
}

void TestImageList::dropOfForeignRowsMovesNothing()
{
    MainWindowTester t(window);
    showActive();
    addFixtures(3);
    QListWidget *list = t.imageList();
    const QPoint top = list->visualItemRect(list->item(0)).topLeft() + QPoint(5, 2);
    std::unique_ptr<QMimeData> own(list->model()->mimeData({list->model()->index(2, 0)}));
    // The row data is text separated by spaces: first a token for the list it comes from, then row
    // numbers. Taking the token from real drag data lets the loop build entries that differ from
    // valid ones only in their rows.
    const QByteArray owner = own->data(ImageListWidget::rowsMimeType).split(' ').first();

    // Rows of another list or another Lumivane, and rows this list does not have.
    for (const QByteArray &data :
         {QByteArray("1:1 2"), owner + " 7", owner + " x", owner + " -1"}) {
        QMimeData mime;
        mime.setData(ImageListWidget::rowsMimeType, data);
        dropOnList(&mime, top);
        QCOMPARE(listedFiles(), (QStringList{"p0.png", "p1.png", "p2.png"}));
    }
    // The untouched data dropped on the same point does move the row, which shows that the drops
    // before it failed because of their content and not because of the position.
    dropOnList(own.get(), top);
    QCOMPARE(listedFiles(), (QStringList{"p2.png", "p0.png", "p1.png"}));
}

void TestImageList::filesDroppedOnTheListAreAdded()
{
    MainWindowTester t(window);
    showActive();
    addFixtures(1);
    auto *mime = new QMimeData;
    mime->setUrls(
        {QUrl::fromLocalFile(fixture("a_first.png")), QUrl::fromLocalFile(fixture("c_third.png"))});
    const QRect first = t.imageList()->visualItemRect(t.imageList()->item(0));

    // Dropped on the middle of the first entry, yet the files are expected at the end: the
    // position matters only for rows being moved within the list.
    dropOnList(mime, first.center());
    delete mime;

    QCOMPARE(listedFiles(), (QStringList{"p0.png", "a_first.png", "c_third.png"}));
    QVERIFY(t.stitchAct()->isEnabled());
}

void TestImageList::entriesDraggedOutOfTheListStay()
{
    MainWindowTester t(window);
    showActive();
    addFixtures(3);
    QListWidget *list = t.imageList();
    list->item(1)->setSelected(true);
    std::unique_ptr<QMimeData> mime(list->model()->mimeData({list->model()->index(1, 0)}));

    // The window refuses entries dragged onto it: they bring no files.
    QDragEnterEvent enter(QPoint(600, 400), Qt::MoveAction, mime.get(), Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QVERIFY(!enter.isAccepted());

    // A real drag from the list, ended wherever the platform ends it.
    const QPoint start = list->visualItemRect(list->item(1)).center();
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, start);
    // The second move reaches 40 pixels from the press, beyond the usual distance at which an item
    // view begins a drag.
    sendMouse(list->viewport(), QEvent::MouseMove, start + QPoint(0, 10), Qt::NoButton,
              Qt::LeftButton);
    sendMouse(list->viewport(), QEvent::MouseMove, start + QPoint(0, 40), Qt::NoButton,
              Qt::LeftButton);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, start + QPoint(0, 40));

    // A stock item view deletes the selected rows itself when its drag ends as a move. Here that
    // would lose photos, so all three entries must still be there, each with its image.
    QCOMPARE(listedFiles(), (QStringList{"p0.png", "p1.png", "p2.png"}));
    for (int row = 0; row < 3; ++row)
        QVERIFY(t.listImage(row));
}

void TestImageList::reorderThenStitchUsesTheNewOrder()
{
    MainWindowTester t(window);
    showActive();
    const QString set = QString(LUMIVANE_DATA_DIR) + "/real/hill/";
    for (const char *name : {"1.jpg", "2.jpg", "3.jpg"})
        QVERIFY(t.addImageFile(set + name));
    QListWidget *list = t.imageList();
    std::unique_ptr<QMimeData> mime(list->model()->mimeData({list->model()->index(2, 0)}));
    // A point just inside the top left corner of the first entry counts as before it, so 1, 2, 3
    // becomes 3, 1, 2.
    dropOnList(mime.get(), list->visualItemRect(list->item(0)).topLeft() + QPoint(5, 2));
    QCOMPARE(listedFiles(), (QStringList{"3.jpg", "1.jpg", "2.jpg"}));

    const StitchRunner::Outcome outcome = StitchRunner(window).run("spherical");
    QVERIFY(outcome.finished);
    QVERIFY2(outcome.messages.isEmpty(), qPrintable(outcome.messages.join('\n')));
    QVERIFY(outcome.result);

    // The same stitch of the photos in the new order gives this very panorama; in the
    // order they were added it gives another one, so the order was seen.
    const auto stitched = [&set](const QStringList &order) {
        QVector<ImageLoader::Loaded> photos =
            ImageLoader().load({set + order.at(0), set + order.at(1), set + order.at(2)});
        QVector<const QImage *> images;
        // The pointers lead into `photos`, which therefore has to stay alive and unchanged until
        // stitch() has returned.
        for (const ImageLoader::Loaded &photo : qAsConst(photos))
            images << &photo.image;
        return PhotoStitcher("spherical").stitch(images).panorama;
    };
    const QImage reordered = stitched({"3.jpg", "1.jpg", "2.jpg"});
    QVERIFY(!reordered.isNull());
    // Compares pixel by pixel, so it relies on the stitch giving the same result whenever the same
    // photos come in the same order.
    QCOMPARE(*outcome.result, reordered);
    QVERIFY(stitched({"1.jpg", "2.jpg", "3.jpg"}) != reordered);
}

void TestImageList::gridWhenTheDockIsWidened_data()
{
    QTest::addColumn<int>("dragged");
    QTest::addColumn<int>("target"); // the entry under the pointer
    QTest::addColumn<bool>("right"); // in its right half: after it
    QTest::addColumn<QStringList>("order");

    QTest::newRow("last before the second")
        << 4 << 1 << false << QStringList{"g0.png", "g4.png", "g1.png", "g2.png", "g3.png"};
    QTest::newRow("first after the second")
        << 0 << 1 << true << QStringList{"g1.png", "g0.png", "g2.png", "g3.png", "g4.png"};
    // In a grid of two columns, entry 2 starts the second line. Its left half means before it, so
    // g4 takes over that place and g2 moves one to the right.
    QTest::newRow("last to the start of the second line")
        << 4 << 2 << false << QStringList{"g0.png", "g1.png", "g4.png", "g2.png", "g3.png"};
    QTest::newRow("first after the last, on a line of its own")
        << 0 << 4 << true << QStringList{"g1.png", "g2.png", "g3.png", "g4.png", "g0.png"};
}

// Widened, the dock shows the photos in a grid, read line by line. A drop goes left
// or right of the entry under the pointer, and a photo left out of the panorama
// keeps its badge.
void TestImageList::gridWhenTheDockIsWidened()
{
    QFETCH(int, dragged);
    QFETCH(int, target);
    QFETCH(bool, right);
    QFETCH(QStringList, order);
    MainWindowTester t(window);
    window->resize(1400, 900);
    showActive();
    // Repeated because showActive() has set the window to 1000 x 800 in the meantime, too narrow a
    // start for widening the dock as planned.
    window->resize(1400, 900);
    for (int i = 0; i < 5; ++i) {
        const QString file = fixture(QString("g%1.png").arg(i));
        if (!QFile::exists(file))
            QVERIFY(quadrants(400, 300 + 10 * i).save(file));
        QVERIFY(t.addImageFile(file));
    }
    QListWidget *list = t.imageList();
    // At its first width the dock holds one column of the large thumbnails.
    QVERIFY(list->visualItemRect(list->item(1)).top() >
            list->visualItemRect(list->item(0)).bottom());

    window->resizeDocks({t.imagesDock()}, {620}, Qt::Horizontal);
    QApplication::processEvents();
    // The layout may settle only after several rounds of the event loop, so the width is polled.
    // The limit is a little below the 620 asked for, as the exact width is up to the layout.
    QTRY_VERIFY(t.imagesDock()->width() >= 600);
    // Asks the list anew on each call, because the rectangles change with the dock's width and
    // earlier ones would no longer be valid.
    const auto at = [list](int row) { return list->visualItemRect(list->item(row)); };
    // Two on a line: the second right of the first, the third below them.
    QCOMPARE(at(1).top(), at(0).top());
    QVERIFY(at(1).left() > at(0).right());
    QVERIFY(at(2).top() > at(0).bottom());
    QCOMPARE(at(2).left(), at(0).left());

    // The badge is drawn over a thumbnail in the grid as in the column: a dark veil.
    const QImage plain = list->viewport()->grab(at(3)).toImage();
    list->item(3)->setData(PhotoListDelegate::LeftOutRole, "left out");
    const QImage marked = list->viewport()->grab(at(3)).toImage();
    // The grabbed picture begins at the entry's own top left corner, so that corner is subtracted
    // from the viewport position. The extra quarter of the width moves the sample off the centre
    // to about three quarters across the entry.
    const QPoint middle = at(3).center() - at(3).topLeft() + QPoint(at(3).width() / 4, 0);
    QVERIFY(qGray(marked.pixel(middle)) < qGray(plain.pixel(middle)));
    // An empty value takes the mark away again, so the drop below works on an ordinary entry.
    list->item(3)->setData(PhotoListDelegate::LeftOutRole, QVariant());

    std::unique_ptr<QMimeData> mime(list->model()->mimeData({list->model()->index(dragged, 0)}));
    const QRect rect = at(target);
    // Across instead of down: in the grid the left or right half decides between before and after.
    // An entry 200 pixels wide is hit 50 or 150 pixels from its left edge.
    const QPoint pos(rect.left() + rect.width() * (right ? 3 : 1) / 4, rect.center().y());
    dropOnList(mime.get(), pos);
    QCOMPARE(listedFiles(), order);
}

QTEST_MAIN(TestImageList)
#include "tst_imagelist.moc"
