// Interface languages: which catalogue the start-up rule picks for a locale, what
// the user then reads, and whether every text the code passes through tr() has a
// translation in every catalogue.

#include "dialogs/qualitydlg.h"
#include "dialogs/stitcherdlg.h"
#include "mainwindow/mainwindow.h"
#include "mainwindowtester.h"
#include "shell/startup.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <QTranslator>
#include <QXmlStreamReader>

#include <functional>
#include <memory>

namespace {

// Checks the interface languages end to end, from the catalogue picked for a locale to the words
// shown in windows, dialogs and key names. Before the tests run, lupdate scans the program's code
// and the texts it finds are kept in a list that the completeness and glyph tests share. Most
// other tests are table-driven: a data function names a locale and the expected wording, and the
// test installs that locale's catalogues through a scoped object, then builds the widgets. That
// order matters, because the texts are read straight after construction.
struct SourceText
{
    QString context;
    QString source;
    QString folder; // the top-level source folder the text is in
};

// The texts the Dutch catalogue deliberately leaves to English.
const QSet<QString> dutchGaps = {"Close", "Close this image", "Copy to Clipboard",
                                 "Copy image to clipboard"};

// The catalogues chosen and installed exactly as the program's main does it: the
// toolkit's own first, then the program's, which is asked first.
class InstalledCatalogue
{
public:
    // A test that needs the outcome of the two loads reads it from the flags; the constructor
    // itself reports nothing when a catalogue is not found.
    explicit InstalledCatalogue(const QString &localeName)
    {
        toolkitFound = Startup::loadToolkitTranslation(toolkit, QLocale(localeName));
        QCoreApplication::installTranslator(&toolkit);
        found = Startup::loadTranslation(translator, QLocale(localeName));
        QCoreApplication::installTranslator(&translator);
    }
    // Each data row builds its own object, so removing both translators here keeps one locale's
    // words out of the next row.
    ~InstalledCatalogue()
    {
        QCoreApplication::removeTranslator(&translator);
        QCoreApplication::removeTranslator(&toolkit);
    }

    // The application keeps just a pointer to an installed translator, so both have to live as
    // long as they are installed; as members they do.
    QTranslator toolkit;
    QTranslator translator;
    bool found = false;
    bool toolkitFound = false;
};

// Messages appear through a modal box; read its text and dismiss it so no test waits.
QString textOfNextMessageBox(const std::function<void()> &trigger)
{
    // Stays empty when no message box appears while the trigger runs, which a caller sees as a
    // failed comparison. If several appear, the text of the last one is returned.
    QString text;
    QTimer poll;
    // A modal box blocks the trigger in its own event loop, and this timer still fires inside that
    // loop. Capturing by reference is sound because the timer is a local and stops when this
    // function returns.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            text = box->text();
            // Closing the box ends its event loop and lets the trigger return; reading the text
            // has to come first.
            box->reject();
        }
    });
    // Polling must begin before the trigger runs, since the trigger does not come back until its
    // box is closed.
    poll.start(10);
    trigger();
    return text;
}

} // namespace

// Qt Test runs initTestCase once before the tests, and runs each test once per row of the function
// with the same name plus _data.
class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void startupChoosesCatalogue_data();
    void startupChoosesCatalogue();
    void pluralForms_data();
    void pluralForms();
    void sampleTexts_data();
    void sampleTexts();
    void mainWindowActions_data();
    void mainWindowActions();
    void fileNameFilledIn_data();
    void fileNameFilledIn();
    void cancelTranslatedOkNot_data();
    void cancelTranslatedOkNot();
    void toolkitDialogsAndKeys_data();
    void toolkitDialogsAndKeys();

    void everyCodeTextIsTranslated_data();
    void everyCodeTextIsTranslated();
    void japaneseRendersWithoutMissingGlyphs();

private:
    static QStringList programFolders();
    static QList<SourceText> scanCode();
    static QList<SourceText> readTs(const QString &fileName);

    // Filled once by initTestCase and only read afterwards. A failed scan leaves it empty, and
    // initTestCase then fails, so the tests that loop over it never run on nothing.
    QList<SourceText> codeTexts;
};

// Scans the code once for all tests and checks the scan itself. The contexts must match the list
// exactly, so a new class with translated texts fails here until it is added, as does a class that
// loses its last one. When this function fails, Qt Test runs none of the tests.
void TestTranslations::initTestCase()
{
    // The catalogue paths the tests expect are resource paths, so this comes ahead of any
    // catalogue load.
    Startup::registerResources();
    codeTexts = scanCode();
    QSet<QString> contexts;
    QSet<QString> textFolders;
    for (const SourceText &text : qAsConst(codeTexts)) {
        contexts.insert(text.context);
        textFolders.insert(text.folder);
    }
    // A scan that silently finds nothing would make the completeness check pass vacuously.
    QCOMPARE(contexts,
             (QSet<QString>{"MainWindow", "PhotoListDelegate", "QualityDlg", "StitcherDlg",
                            "CommandLine", "BatchStitcher", "BatchDetector", "StitchClock",
                            "AdjustPanel", "OutputGuard", "ProjectFile", "ImageListWidget",
                            "StitchAllDlg", "ColourProfile"}));
    // The catalogues are refreshed from the folders the build names; a folder with
    // texts missing there would never reach a translator.
    QSet<QString> refreshed;
    // Just the last part of each listed path is kept, to be comparable with the top-level folder
    // name that readTs records: a path ending in /dialogs becomes "dialogs".
    for (const QString &folder : QString(LUMIVANE_TR_DIRS).split('|', Qt::SkipEmptyParts))
        refreshed.insert(QDir(folder).dirName());
    // The difference goes one way: a folder that is listed but holds no texts is accepted, while
    // one with texts that is not listed is an error.
    const QSet<QString> notRefreshed = textFolders - refreshed;
    QVERIFY2(notRefreshed.isEmpty(),
             qPrintable("Not in LUMIVANE_TR_DIRS: " + notRefreshed.values().join(' ')));
}

// Every top-level folder of the program's own code: all but the tests, the
// benchmarks and the truth renderer they share, and any build tree.
QStringList TestTranslations::programFolders()
{
    // Lists the folders on disk instead of naming them, so a new source folder is scanned without
    // a change here. Files lying directly in the source root are not covered.
    const QDir source(QStringLiteral(LUMIVANE_SOURCE_DIR));
    const QSet<QString> notShipped{"tests", "bench", "truth"};
    QStringList folders;
    for (const QFileInfo &folder : source.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir dir(folder.absoluteFilePath());
        // A build tree is known by the CMakeCache.txt at its top, whatever the folder is called.
        if (notShipped.contains(folder.fileName()) || dir.exists("CMakeCache.txt"))
            continue;
        // One C++ file at any depth is enough to count the folder, so the search stops at the
        // first hit. Folders with only data or scripts are left out.
        QDirIterator code(dir.path(), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        if (code.hasNext())
            folders << dir.path();
    }
    return folders;
}

// Runs lupdate over the program's code folders, as a translator's refresh would.
QList<SourceText> TestTranslations::scanCode()
{
    // The temporary folder is deleted when this function returns, so the file has to be read
    // before then; readTs returns the texts as values.
    QTemporaryDir dir;
    const QString ts = dir.filePath("code.ts");
    // Locations are requested because readTs works out each text's folder from them.
    QStringList args{"-locations", "absolute", "-no-obsolete"};
    args << programFolders() << "-ts" << ts;
    QProcess lupdate;
    lupdate.start(LUMIVANE_LUPDATE, args);
    // Allows two minutes. The wait also returns false when lupdate cannot be started, so a wrong
    // tool path takes the same failure branch as a timeout.
    const bool finished = lupdate.waitForFinished(120000);
    if (!finished || lupdate.exitCode() != 0) {
        qWarning("lupdate failed: %s", lupdate.readAllStandardError().constData());
        // The empty list is not passed over in silence: its context set is empty too and fails the
        // comparison in initTestCase.
        return {};
    }
    return readTs(ts);
}

QList<SourceText> TestTranslations::readTs(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QDir source(QStringLiteral(LUMIVANE_SOURCE_DIR));
    // Relative file names in the locations are resolved against the folder of the .ts file, not
    // against the working directory.
    const QDir tsFolder = QFileInfo(fileName).absoluteDir();
    QList<SourceText> texts;
    QString context;
    QString folder;
    QXmlStreamReader xml(&file);
    // Reads the file as a stream of start tags. The context name comes before its messages, so the
    // last name read applies to each message until the next one.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            // Reset for each message, so that one without a location cannot inherit the folder of
            // the message before it.
            folder.clear();
        } else if (xml.name() == QLatin1String("location") && folder.isEmpty()) {
            // A message's locations come before its source; the first names its folder.
            const QString path =
                tsFolder.absoluteFilePath(xml.attributes().value("filename").toString());
            folder = source.relativeFilePath(path).section('/', 0, 0);
        } else if (xml.name() == QLatin1String("source")) {
            texts.append({context, xml.readElementText(), folder});
        }
    }
    // A malformed file gives a warning, and the texts read up to the error are still returned.
    if (xml.hasError())
        qWarning("%s: %s", qPrintable(fileName), qPrintable(xml.errorString()));
    return texts;
}

void TestTranslations::startupChoosesCatalogue_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("catalogue");
    QTest::newRow("de_DE") << "de_DE"
                           << ":/translations/lumivane_de.qm";
    // A regional variant is expected to get the catalogue of its language: Austria reads the same
    // file as Germany.
    QTest::newRow("de_AT") << "de_AT"
                           << ":/translations/lumivane_de.qm";
    QTest::newRow("ru_RU") << "ru_RU"
                           << ":/translations/lumivane_ru.qm";
    QTest::newRow("nl_NL") << "nl_NL"
                           << ":/translations/lumivane_nl.qm";
    QTest::newRow("ja_JP") << "ja_JP"
                           << ":/translations/lumivane_ja.qm";
    // English, and every language without a catalogue, reads the source texts; its
    // catalogue holds only the plural forms those cannot give.
    QTest::newRow("en_US") << "en_US"
                           << ":/translations/lumivane_en.qm";
    QTest::newRow("fr_FR") << "fr_FR"
                           << ":/translations/lumivane_en.qm";
    QTest::newRow("zh_CN") << "zh_CN"
                           << ":/translations/lumivane_en.qm";
    QTest::newRow("C") << "C"
                       << ":/translations/lumivane_en.qm";
}

void TestTranslations::startupChoosesCatalogue()
{
    QFETCH(QString, locale);
    QFETCH(QString, catalogue);
    InstalledCatalogue installed(locale);
    // This holds for fr_FR and zh_CN as well, because the English catalogue loaded in their place
    // counts as found.
    QVERIFY(installed.found);
    // Comparing the path shows which catalogue was picked; a successful load alone would not tell
    // German from English.
    QCOMPARE(installed.translator.filePath(), catalogue);
    QVERIFY(!installed.translator.isEmpty());
}

void TestTranslations::pluralForms_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<QStringList>("texts");
    // The numbers probe rules that go by the last digits: 21 and 22 end like 1 and 2, while 111
    // ends in 1 but belongs to the exceptions ending in 11.
    const QList<int> counts{0, 1, 2, 5, 21, 22, 111};
    QTest::newRow("en_US") << "en_US" << counts
                           << QStringList{"0 photos",  "1 photo",   "2 photos",  "5 photos",
                                          "21 photos", "22 photos", "111 photos"};
    // French grammar would put 0 in the singular. The plural is expected here because the English
    // catalogue and its rule serve this locale.
    QTest::newRow("fr_FR") << "fr_FR" << counts
                           << QStringList{"0 photos",  "1 photo",   "2 photos",  "5 photos",
                                          "21 photos", "22 photos", "111 photos"};
    QTest::newRow("de_DE") << "de_DE" << counts
                           << QStringList{"0 Fotos",  "1 Foto",   "2 Fotos",  "5 Fotos",
                                          "21 Fotos", "22 Fotos", "111 Fotos"};
    QTest::newRow("nl_NL") << "nl_NL" << counts
                           << QStringList{"0 foto's",  "1 foto",    "2 foto's",  "5 foto's",
                                          "21 foto's", "22 foto's", "111 foto's"};
    // Russian has three forms: 1 and 21 take one, 2 and 22 another, 0, 5 and 111 the third.
    QTest::newRow("ru_RU") << "ru_RU" << counts
                           << QStringList{"0 фотографий",  "1 фотография",  "2 фотографии",
                                          "5 фотографий",  "21 фотография", "22 фотографии",
                                          "111 фотографий"};
    // Japanese has a single form, so just the number changes, and it stands inside the phrase
    // instead of in front.
    QTest::newRow("ja_JP") << "ja_JP" << counts
                           << QStringList{"写真 0 枚",  "写真 1 枚",  "写真 2 枚",  "写真 5 枚",
                                          "写真 21 枚", "写真 22 枚", "写真 111 枚"};
}

// The count of photos over the image list, as the window shows it.
void TestTranslations::pluralForms()
{
    QFETCH(QString, locale);
    QFETCH(QList<int>, counts);
    QFETCH(QStringList, texts);
    InstalledCatalogue installed(locale);
    QStringList shown;
    // The last argument both selects the plural form and replaces %n. Without a catalogue the
    // reader would see the raw "1 photo(s)".
    for (int n : counts)
        shown << QCoreApplication::translate("MainWindow", "%n photo(s)", nullptr, n);
    QCOMPARE(shown, texts);
}

void TestTranslations::sampleTexts_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("fileSaved");
    QTest::addColumn<QString>("cannotWrite");
    QTest::addColumn<QString>("quality");
    QTest::addColumn<QString>("spherical");
    QTest::newRow("de_DE") << "de_DE"
                           << "Datei wurde gespeichert"
                           << "Kann die Datei %1 nicht schreiben."
                           << "Qualität"
                           << "Kugelförmig";
    QTest::newRow("de_AT") << "de_AT"
                           << "Datei wurde gespeichert"
                           << "Kann die Datei %1 nicht schreiben."
                           << "Qualität"
                           << "Kugelförmig";
    QTest::newRow("ru_RU") << "ru_RU"
                           << "Файл сохранен"
                           << "Невозможно записать файл %1."
                           << "Качество"
                           << "Сферическая";
    QTest::newRow("nl_NL") << "nl_NL"
                           << "Bestand opgeslagen"
                           << "Kan bestand %1 niet opslaan."
                           << "Kwaliteit"
                           << "Bolvormig";
    QTest::newRow("ja_JP") << "ja_JP"
                           << "ファイルを保存しました。"
                           << "%1を書き込めません"
                           << "画像品質"
                           << "球形";
    // These locales get the English catalogue, which has no entry for such texts, so the lookup
    // falls back to the source wording.
    for (const char *english : {"en_US", "fr_FR", "zh_CN"})
        QTest::newRow(english) << english << "File saved"
                               << "Cannot write file %1."
                               << "Quality"
                               << "Spherical";
}

void TestTranslations::sampleTexts()
{
    QFETCH(QString, locale);
    QFETCH(QString, fileSaved);
    QFETCH(QString, cannotWrite);
    QFETCH(QString, quality);
    QFETCH(QString, spherical);
    InstalledCatalogue installed(locale);

    QCOMPARE(QCoreApplication::translate("MainWindow", "File saved"), fileSaved);
    // The expected text keeps its %1 and is filled with the same path, so a translation that drops
    // the placeholder shows up as a difference.
    const QString path = "/tmp/pano.jpg";
    QCOMPARE(QCoreApplication::translate("MainWindow", "Cannot write file %1.").arg(path),
             cannotWrite.arg(path));

    // Declared before the dialogs, so it is destroyed after them. The other way round, the parent
    // would delete dialogs that live on the stack.
    QWidget parent;
    QualityDlg qualityDlg(&parent);
    QCOMPARE(qualityDlg.windowTitle(), quality);
    StitcherDlg stitcherDlg(&parent);
    // Takes the dialog's combo box as it stands on opening, so this also pins the spherical
    // projection as the initial choice.
    QCOMPARE(stitcherDlg.findChild<QComboBox *>()->currentText(), spherical);
}

void TestTranslations::mainWindowActions_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("saveAs"); // text, status tip
    QTest::addColumn<QStringList>("close");
    QTest::addColumn<QStringList>("copy");
    QTest::addColumn<QString>("fileMenu");
    QTest::addColumn<QString>("dock");

    const QStringList englishClose{"Close", "Close this image"};
    const QStringList englishCopy{"Copy to Clipboard", "Copy image to clipboard"};
    const QStringList germanSaveAs{"Speichern unter...", "Bild unter einem neuen Namen speichern"};
    const QStringList germanClose{"Schließen", "Dieses Bild schließen"};
    const QStringList germanCopy{"In die Zwischenablage kopieren",
                                 "Bild in die Zwischenablage kopieren"};
    QTest::newRow("de_DE") << "de_DE" << germanSaveAs << germanClose << germanCopy << "Datei"
                           << "Bilder";
    QTest::newRow("de_AT") << "de_AT" << germanSaveAs << germanClose << germanCopy << "Datei"
                           << "Bilder";
    QTest::newRow("ru_RU") << "ru_RU"
                           << QStringList{"Сохранить как...",
                                          "Сохранить изображение под новым именем"}
                           << QStringList{"Закрыть", "Закрыть это изображение"}
                           << QStringList{"Копировать в буфер обмена",
                                          "Копировать изображение в буфер обмена"}
                           << "Файл"
                           << "Изображения";
    // Close and Copy are expected in English here, matching the texts listed in dutchGaps.
    QTest::newRow("nl_NL") << "nl_NL"
                           << QStringList{"Opslaan als...",
                                          "Afbeelding onder een nieuwe naam opslaan"}
                           << englishClose << englishCopy << "Bestand"
                           << "Afbeeldingen";
    QTest::newRow("ja_JP") << "ja_JP"
                           << QStringList{"名前を付けて保存...", "画像を新しい名前で保存します"}
                           << QStringList{"閉じる", "この画像を閉じます"}
                           << QStringList{"クリップボードにコピー",
                                          "画像をクリップボードにコピーします"}
                           << "ファイル"
                           << "画像";
    for (const char *english : {"en_US", "fr_FR", "zh_CN"})
        QTest::newRow(english) << english
                               << QStringList{"Save As...", "Save the image under a new name"}
                               << englishClose << englishCopy << "File"
                               << "Images";
}

void TestTranslations::mainWindowActions()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, saveAs);
    QFETCH(QStringList, close);
    QFETCH(QStringList, copy);
    QFETCH(QString, fileMenu);
    QFETCH(QString, dock);
    // Declared before the window, so the catalogue is installed when the window builds its actions
    // and is removed only after the window is gone.
    InstalledCatalogue installed(locale);

    // A failed comparison returns from the test at once; the custom deleter makes sure the window
    // is still taken down through the tester.
    const std::unique_ptr<MainWindow, decltype(&MainWindowTester::destroy)> window(
        new MainWindow, &MainWindowTester::destroy);
    MainWindowTester t(window.get());
    // Pairs the text with the status tip in the order used by the data columns, so one comparison
    // covers both.
    const auto shown = [](QAction *action) {
        return QStringList{action->text(), action->statusTip()};
    };
    QCOMPARE(shown(t.saveAsAct()), saveAs);
    QCOMPARE(shown(t.closeAct()), close);
    QCOMPARE(shown(t.copyAct()), copy);
    QCOMPARE(t.fileMenu()->title(), fileMenu);
    QCOMPARE(t.imagesDock()->windowTitle(), dock);
}

void TestTranslations::fileNameFilledIn_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("message");
    QTest::newRow("de_DE") << "de_DE"
                           << "Kann die Datei %1 nicht lesen.";
    QTest::newRow("ru_RU") << "ru_RU"
                           << "Невозможно прочитать файл %1.";
    QTest::newRow("nl_NL") << "nl_NL"
                           << "Kan bestand %1 niet lezen.";
    QTest::newRow("ja_JP") << "ja_JP"
                           << "%1を読み込めません";
    QTest::newRow("en_US") << "en_US"
                           << "Cannot read file %1.";
}

void TestTranslations::fileNameFilledIn()
{
    QFETCH(QString, locale);
    QFETCH(QString, message);
    InstalledCatalogue installed(locale);
    QTemporaryDir dir;
    // The name lies in a fresh temporary folder and is never created, so reading it must fail and
    // bring up the message.
    const QString missing = dir.filePath("missing photo.jpg");

    const std::unique_ptr<MainWindow, decltype(&MainWindowTester::destroy)> window(
        new MainWindow, &MainWindowTester::destroy);
    MainWindowTester t(window.get());
    const QString shown = textOfNextMessageBox([&] { t.addImageFile(missing); });
    QCOMPARE(shown, message.arg(missing));
    QVERIFY(!shown.contains("%1"));
    // The Japanese sentence opens with the placeholder, so the path has to come first; this
    // catches a name appended in the English position.
    if (locale.startsWith("ja"))
        QVERIFY(shown.startsWith(missing));
}

void TestTranslations::cancelTranslatedOkNot_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("de_DE") << "de_DE"
                           << "Abbrechen";
    QTest::newRow("de_AT") << "de_AT"
                           << "Abbrechen";
    QTest::newRow("ru_RU") << "ru_RU"
                           << "Отмена";
    QTest::newRow("nl_NL") << "nl_NL"
                           << "Annuleren";
    QTest::newRow("ja_JP") << "ja_JP"
                           << "キャンセル";
    QTest::newRow("en_US") << "en_US"
                           << "Cancel";
    // The toolkit's own French word would be "Annuler". English is expected so that the buttons
    // match the rest of an interface that has no French.
    QTest::newRow("fr_FR") << "fr_FR"
                           << "Cancel";
    QTest::newRow("zh_CN") << "zh_CN"
                           << "Cancel";
}

void TestTranslations::cancelTranslatedOkNot()
{
    QFETCH(QString, locale);
    QFETCH(QString, cancel);
    InstalledCatalogue installed(locale);

    QWidget parent;
    // The parent owns these dialogs and deletes them when it goes out of scope, also when a check
    // below returns early.
    const QList<QDialog *> dialogs{new QualityDlg(&parent), new StitcherDlg(&parent)};
    for (QDialog *dialog : dialogs) {
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        QVERIFY(buttons);
        // The comparison is exact, so a mnemonic ampersand in the button text would fail it too.
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), cancel);
        QCOMPARE(buttons->button(QDialogButtonBox::Ok)->text(), QString("OK"));
    }
}

void TestTranslations::toolkitDialogsAndKeys_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("lookIn");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("saveAsKey");
    QTest::addColumn<QString>("deleteKey");

    // German is the one language in this table whose key names differ from the English ones.
    QTest::newRow("de_DE") << "de_DE"
                           << "Suchen in:"
                           << "Dateiname:"
                           << "Strg+Umschalt+S"
                           << "Entf";
    QTest::newRow("ru_RU") << "ru_RU"
                           << "Перейти к:"
                           << "Имя файла:"
                           << "Ctrl+Shift+S"
                           << "Del";
    QTest::newRow("nl_NL") << "nl_NL"
                           << "Zoeken in:"
                           << "Bestandsnaam:"
                           << "Ctrl+Shift+S"
                           << "Del";
    QTest::newRow("ja_JP") << "ja_JP"
                           << "アドレス:"
                           << "ファイル名(N):"
                           << "Ctrl+Shift+S"
                           << "Del";
    QTest::newRow("en_US") << "en_US"
                           << "Look in:"
                           << "File name:"
                           << "Ctrl+Shift+S"
                           << "Del";
    // A language the program does not speak: English throughout, not a Chinese file
    // dialog among English menus.
    QTest::newRow("zh_CN") << "zh_CN"
                           << "Look in:"
                           << "File name:"
                           << "Ctrl+Shift+S"
                           << "Del";
}

// The toolkit's own words follow the interface language: the file dialog that Save
// As and Add Images open (the toolkit draws it where the desktop offers none) and
// the key names that menus show.
void TestTranslations::toolkitDialogsAndKeys()
{
    QFETCH(QString, locale);
    QFETCH(QString, lookIn);
    QFETCH(QString, fileName);
    QFETCH(QString, saveAsKey);
    QFETCH(QString, deleteKey);
    InstalledCatalogue installed(locale);
    // English rows skip this check, so either outcome of the toolkit load is accepted there. Of
    // the others, just the Chinese row expects that no toolkit catalogue was loaded.
    if (!locale.startsWith("en"))
        QCOMPARE(installed.toolkitFound, !locale.startsWith("zh"));

    QFileDialog dialog(nullptr, QString(), QDir::tempPath());
    // A dialog supplied by the desktop has no QLabel children to look up, so Qt's own version is
    // forced.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Looks up a label by the object name Qt gives it and strips the mnemonic mark, so "(&N)"
    // reads "(N)". A missing label gives an empty string, which fails the comparison instead of
    // crashing.
    const auto label = [&dialog](const char *name) {
        auto *shown = dialog.findChild<QLabel *>(name);
        return shown ? shown->text().remove('&') : QString();
    };
    QCOMPARE(label("lookInLabel"), lookIn);
    QCOMPARE(label("fileNameLabel"), fileName);
    // NativeText is the form that passes key names through the translators; the portable form
    // stays the same in every language.
    const QKeySequence saveAs(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    QCOMPARE(saveAs.toString(QKeySequence::NativeText), saveAsKey);
    QCOMPARE(QKeySequence(Qt::Key_Delete).toString(QKeySequence::NativeText), deleteKey);
}

void TestTranslations::everyCodeTextIsTranslated_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QSet<QString>>("leftInEnglish");
    // English has no row because its catalogue holds only plural forms, so ordinary texts would be
    // reported as untranslated.
    QTest::newRow("de") << "de_DE" << QSet<QString>();
    QTest::newRow("ru") << "ru_RU" << QSet<QString>();
    QTest::newRow("nl") << "nl_NL" << dutchGaps;
    QTest::newRow("ja") << "ja_JP" << QSet<QString>();
}

void TestTranslations::everyCodeTextIsTranslated()
{
    QFETCH(QString, locale);
    QFETCH(QSet<QString>, leftInEnglish);
    // Asked directly and never installed. A direct lookup returns an empty string for a missing
    // text, whereas the application-wide lookup would return the English source and hide the gap.
    QTranslator translator;
    QVERIFY(Startup::loadTranslation(translator, QLocale(locale)));

    // Faults are collected and reported together, so one run lists all that a translator has to
    // mend.
    QStringList faults;
    QSet<QString> gapsSeen;
    for (const SourceText &text : qAsConst(codeTexts)) {
        const QString translation =
            translator.translate(qPrintable(text.context), qPrintable(text.source));
        const QString where = text.context + " \"" + text.source + "\"";
        if (leftInEnglish.contains(text.source)) {
            gapsSeen.insert(text.source);
            // A listed gap that has gained a translation is a fault as well, which keeps the list
            // of exceptions up to date.
            if (!translation.isEmpty())
                faults << where + " should stay English";
        } else if (translation.isEmpty()) {
            faults << where + " has no translation";
        } else if (translation.count("%1") != text.source.count("%1")) {
            // Comparing counts catches both directions: for "Cannot read file %1." the translation
            // must contain %1 exactly once, not zero times or twice.
            faults << where + " loses or repeats %1";
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    // Otherwise the code no longer shows these texts under the wording the catalogue knows.
    QCOMPARE(gapsSeen, leftInEnglish);
}

void TestTranslations::japaneseRendersWithoutMissingGlyphs()
{
    InstalledCatalogue installed("ja_JP");
    QStringList missing;
    for (const SourceText &text : qAsConst(codeTexts)) {
        // A text without a translation comes back in English here and is checked in that form;
        // finding the gap is the job of the completeness test.
        const QString shown =
            QCoreApplication::translate(qPrintable(text.context), qPrintable(text.source));
        QTextLayout layout(shown, QApplication::font());
        // Glyph runs exist only for text that has been laid out into lines, so the layout has to
        // be completed before they are read.
        layout.beginLayout();
        // Each call takes the next stretch of text and returns an invalid line once none is left,
        // so the loop needs no body.
        while (layout.createLine().isValid()) {
        }
        layout.endLayout();
        // Glyph 0 is the font's "missing glyph" box.
        const QList<QGlyphRun> runs = layout.glyphRuns();
        // A text that mixes scripts can be split into several runs with different fonts, so each
        // is checked. One with gaps in two runs is listed twice.
        for (const QGlyphRun &run : runs) {
            if (run.glyphIndexes().contains(0))
                missing << shown;
        }
    }
    QVERIFY2(missing.isEmpty(), qPrintable("No font shows: " + missing.join(", ")));
}

// This form of main creates a full QApplication, which the windows, dialogs and fonts used above
// require.
QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
