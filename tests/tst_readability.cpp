// Every dialog is readable under the program's style sheet, in every language: the
// text of lists, trees, headers and labels stands out from what lies behind it,
// also in the dialogs the toolkit builds itself, and no text is cut.

#include "dialogs/aboutdlg.h"
#include "dialogs/qualitydlg.h"
#include "dialogs/stitcherdlg.h"
#include "shell/startup.h"
#include "view/adjustpanel.h"
#include "view/imageviewer.h"
#include "view/previewview.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSlider>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTranslator>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// WCAG 2: normal text needs a contrast ratio of at least 4.5 to 1.
constexpr double minimumContrast = 4.5;

// Turns an 8-bit sRGB channel into linear light from 0 to 1. Values up to 10 (10 / 255 = 0.0392)
// take the straight segment, 11 and above the power curve.
double linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so black gives 0 and white gives 1; alpha plays no part.
double luminance(QRgb colour)
{
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) +
           0.0722 * linear(qBlue(colour));
}

// The order of the arguments doesn't matter. The result runs from 1 for equal luminances to 21 for
// black on white (1.05 / 0.05), and the added 0.05 keeps the divisor above zero.
double contrastRatio(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The contrast of the text drawn in one part of a picture. The background is the
// part's median luminance (dialogs lie on a texture), the text its pixel farthest
// from that; anti-aliased glyphs always have some fully covered pixels.
double textContrast(const QImage &picture, const QRect &part)
{
    // QImage::copy fills what lies outside the picture with blank pixels, and those would be
    // measured as ground or text, so the part should lie within the picture.
    const QImage image = picture.copy(part).convertToFormat(QImage::Format_RGB32);
    std::vector<double> levels;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            levels.push_back(luminance(image.pixel(x, y)));
    }
    // Zero is below any real ratio, so an empty part fails the callers' check instead of passing
    // it.
    if (levels.empty())
        return 0;
    auto middle = levels.begin() + levels.size() / 2;
    // Puts the median at middle and leaves the rest in no useful order, which is enough because
    // the loop below needs only the values. The median stands for the background as long as the
    // text covers less than half of the part.
    std::nth_element(levels.begin(), middle, levels.end());
    const double background = *middle;
    double best = 1;
    // Measured in both directions, so light text on dark ground counts the same as dark on light.
    // A frame or icon inside the part would count too, which is why callers keep such things out.
    for (double level : levels)
        best = std::max(best, contrastRatio(level, background));
    return best;
}

// Icons would count as text; the file dialog's views show none with this.
class NoIcons : public QFileIconProvider
{
public:
    // Both overloads must be covered: this one is asked for general kinds such as a folder or a
    // drive, the other for a particular file.
    QIcon icon(IconType) const override { return QIcon(); }
    QIcon icon(const QFileInfo &) const override { return QIcon(); }
};

// A catalogue chosen and installed as the program's main does it.
class InstalledCatalogue
{
public:
    // The translator stays installed for the lifetime of this object. Dialogs whose texts are set
    // as they are built must therefore be created after it.
    explicit InstalledCatalogue(const QString &localeName)
    {
        Startup::loadTranslation(translator, QLocale(localeName));
        QCoreApplication::installTranslator(&translator);
    }
    // Takes the language out again, so that the next data row doesn't start with this one's texts.
    ~InstalledCatalogue() { QCoreApplication::removeTranslator(&translator); }

private:
    QTranslator translator;
};

// Where an item view draws the text of an entry, as its delegate lays it out: inside
// the margins and frame the style sheet gives the entry.
QRect textRect(const QAbstractItemView *view, const QModelIndex &index)
{
    // The option is filled by hand with what the style needs to lay out an entry. The result is in
    // viewport coordinates, because visualRect is.
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.widget = view;
    option.rect = view->visualRect(index);
    option.font = view->font();
    option.text = index.data().toString();
    // Without this flag the style takes the entry to have no text and leaves it no room.
    option.features = QStyleOptionViewItem::HasDisplay;
    return view->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, view);
}

// The room for the text itself: the delegate keeps a margin on each side of it.
int textRoom(const QAbstractItemView *view, const QModelIndex &index)
{
    // The same sum Qt's common style uses for its text margin. With a focus margin of 2 it gives
    // 3, so a text rectangle 100 pixels wide has room for 94.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return textRect(view, index).width() - 2 * margin;
}

// The width a window manager needs for a title: the text in about the bold of the
// interface font, beside an icon and up to three buttons of a title bar's height.
int titleNeeds(const QWidget *window)
{
    QFont bold = window->font();
    bold.setBold(true);
    // Four title bar heights stand for the icon and three buttons: 96 pixels for a bar 24 high.
    const int furniture =
        4 * window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    return QFontMetrics(bold).horizontalAdvance(window->windowTitle()) + furniture;
}

} // namespace

// The tests share a style sheet set once for the whole application and a folder with known
// entries; each test builds its own dialogs.
class TestReadability : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void fileDialogViews_data();
    void fileDialogViews();
    void fileNameCompletion();
    void messageBoxes();
    void ownDialogs();
    void adjustBar();

    void noTextIsCut_data();
    void noTextIsCut();

private:
    void checkRows(QAbstractItemView *view, const QString &what);
    void checkLabels(QWidget *dialog, const QString &what);
    QFileDialog *openFileDialog(QFileDialog::ViewMode mode);

    QTemporaryDir folder;
    // The file dialogs don't take ownership of the provider, so it is a member and outlives each
    // test function.
    NoIcons noIcons;
};

void TestReadability::initTestCase()
{
    Startup::registerResources();
    qApp->setStyleSheet(Startup::styleSheet());
    // With no sheet the tests would judge the toolkit's default colours and could pass without
    // saying anything about the program's.
    QVERIFY(!qApp->styleSheet().isEmpty());
    QVERIFY(folder.isValid());
    // Empty files will do, since only their names are shown. All three match the file dialog's
    // filter and, with the folder below, make the four rows that the tests wait for.
    for (const char *name : {"alpine lake.jpg", "beach.png", "city at night.tif"}) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(folder.path()).mkdir("more photos"));
}

// Each entry, column by column, plain and selected.
void TestReadability::checkRows(QAbstractItemView *view, const QString &what)
{
    // A failed check returns from this helper only: QtTest records the failure, but the calling
    // test runs on.
    QAbstractItemModel *model = view->model();
    const QModelIndex root = view->rootIndex();
    const int rows = model->rowCount(root);
    QVERIFY2(rows > 0, qPrintable(what + " is empty"));
    // The first pass, at -1, has nothing selected; each later pass selects one row. All rows are
    // measured in every pass, so four rows mean five pictures.
    for (int selected = -1; selected < rows; ++selected) {
        // Select adds to the selection, so rows of earlier passes would stay highlighted without
        // this.
        view->selectionModel()->clearSelection();
        if (selected >= 0) {
            view->selectionModel()->select(model->index(selected, 0, root),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        // The whole view: a pop-up's viewport alone draws nothing.
        const QImage shown = view->grab().toImage();
        // The picture covers the whole view including its frame, whereas textRect counts from the
        // viewport. Moving a cell by the viewport's top left matches the two, and the intersection
        // cuts off what is scrolled out of sight.
        const QRect viewport = view->viewport()->geometry();
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < model->columnCount(root); ++column) {
                const QModelIndex index = model->index(row, column, root);
                const QRect cell = textRect(view, index).translated(viewport.topLeft()) & viewport;
                // Cells that are out of sight, almost fully clipped or without text have no glyphs
                // to measure and would fail wrongly.
                if (cell.width() < 8 || index.data().toString().isEmpty())
                    continue;
                const double contrast = textContrast(shown, cell);
                QVERIFY2(contrast >= minimumContrast,
                         qPrintable(QString("%1, \"%2\"%3: contrast %4")
                                        .arg(what, index.data().toString(),
                                             row == selected ? " selected" : "")
                                        .arg(contrast, 0, 'f', 2)));
            }
        }
    }
}

// Measures each visible label that has text, as it appears on the dialog.
void TestReadability::checkLabels(QWidget *dialog, const QString &what)
{
    int seen = 0;
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        // A label's geometry counts from its parent, which may be nested in the dialog. A label at
        // (5, 5) in a parent at (10, 20) is grabbed at (15, 25). Grabbing from the dialog, not the
        // label, keeps whatever is painted behind the text in the picture.
        const QImage shown =
            dialog
                ->grab(label->geometry().translated(label->parentWidget()->mapTo(dialog, QPoint())))
                .toImage();
        const double contrast = textContrast(shown, shown.rect());
        QVERIFY2(contrast >= minimumContrast, qPrintable(QString("%1, \"%2\": contrast %3")
                                                             .arg(what, label->text())
                                                             .arg(contrast, 0, 'f', 2)));
        ++seen;
    }
    // Guards against passing because no label was found or visible.
    QVERIFY2(seen > 0, qPrintable(what + " shows no text"));
}

// The toolkit's own dialog, as users without a desktop portal get it.
QFileDialog *TestReadability::openFileDialog(QFileDialog::ViewMode mode)
{
    // Returns the dialog shown but perhaps not yet exposed or filled; callers wait for what they
    // need.
    auto *dialog = new QFileDialog(nullptr, "Open Image", folder.path(),
                                   "*.jpg *.jpeg *.bmp *.png *.tif *.tiff");
    // The dialog has no parent and deletes itself when closed, so callers must close it and not
    // use the pointer afterwards.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The tests look up child widgets by object name, and those exist only in Qt's own dialog.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setIconProvider(&noIcons);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setViewMode(mode);
    dialog->resize(900, 550);
    dialog->show();
    return dialog;
}

void TestReadability::fileDialogViews_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("list") << int(QFileDialog::List);
    QTest::newRow("detail") << int(QFileDialog::Detail);
}

void TestReadability::fileDialogViews()
{
    QFETCH(int, mode);
    QFileDialog *dialog = openFileDialog(QFileDialog::ViewMode(mode));
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    auto *files =
        dialog->findChild<QAbstractItemView *>(mode == QFileDialog::List ? "listView" : "treeView");
    QVERIFY(files);
    // The file model reads the folder in the background, so the rows arrive some time after the
    // dialog shows: three files and one folder.
    QTRY_COMPARE(files->model()->rowCount(files->rootIndex()), 4);
    files->setFocus();

    checkRows(files, "the files");
    checkRows(dialog->findChild<QAbstractItemView *>("sidebar"), "the places");
    if (mode == QFileDialog::Detail) {
        // Only the detail view shows column headers. Section positions count from the header's
        // viewport, so that is what gets grabbed.
        QHeaderView *header = dialog->findChild<QTreeView *>("treeView")->header();
        const QImage shown = header->viewport()->grab().toImage();
        for (int section = 0; section < header->count(); ++section) {
            const QRect cell(header->sectionViewportPosition(section), 0,
                             header->sectionSize(section), header->height());
            const double contrast = textContrast(shown, cell & shown.rect());
            QVERIFY2(contrast >= minimumContrast,
                     qPrintable(QString("header section %1: contrast %2")
                                    .arg(section)
                                    .arg(contrast, 0, 'f', 2)));
        }
    }
    checkLabels(dialog, "the file dialog");
    dialog->close();
}

void TestReadability::fileNameCompletion()
{
    QFileDialog *dialog = openFileDialog(QFileDialog::Detail);
    // The name field can hold the keyboard focus only in an active window, and the completer pops
    // up for the field that has it.
    QApplication::setActiveWindow(dialog);
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    auto *name = dialog->findChild<QLineEdit *>("fileNameEdit");
    QVERIFY(name && name->completer());
    // The completer draws on the dialog's file model, so typing before the folder is read could
    // find no match.
    QTRY_VERIFY(dialog->findChild<QAbstractItemView *>("treeView")
                    ->model()
                    ->rowCount(dialog->findChild<QAbstractItemView *>("treeView")->rootIndex()) ==
                4);
    name->setFocus();
    // Matches "alpine lake.jpg", so the pop-up has a row to check.
    QTest::keyClicks(name, "a");
    QAbstractItemView *popup = name->completer()->popup();
    QTRY_VERIFY(popup->isVisible());
    checkRows(popup, "the completion");
    dialog->close();
}

void TestReadability::messageBoxes()
{
    QMessageBox box(QMessageBox::Warning, QString(), "Cannot read file /tmp/beach.png.",
                    QMessageBox::Ok);
    box.setDetailedText("The file ends before its picture data.\nNothing was read.");
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    checkLabels(&box, "the warning");

    // Details appear in a text area under the message.
    for (QAbstractButton *button : box.buttons()) {
        // Setting a detailed text adds a button that unfolds it. Here it is the only one with the
        // action role, as Ok has the accept role, so it is found without relying on its caption.
        if (box.buttonRole(button) == QMessageBox::ActionRole)
            button->click();
    }
    auto *details = box.findChild<QTextEdit *>();
    QVERIFY(details);
    QTRY_VERIFY(details->isVisible());
    const QImage shown = details->viewport()->grab().toImage();
    const QRect firstLine(0, 0, shown.width(), details->fontMetrics().height() + 8);
    QVERIFY2(textContrast(shown, firstLine) >= minimumContrast,
             qPrintable(QString("details: contrast %1").arg(textContrast(shown, firstLine))));
}

void TestReadability::ownDialogs()
{
    // Never shown itself. It is declared before the dialogs so that they are destroyed first;
    // otherwise it would try to delete children that live on the stack.
    QWidget parent;
    QualityDlg quality(&parent);
    quality.show();
    QVERIFY(QTest::qWaitForWindowExposed(&quality));
    checkLabels(&quality, "the quality dialog");

    AboutDlg about(&parent);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    checkLabels(&about, "the About box");

    // A range from 0 to 0 turns the bar into a busy indicator.
    QProgressDialog busy("Stitching...", QString(), 0, 0, &parent);
    busy.show();
    QVERIFY(QTest::qWaitForWindowExposed(&busy));
    checkLabels(&busy, "the busy dialog");

    StitcherDlg stitcher(&parent);
    stitcher.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stitcher));
    checkLabels(&stitcher, "the properties dialog");
    // Found by type alone, so this relies on the surface list being the combo box that the search
    // meets first.
    auto *surfaces = stitcher.findChild<QComboBox *>();
    surfaces->showPopup();
    QTRY_VERIFY(surfaces->view()->isVisible());
    checkRows(surfaces->view(), "the surfaces");
    surfaces->hidePopup();
}

// The adjust bar's angle boxes read as the other fields do, not greyed out, and
// the preview lies on the viewer's background.
void TestReadability::adjustBar()
{
    AdjustPanel panel;
    PanoramaProjection projection;
    // Values other than zero, one of them negative, give the boxes a sign and several digits to
    // draw.
    projection.yaw = -123.4;
    projection.pitch = 12.5;
    projection.roll = 7.0;
    panel.setProjection(projection);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    const QImage shown = panel.grab().toImage();
    const QRect combo = panel.surfaceCombo->geometry();
    // Three pixels in from the left edge at mid height: past the frame and before the text, so
    // this is the plain ground of the field.
    const QColor field = shown.pixelColor(combo.left() + 3, combo.center().y());
    for (QDoubleSpinBox *spin : {panel.yawSpin, panel.pitchSpin, panel.rollSpin}) {
        QVERIFY(spin->isEnabled());
        // Geometry counts from the parent, which fits the panel's picture as long as the boxes are
        // its direct children. Two pixels come off each side because the frame would otherwise be
        // measured as text.
        const QRect box = spin->geometry().adjusted(2, 2, -2, -2);
        const double contrast = textContrast(shown, box);
        QVERIFY2(
            contrast >= minimumContrast,
            qPrintable(QString("\"%1\": contrast %2").arg(spin->text()).arg(contrast, 0, 'f', 2)));
        // The box's own ground, left of its text, is the combo box's.
        const QColor ground = shown.pixelColor(box.left() + 2, box.center().y());
        QCOMPARE(ground, field);
    }

    ImageViewer viewer(nullptr);
    PreviewView preview;
    // The casts give the braced list a single element type. Equal sizes are needed as well, since
    // the pictures are compared whole.
    for (QWidget *view : {static_cast<QWidget *>(&viewer), static_cast<QWidget *>(&preview)}) {
        view->resize(300, 200);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
    }
    QCOMPARE(preview.grab().toImage().convertToFormat(QImage::Format_RGB32),
             viewer.grab().toImage().convertToFormat(QImage::Format_RGB32));
}

void TestReadability::noTextIsCut_data()
{
    QTest::addColumn<QString>("locale");
    for (const char *locale : {"en_US", "de_DE", "ru_RU", "nl_NL", "ja_JP"})
        QTest::newRow(locale) << locale;
}

void TestReadability::noTextIsCut()
{
    QFETCH(QString, locale);
    // Declared before the dialogs, so they are built with the translated texts and destroyed
    // before the language is removed.
    InstalledCatalogue catalogue(locale);
    QWidget parent;
    StitcherDlg stitcher(&parent);
    QualityDlg quality(&parent);
    stitcher.show();
    quality.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stitcher));
    QVERIFY(QTest::qWaitForWindowExposed(&quality));

    for (QDialog *dialog : {static_cast<QDialog *>(&stitcher), static_cast<QDialog *>(&quality)}) {
        QVERIFY2(titleNeeds(dialog) <= dialog->width(),
                 qPrintable(QString("title \"%1\" needs %2 of %3 pixels")
                                .arg(dialog->windowTitle())
                                .arg(titleNeeds(dialog))
                                .arg(dialog->width())));
        for (QLabel *label : dialog->findChildren<QLabel *>()) {
            // Measures the text as a single line, so a label that wraps would be reported as cut.
            const int needs = label->fontMetrics().horizontalAdvance(label->text());
            QVERIFY2(needs <= label->contentsRect().width(), qPrintable(label->text() + " is cut"));
        }
    }
    // The quality's label grows with its number.
    quality.slider->setValue(100);
    // Lets the layout give the label its new width before it is measured.
    QApplication::processEvents();
    for (QLabel *label : quality.findChildren<QLabel *>())
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <=
                     label->contentsRect().width(),
                 qPrintable(label->text() + " is cut"));

    auto *surfaces = stitcher.findChild<QComboBox *>();
    for (int row = 0; row < surfaces->count(); ++row) {
        // In the closed box, when chosen.
        QStyleOptionComboBox option;
        option.initFrom(surfaces);
        option.currentText = surfaces->itemText(row);
        option.subControls = QStyle::SC_All;
        // The part of the closed box left for text, without the frame and the arrow.
        const QRect field = surfaces->style()->subControlRect(
            QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, surfaces);
        const int needs = surfaces->fontMetrics().horizontalAdvance(surfaces->itemText(row));
        // One pixel is kept free at each side, so a field of 120 has room for 118.
        QVERIFY2(needs <= field.width() - 2,
                 qPrintable(QString("%1 needs %2 of %3 pixels in the box")
                                .arg(surfaces->itemText(row))
                                .arg(needs)
                                .arg(field.width() - 2)));
    }
    // The list must be open, because its entries have their real width only once it is laid out.
    surfaces->showPopup();
    QAbstractItemView *list = surfaces->view();
    QTRY_VERIFY(list->isVisible());
    for (int row = 0; row < surfaces->count(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        const int needs = list->fontMetrics().horizontalAdvance(index.data().toString());
        QVERIFY2(needs <= textRoom(list, index),
                 qPrintable(QString("%1 needs %2 of %3 pixels in the list")
                                .arg(index.data().toString())
                                .arg(needs)
                                .arg(textRoom(list, index))));
    }
    surfaces->hidePopup();
}

// Starts a full QApplication, which the widgets and the style sheet need.
QTEST_MAIN(TestReadability)
#include "tst_readability.moc"
