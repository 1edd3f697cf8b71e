// Start-up state of the main window: actions, menus, tool bars, dock, resources
// and the style sheet as the user first sees them.

#include "dialogs/helpdlg.h"
#include "mainwindow/mainwindow.h"
#include "mainwindowtester.h"
#include "shell/startup.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>

// Qt Test runs init() before and cleanup() after each data row, so every row starts from an
// untouched MainWindow and may show, change or drive it freely. The style sheet, the names and the
// translator are shared by the whole run. A function ending in _data fills the table for the
// function it is named after and runs before init(), when there is no window yet; rows therefore
// carry action names as strings, which action() resolves later.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void actions_data();
    void actions();
    void menus_data();
    void menus();
    void toolBars_data();
    void toolBars();
    void windowFrame();
    void dockOfImages();
    void resourceInventory_data();
    void resourceInventory();
    void textureIsProgressiveJpeg();
    void disabledActionsShowTheirOwnPicture_data();
    void disabledActionsShowTheirOwnPicture();
    void styleSheetIsInForce();
    void dragOfAnyDataIsAccepted();
    void everyKeyHasOneAction();
    void deleteBelongsToTheList();
    void helpShowsTheInstalledPage();
    void helpPageIsFound();

private:
    QAction *action(const QString &member) const;
    static QStringList entries(const QList<QAction *> &actions);

    // Qt keeps a pointer to an installed translator without owning it, so it has to be a member
    // that lives as long as the tests do.
    QTranslator translator;
    // Valid between init() and cleanup(), null otherwise. Closing it in a test would hand its
    // deletion to Qt, as it has WA_DeleteOnClose, while cleanup() still goes on to destroy it.
    MainWindow *window = nullptr;
};

void TestMainWindow::initTestCase()
{
    Startup::registerResources();
    // QSettings objects built without arguments and the application's own QStandardPaths folders
    // are derived from these two names, so they are set before the first window is made.
    QCoreApplication::setApplicationName("Lumivane");
    QCoreApplication::setOrganizationName("Quendrik");
    // Set on the application rather than on a window, so that every MainWindow made by init() is
    // styled by it; styleSheetIsInForce() measures the result.
    qApp->setStyleSheet(Startup::styleSheet());
    // Must succeed for whatever locale the machine running the tests has. When a check fails in
    // initTestCase(), Qt Test runs none of the test functions.
    QVERIFY(Startup::loadTranslation(translator, QLocale::system()));
    QCoreApplication::installTranslator(&translator);
}

void TestMainWindow::init()
{
    // Made on the heap because WA_DeleteOnClose lets Qt delete the window. It is not shown here:
    // tests that need layout or painting show it themselves and wait for it.
    window = new MainWindow;
}

void TestMainWindow::cleanup()
{
    // Qt Test gets here after a failed row too, so a failure does not leave its window behind for
    // the next row.
    MainWindowTester::destroy(window);
    window = nullptr;
}

// Finds an action of the current window by its member name. The map is rebuilt on each call
// because the actions belong to the window and change with it from row to row.
QAction *TestMainWindow::action(const QString &member) const
{
    MainWindowTester t(window);
    const QMap<QString, QAction *> byMember = {
        {"addImageAct", t.addImageAct()},   {"removeImageAct", t.removeImageAct()},
        {"clearListAct", t.clearListAct()}, {"saveAsAct", t.saveAsAct()},
        {"closeAct", t.closeAct()},         {"exitAct", t.exitAct()},
        {"copyAct", t.copyAct()},           {"stitchAct", t.stitchAct()},
        {"stitchAllAct", t.stitchAllAct()}, {"cropAct", t.cropAct()},
        {"zoomInAct", t.zoomInAct()},       {"normalSizeAct", t.normalSizeAct()},
        {"zoomOutAct", t.zoomOutAct()},     {"zoomToFitAct", t.zoomToFitAct()},
        {"aboutAct", t.aboutAct()},         {"helpAct", t.helpAct()},
    };
    // A name that is not in the map gives nullptr, which actions() checks for before it uses the
    // result.
    return byMember.value(member);
}

// Turns a menu or tool bar into a list that can be compared in one go, order and separators
// included: the View menu becomes "Zoom In", "Zoom Out", "Normal View", "|", "Zoom to Fit".
QStringList TestMainWindow::entries(const QList<QAction *> &actions)
{
    QStringList texts;
    for (QAction *a : actions)
        texts << (a->isSeparator() ? QString("|") : a->text());
    return texts;
}

// A fresh window holds no photos and no result, so of the actions in this table just Add Images,
// Exit, About and Help are expected to be enabled.
void TestMainWindow::actions_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("statusTip");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QList<QKeySequence>>("shortcuts");

    using KS = QKeySequence;
    // The platform's whole list of keys for a standard action, not just its first. The list
    // differs between desktops and can be empty, in which case the row expects an action without
    // shortcuts.
    const auto all = [](KS::StandardKey key) { return KS::keyBindings(key); };
    const QList<KS> none;
    QTest::newRow("add") << "addImageAct"
                         << "Add Images"
                         << "Add images" << true << all(KS::Open);
    QTest::newRow("remove") << "removeImageAct"
                            << "Remove Selected Image"
                            << "Remove selected file from the list" << false << all(KS::Delete);
    QTest::newRow("clear") << "clearListAct"
                           << "Clear List"
                           << "Remove all files from the list" << false << none;
    // Where the desktop binds no key to Save As, the key most of them use.
    const QList<KS> saveAs = all(KS::SaveAs).isEmpty()
                                 ? QList<KS>{KS(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}
                                 : all(KS::SaveAs);
    QTest::newRow("saveAs") << "saveAsAct"
                            << "Save As..."
                            << "Save the image under a new name" << false << saveAs;
    // Unlike the rows that use all(), this one expects a single key: a QKeySequence built from a
    // standard key takes just the platform's first binding, even where there are several.
    QTest::newRow("close") << "closeAct"
                           << "Close"
                           << "Close this image" << false << QList<KS>{KS(KS::Close)};
    QTest::newRow("exit") << "exitAct"
                          << "Exit"
                          << "Exit the application" << true << all(KS::Quit);
    QTest::newRow("copy") << "copyAct"
                          << "Copy to Clipboard"
                          << "Copy image to clipboard" << false << all(KS::Copy);
    // Return on the main keyboard and Enter on the number pad are different keys to Qt, so both
    // have to be bound for Stitch to answer to either.
    QTest::newRow("stitch") << "stitchAct"
                            << "Stitch"
                            << "Stitch" << false
                            << QList<KS>{KS(Qt::CTRL | Qt::Key_Return),
                                         KS(Qt::CTRL | Qt::Key_Enter)};
    QTest::newRow("crop") << "cropAct"
                          << "Crop"
                          << "Crop" << false << QList<KS>{KS(Qt::CTRL | Qt::SHIFT | Qt::Key_X)};
    QTest::newRow("zoomIn") << "zoomInAct"
                            << "Zoom In"
                            << "Zoom In" << false << all(KS::ZoomIn);
    QTest::newRow("normal") << "normalSizeAct"
                            << "Normal View"
                            << "Normal View" << false << none;
    QTest::newRow("zoomOut") << "zoomOutAct"
                             << "Zoom Out"
                             << "Zoom Out" << false << all(KS::ZoomOut);
    QTest::newRow("fit") << "zoomToFitAct"
                         << "Zoom to Fit"
                         << "Zoom to Fit" << false << none;
    QTest::newRow("about") << "aboutAct"
                           << "About"
                           << "Show the application's About box" << true << none;
    QTest::newRow("help") << "helpAct"
                          << "Help"
                          << "Show the application's Help" << true << all(KS::HelpContents);
}

void TestMainWindow::actions()
{
    QFETCH(QString, member);
    QFETCH(QString, text);
    QFETCH(QString, statusTip);
    QFETCH(bool, enabled);
    QFETCH(QList<QKeySequence>, shortcuts);
    QAction *a = action(member);
    QVERIFY(a);
    QCOMPARE(a->text(), text);
    QCOMPARE(a->statusTip(), statusTip);
    QCOMPARE(a->isEnabled(), enabled);
    // Compares lists, so the order of the keys counts too; the first is the one a menu shows
    // beside the entry.
    QCOMPARE(a->shortcuts(), shortcuts);
    // Being a child of the window, the action is deleted with it, and everyKeyHasOneAction() can
    // find it through findChildren().
    QCOMPARE(a->parent(), window);
}

void TestMainWindow::menus_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("file")
        << 0 << "File"
        << QStringList{
               "Add Folder...", "|",   "Open Project...", "Save Project...", "|", "Save As...", "|",
               "Close",         "Exit"};
    QTest::newRow("edit") << 1 << "Edit"
                          << QStringList{"Add Images",
                                         "Remove Selected Image",
                                         "Clear List",
                                         "|",
                                         "Group into Panoramas",
                                         "Merge Panoramas",
                                         "Split Panorama",
                                         "|",
                                         "Stitch",
                                         "Stitch All...",
                                         "Crop",
                                         "Adjust Panorama",
                                         "Undo Adjustment",
                                         "Redo Adjustment",
                                         "|",
                                         "Copy to Clipboard"};
    QTest::newRow("view") << 2 << "View"
                          << QStringList{"Zoom In", "Zoom Out", "Normal View", "|", "Zoom to Fit"};
    // The index is a place in the menu bar's list of actions, where the separator takes place 3,
    // so Help is at 4 although it is the fourth menu.
    QTest::newRow("help") << 4 << "Help" << QStringList{"About", "Help"};
}

void TestMainWindow::menus()
{
    QFETCH(int, index);
    QFETCH(QString, title);
    QFETCH(QStringList, expected);
    const QList<QAction *> bar = window->menuBar()->actions();
    // Checked before the at() calls, which must not be given an index past the end. A failed
    // QCOMPARE leaves the function, so the lines below can rely on it.
    QCOMPARE(bar.size(), 5);
    QVERIFY2(bar.at(3)->isSeparator(), "a separator stands between View and Help");
    QAction *menuAction = bar.at(index);
    // An action that opens no menu returns null here, and the last line of this test dereferences
    // the result.
    QVERIFY(menuAction->menu());
    QCOMPARE(menuAction->text(), title);
    QCOMPARE(entries(menuAction->menu()->actions()), expected);
}

void TestMainWindow::toolBars_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("file") << 0 << "File" << QStringList{"Save As..."};
    QTest::newRow("edit") << 1 << "Edit"
                          << QStringList{"Add Images", "Add Folder...",  "Remove Selected Image",
                                         "Clear List", "Stitch",         "Stitch All...",
                                         "Crop",       "Adjust Panorama"};
    // A separator would show up as "|", so this row also states that the bar has none, while the
    // View menu has one before Zoom to Fit.
    QTest::newRow("view") << 2 << "View"
                          << QStringList{"Zoom In", "Zoom Out", "Normal View", "Zoom to Fit"};
    QTest::newRow("help") << 3 << "Help" << QStringList{"About", "Help"};
}

void TestMainWindow::toolBars()
{
    QFETCH(int, index);
    QFETCH(QString, title);
    QFETCH(QStringList, expected);
    // Direct children only, so that a tool bar inside a dialog or another child widget is not
    // counted. They come in the order of the window's child list, which normally is the order of
    // construction, and the indexes in the table depend on that.
    const QList<QToolBar *> bars =
        window->findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly);
    // The adjust bar holds the adjust mode's controls and shows only in that mode.
    QCOMPARE(bars.size(), 5);
    QToolBar *bar = bars.at(index);
    QCOMPARE(bar->windowTitle(), title);
    QCOMPARE(bar->iconSize(), QSize(32, 32));
    QVERIFY(!bar->isMovable());
    QCOMPARE(window->toolBarArea(bar), Qt::TopToolBarArea);
    QCOMPARE(entries(bar->actions()), expected);
}

void TestMainWindow::windowFrame()
{
    MainWindowTester t(window);
    QCOMPARE(window->minimumSize(), QSize(800, 600));
    QCOMPARE(window->contextMenuPolicy(), Qt::NoContextMenu);
    QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(window->acceptDrops());
    QCOMPARE(window->statusBar()->currentMessage(), QString("Ready"));
    // QCOMPARE wants the same type on both sides, hence the cast to the type that centralWidget()
    // returns.
    QCOMPARE(window->centralWidget(), static_cast<QWidget *>(t.scrollArea()));
    // The dialogs start in the user's pictures, or at home where there is no such
    // folder (a dialog would offer a missing folder's name as a file).
    const QString pictures =
        QStandardPaths::standardLocations(QStandardPaths::PicturesLocation).value(0);
    // value(0) copes with a platform that reports no pictures folder at all; the home folder is
    // expected then as well.
    QCOMPARE(window->windowFilePath(), QFileInfo(pictures).isDir() ? pictures : QDir::homePath());
    QVERIFY(t.rectTracker()->isHidden());
    QVERIFY(t.resultImage() == nullptr);
    QVERIFY(t.cropRect().isNull());
    QVERIFY(t.progressDlg()->isHidden());
}

// The dock cannot be closed, moved or floated, but it can be widened, and the list
// then shows its thumbnails in a grid.
void TestMainWindow::dockOfImages()
{
    MainWindowTester t(window);
    window->show();
    // The dock gets its real width when the window is laid out for showing, so the sizes below
    // mean nothing before this.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QDockWidget *dock = t.imagesDock();
    QCOMPARE(dock->windowTitle(), QString("Images"));
    QCOMPARE(dock->width(), 300);
    QCOMPARE(dock->minimumWidth(), 300);
    // Tells a minimum width from a fixed one: with setFixedWidth(300) the two checks above would
    // pass, but the maximum would be 300 as well.
    QVERIFY(dock->maximumWidth() > 1000);
    QCOMPARE(dock->features(), QDockWidget::NoDockWidgetFeatures);
    QCOMPARE(window->dockWidgetArea(dock), Qt::LeftDockWidgetArea);
    QCOMPARE(dock->allowedAreas(), Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    // No title to drag or close it by: the top of the dock counts the photos.
    QVERIFY(dock->titleBarWidget());
    // Gives null if the title bar is some other kind of widget, so the next line checks the type
    // before the text is read.
    auto *count = qobject_cast<QLabel *>(dock->titleBarWidget());
    QVERIFY(count);
    QCOMPARE(count->text(), QString("0 photos"));
    QCOMPARE(dock->widget(), static_cast<QWidget *>(t.imageList()));
    QVERIFY(window->width() >= 800 && window->height() >= 600);
}

void TestMainWindow::resourceInventory_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    const QSize icon(32, 32);
    // These ten pictures come in pairs, one for the enabled and one for the disabled state:
    // "remove" makes a row for :/img/remove.png and one for :/img/remove-disabled.png. They are
    // the same ten that disabledActionsShowTheirOwnPicture() compares with the icons.
    for (const char *name : {"remove", "clear", "save", "run", "run-all", "crop", "zoom-in",
                             "zoom-out", "normal-view", "zoom-to-fit"}) {
        QTest::newRow(name) << QString(":/img/%1.png").arg(name) << icon;
        // The string behind qPrintable() lives until the end of this statement, which is long
        // enough because newRow() copies the row's name.
        QTest::newRow(qPrintable(QString(name) + "-disabled"))
            << QString(":/img/%1-disabled.png").arg(name) << icon;
    }
    QTest::newRow("add") << ":/img/add.png" << icon;
    QTest::newRow("add-folder") << ":/img/add-folder.png" << icon;
    QTest::newRow("information") << ":/img/information.png" << icon;
    QTest::newRow("help") << ":/img/help.png" << icon;
    QTest::newRow("app-icon") << ":/img/app-icon.png" << QSize(128, 128);
    QTest::newRow("texture") << ":/img/texture.jpg" << QSize(400, 400);
    QTest::newRow("menubar-item") << ":/img/menubar-item.png" << QSize(300, 10);
    QTest::newRow("button") << ":/img/button.png" << QSize(113, 31);
    QTest::newRow("button-hover") << ":/img/button-hover.png" << QSize(113, 31);
    QTest::newRow("slider-handle") << ":/img/slider-handle.png" << QSize(18, 18);
    QTest::newRow("arrow-down") << ":/img/arrow-down.png" << QSize(7, 7);
    QTest::newRow("arrow-up") << ":/img/arrow-up.png" << QSize(7, 7);
    QTest::newRow("checkbox-indicator") << ":/img/checkbox-indicator.png" << QSize(16, 16);
}

void TestMainWindow::resourceInventory()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    // The reader takes size and format from the header without decoding the picture. A path
    // missing from the resources fails at canRead(), with the path in the message.
    QImageReader reader(path);
    QVERIFY2(reader.canRead(), qPrintable(path));
    QCOMPARE(reader.size(), size);
    // The format is the one found in the data, so a PNG stored under a .jpg name would fail here.
    QCOMPARE(reader.format(), path.endsWith(".jpg") ? QByteArray("jpeg") : QByteArray("png"));
}

// Searching the whole file for the two bytes is sound because JPEG puts a zero after an FF that
// occurs in its compressed data, so the marker cannot arise there by chance.
void TestMainWindow::textureIsProgressiveJpeg()
{
    QFile file(":/img/texture.jpg");
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A progressive JPEG announces its frame with the SOF2 marker.
    QVERIFY(file.readAll().contains(QByteArray("\xFF\xC2", 2)));
}

// The picture is not always named after the action: Save As uses "save", and the two stitch
// actions use "run" and "run-all".
void TestMainWindow::disabledActionsShowTheirOwnPicture_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("picture");
    QTest::newRow("remove") << "removeImageAct"
                            << "remove";
    QTest::newRow("clear") << "clearListAct"
                           << "clear";
    QTest::newRow("save") << "saveAsAct"
                          << "save";
    QTest::newRow("stitch") << "stitchAct"
                            << "run";
    QTest::newRow("stitch all") << "stitchAllAct"
                                << "run-all";
    QTest::newRow("crop") << "cropAct"
                          << "crop";
    QTest::newRow("zoomIn") << "zoomInAct"
                            << "zoom-in";
    QTest::newRow("zoomOut") << "zoomOutAct"
                             << "zoom-out";
    QTest::newRow("normal") << "normalSizeAct"
                            << "normal-view";
    QTest::newRow("fit") << "zoomToFitAct"
                         << "zoom-to-fit";
}

// Where an icon has no picture for the disabled state, Qt makes one by greying the normal picture.
// Comparing with the drawn file, pixel by pixel, tells the two apart.
void TestMainWindow::disabledActionsShowTheirOwnPicture()
{
    QFETCH(QString, member);
    QFETCH(QString, picture);
    QAction *a = action(member);
    QVERIFY(!a->isEnabled());
    // Asks for the size the files have, 32 by 32 according to resourceInventory_data(), because
    // scaling would change pixels and break an exact comparison.
    const QImage shown = a->icon().pixmap(32, 32, QIcon::Disabled).toImage();
    const QImage normal = a->icon().pixmap(32, 32, QIcon::Normal).toImage();
    const QImage drawn = QImage(QString(":/img/%1-disabled.png").arg(picture));
    // Images in different formats never compare equal, so both are brought to one. The
    // premultiplied format also turns fully transparent pixels into the same value, whatever
    // colour was stored under them.
    QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied),
             drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    QCOMPARE(normal.convertToFormat(QImage::Format_ARGB32_Premultiplied),
             QImage(QString(":/img/%1.png").arg(picture))
                 .convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // Without this the test would also pass if the two files held the same picture.
    QVERIFY(shown != normal);
}

void TestMainWindow::styleSheetIsInForce()
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QColor base("#2B2B2B");
    const QImage status = window->statusBar()->grab().toImage();
    // The middle of the bar is clear of the message, which stands at the left, so this pixel is
    // plain background.
    QCOMPARE(QColor(status.pixel(status.width() / 2, status.height() / 2)), base);
    const QImage menuBar = window->menuBar()->grab().toImage();
    // Five pixels from the right end and three from the top, away from the menu titles, so that no
    // text falls on the sampled pixel.
    QCOMPARE(QColor(menuBar.pixel(menuBar.width() - 5, 3)), base);
    // The menu bar's bottom line is drawn in its own darker colour.
    QCOMPARE(QColor(menuBar.pixel(menuBar.width() - 5, menuBar.height() - 1)), QColor("#202020"));
    const QColor text = window->menuBar()->palette().color(QPalette::WindowText);
    QCOMPARE(text, QColor("#D3D3D3"));
}

void TestMainWindow::dragOfAnyDataIsAccepted()
{
    QMimeData plainText;
    plainText.setText("not a file");
    // The event keeps just a pointer to the data, so plainText has to outlive it. sendEvent()
    // delivers it directly and returns when it has been handled, with no real drag needed.
    QDragEnterEvent event(QPoint(10, 10), Qt::CopyAction, &plainText, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(window, &event);
    // A drag event starts out ignored, so it is accepted here only if the window did so.
    QVERIFY(event.isAccepted());
    QCOMPARE(event.dropAction(), Qt::CopyAction);
}

// New shortcuts must not take a key another action already has.
void TestMainWindow::everyKeyHasOneAction()
{
    QHash<QKeySequence, QString> owner;
    // Searches all levels below the window, and compares keys without regard to their context:
    // Delete counts as taken although it works in the list alone.
    for (QAction *a : window->findChildren<QAction *>()) {
        for (const QKeySequence &key : a->shortcuts()) {
            // Has to come before insert(), which would replace the earlier owner without a word.
            // If two actions had Ctrl+O, the second one met would fail, and the message would name
            // both.
            QVERIFY2(!owner.contains(key), qPrintable(key.toString() + " is taken by " +
                                                      owner.value(key) + " and " + a->text()));
            owner.insert(key, a->text());
        }
    }
    // Makes sure the loop above saw real shortcuts; with no actions found it would pass without
    // checking anything.
    for (const char *key : {"Ctrl+O", "Ctrl+Return", "Ctrl+Shift+X", "Del", "Ctrl+C"})
        QVERIFY2(owner.contains(QKeySequence(key)), key);
    // Save As has a key on every desktop.
    QVERIFY(!MainWindowTester(window).saveAsAct()->shortcuts().isEmpty());
}

void TestMainWindow::deleteBelongsToTheList()
{
    MainWindowTester t(window);
    // With this context Delete removes photos only while the focus is in the list or a child of
    // it. Qt looks at the widgets the action was added to, so the next check is needed as well:
    // without the list among them the key would do nothing there.
    QCOMPARE(t.removeImageAct()->shortcutContext(), Qt::WidgetWithChildrenShortcut);
    QVERIFY(t.imageList()->actions().contains(t.removeImageAct()));
    // Every other shortcut works wherever the focus is in the window.
    for (QAction *a : {t.addImageAct(), t.stitchAct(), t.cropAct()})
        QCOMPARE(a->shortcutContext(), Qt::WindowShortcut);
}

// F1 opens the help page that comes with the program, in a window of the program's
// own: no web address, no browser, no network.
void TestMainWindow::helpShowsTheInstalledPage()
{
    MainWindowTester t(window);
    QStringList boxes;
    // Declared after boxes, so it is destroyed first and its handler cannot run on a list that is
    // gone.
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&boxes] {
        // A message box opened with exec() would hold up trigger() until someone closed it. Its
        // own event loop still runs this timer, which notes the text and closes the box, so the
        // test fails at the isEmpty() check instead of hanging.
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            boxes << box->text();
            box->reject();
        }
    });
    poll.start(5);
    // F1 is required only where the platform binds some key to HelpContents; elsewhere the check
    // passes.
    QVERIFY(t.helpAct()->shortcuts().contains(QKeySequence(Qt::Key_F1)) ||
            QKeySequence::keyBindings(QKeySequence::HelpContents).isEmpty());

    t.helpAct()->trigger();

    QVERIFY(boxes.isEmpty());
    auto *help = window->findChild<HelpDlg *>();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->parentWidget(), window);
    const QUrl page = help->browser()->source();
    QVERIFY2(page.isLocalFile(), qPrintable(page.toString()));
    QCOMPARE(QFileInfo(page.toLocalFile()).fileName(), QString("index.html"));
    QCOMPARE(help->windowTitle(), QString("Lumivane Help"));
    // A URL alone does not prove that the page was loaded; text from it does.
    QVERIFY(help->browser()->toPlainText().contains("Save As"));
    // Asked again, the same window comes back.
    help->close();
    t.helpAct()->trigger();
    // One window after two requests means the first was hidden by close() and shown again. The
    // help pointer is used across close(), so the dialog must not delete itself when closed.
    QCOMPARE(window->findChildren<HelpDlg *>().size(), 1);
    QVERIFY(help->isVisible());
}

// The page is found where the package puts it, beside the program, and in the
// source tree for a program run from its build folder; a language with a page of
// its own gets it.
void TestMainWindow::helpPageIsFound()
{
    QCOMPARE(HelpDlg::folders().size(), 3);
    QVERIFY(HelpDlg::folders().at(0).endsWith("share/lumivane/help"));
    QVERIFY(HelpDlg::folders().at(1).endsWith("share/lumivane/help"));
    const QString source = QStringLiteral(LUMIVANE_SOURCE_DIR "/docs/help/index.html");
    // canonicalFilePath() returns an empty string for a missing file, so without this check a
    // missing page could match an equally empty answer from pageFile().
    QVERIFY(QFileInfo::exists(source));
    // The canonical form resolves links and ".." parts, so that two spellings of the same path
    // compare equal.
    QCOMPARE(HelpDlg::pageFile(QLocale("en_US")), QFileInfo(source).canonicalFilePath());
    // No translated page yet: every language reads the English one.
    QCOMPARE(HelpDlg::pageFile(QLocale("de_DE")), QFileInfo(source).canonicalFilePath());
}

// Creates a full QApplication, which widgets need; QTEST_GUILESS_MAIN would provide just a
// QCoreApplication.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
