// The three small dialogs: surface chooser, JPEG quality and About box.

#include "dialogs/aboutdlg.h"
#include "dialogs/qualitydlg.h"
#include "dialogs/stitcherdlg.h"
#include "shell/startup.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

// Qt Test feeds each row of a _data slot to the slot it is named after. Every test builds its own
// dialog, so none sees a choice or slider position left by another.
class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void dialogsAreFixedWithoutContextHelp_data();
    void dialogsAreFixedWithoutContextHelp();

    void stitcherDefaultsToSpherical();
    void stitcherKeys_data();
    void stitcherKeys();
    void stitcherChoiceSurvivesCancel();

    void qualitySliderRange();
    void qualityClampsAndLabels_data();
    void qualityClampsAndLabels();
    void qualityStartValueEmitsNothing();

    void aboutBox();

private:
    static QLabel *labelContaining(QWidget *dialog, const QString &text);
};

void TestDialogs::initTestCase()
{
    Startup::registerResources();
}

void TestDialogs::dialogsAreFixedWithoutContextHelp_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("stitcher") << "stitcher";
    QTest::newRow("quality") << "quality";
    QTest::newRow("about") << "about";
}

void TestDialogs::dialogsAreFixedWithoutContextHelp()
{
    QFETCH(QString, kind);
    QWidget parent;
    // The parent on the stack owns the heap dialog and deletes it when the function returns, also
    // when a failed check returns early. The casts give the three branches one common type, and a
    // kind other than the first two ends up at the About box.
    QDialog *dialog = kind == "stitcher"  ? static_cast<QDialog *>(new StitcherDlg(&parent))
                      : kind == "quality" ? static_cast<QDialog *>(new QualityDlg(&parent))
                                          : static_cast<QDialog *>(new AboutDlg(&parent));
    QVERIFY(!(dialog->windowFlags() & Qt::WindowContextHelpButtonHint));
    QCOMPARE(dialog->layout()->sizeConstraint(), QLayout::SetFixedSize);
    // SetFixedSize makes the layout pin the dialog's minimum and maximum to its size hint once it
    // is activated, which showing the dialog brings about. The two sizes are therefore compared
    // after the window is up.
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    QCOMPARE(dialog->parentWidget(), &parent);
}

void TestDialogs::stitcherDefaultsToSpherical()
{
    StitcherDlg dialog(nullptr);
    QCOMPARE(dialog.windowTitle(), QString("Stitcher Properties"));
    auto *combo = dialog.findChild<QComboBox *>();
    QCOMPARE(combo->currentText(), QString("Spherical"));
    QStringList texts;
    // The order counts as well as the words: stitcherKeys picks entries by index, so 2 has to stay
    // Spherical.
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    QCOMPARE(texts, QStringList({"Plane", "Cylindrical", "Spherical", "Fisheye", "Stereographic"}));
    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QString("Cancel"));
    QVERIFY(labelContaining(&dialog, "Warp surface"));

    // The zero timer fires once exec() is running its event loop. Without it the modal loop would
    // wait for a user and the test would hang.
    QTimer::singleShot(0, &dialog, &QDialog::accept);
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(dialog.warpSurface(), QString("spherical"));
}

void TestDialogs::stitcherKeys_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("key");
    QTest::newRow("plane") << 0 << "plane";
    QTest::newRow("cylindrical") << 1 << "cylindrical";
    QTest::newRow("spherical") << 2 << "spherical";
    QTest::newRow("fisheye") << 3 << "fisheye";
    QTest::newRow("stereographic") << 4 << "stereographic";
}

void TestDialogs::stitcherKeys()
{
    QFETCH(int, index);
    QFETCH(QString, key);
    StitcherDlg dialog(nullptr);
    // warpSurface() is read here without running the dialog, so the key has to follow the combo
    // box itself and not wait for acceptance.
    dialog.findChild<QComboBox *>()->setCurrentIndex(index);
    QCOMPARE(dialog.warpSurface(), key);
}

// The first run picks Plane, index 0, and cancels; the second accepts without touching the box.
// Plane differs from the Spherical default, so finding it afterwards shows that neither cancelling
// nor running the dialog again resets the choice.
void TestDialogs::stitcherChoiceSurvivesCancel()
{
    StitcherDlg dialog(nullptr);
    auto *combo = dialog.findChild<QComboBox *>();
    QTimer::singleShot(0, &dialog, [&] {
        combo->setCurrentIndex(0);
        dialog.reject();
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QTimer::singleShot(0, &dialog, &QDialog::accept);
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(combo->currentText(), QString("Plane"));
    QCOMPARE(dialog.warpSurface(), QString("plane"));
}

void TestDialogs::qualitySliderRange()
{
    QualityDlg dialog(nullptr);
    QCOMPARE(dialog.windowTitle(), QString("Quality"));
    QCOMPARE(dialog.slider->orientation(), Qt::Horizontal);
    QCOMPARE(dialog.slider->minimum(), 10);
    QCOMPARE(dialog.slider->maximum(), 100);
    QCOMPARE(dialog.slider->value(), 80);
    QCOMPARE(dialog.slider->tickInterval(), 10);
    QCOMPARE(dialog.slider->tickPosition(), QSlider::TicksBelow);
    QVERIFY(dialog.slider->hasTracking());
    QVERIFY(labelContaining(&dialog, "80%"));
    QVERIFY(labelContaining(&dialog, "Quality"));
    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QString("Cancel"));
}

// QSlider bounds a value to its range before storing it: 5 and 0 end at 10, 150 ends at 100, and
// 100 itself passes unchanged.
void TestDialogs::qualityClampsAndLabels_data()
{
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("shown");
    QTest::newRow("inside") << 75 << 75;
    QTest::newRow("below") << 5 << 10;
    QTest::newRow("zero") << 0 << 10;
    QTest::newRow("above") << 150 << 100;
    QTest::newRow("upper limit") << 100 << 100;
}

void TestDialogs::qualityClampsAndLabels()
{
    QFETCH(int, given);
    QFETCH(int, shown);
    QualityDlg dialog(nullptr);
    dialog.slider->setValue(given);
    QCOMPARE(dialog.slider->value(), shown);
    QVERIFY(labelContaining(&dialog, QString("%1%").arg(shown)));
}

void TestDialogs::qualityStartValueEmitsNothing()
{
    QualityDlg dialog(nullptr);
    int changes = 0;
    // The counter is connected after construction, so it sees just what setValue(80) causes. The
    // slider already stands at 80, and QSlider does not emit valueChanged for an unchanged value.
    connect(dialog.slider, &QSlider::valueChanged, this, [&changes] { ++changes; });
    dialog.slider->setValue(80);
    QCOMPARE(changes, 0);
    // Cancel keeps a moved slider where the user left it.
    QTimer::singleShot(0, &dialog, [&dialog] {
        dialog.slider->setValue(42);
        dialog.reject();
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QCOMPARE(dialog.slider->value(), 42);
    QVERIFY(labelContaining(&dialog, "42%"));
}

void TestDialogs::aboutBox()
{
    AboutDlg dialog(nullptr);
    QVERIFY(dialog.windowTitle().isEmpty());
    // QLabel::text() returns the markup as it was set, so the tags and spacing must match too, and
    // a new version number has to be entered here.
    QLabel *title = labelContaining(&dialog, "<b>Lumivane 1.5</b> <br>");
    QVERIFY(title);
    // Free software: the rights line names the licence, and the box says where to
    // read it and that there is no warranty.
    QVERIFY(title->text().contains("Licensed under the GNU GPL, version 3 or later."));
    QVERIFY(!title->text().contains("All rights reserved"));
    QLabel *licence = labelContaining(&dialog, "https://www.gnu.org/licenses/gpl-3.0.html");
    QVERIFY(licence);
    QVERIFY(licence->openExternalLinks());
    QVERIFY(licence->text().contains("NO WARRANTY"));
    // A web address only where the build names a web site; none is shown, and no
    // placeholder, while there is none.
    QLabel *support = labelContaining(&dialog, "Support:");
    QVERIFY(support);
    if (AboutDlg::webSite().isEmpty()) {
        QVERIFY(support->isHidden());
        for (QLabel *label : dialog.findChildren<QLabel *>())
            QVERIFY2(!label->text().contains("example"), qPrintable(label->text()));
    } else {
        QVERIFY(support->openExternalLinks());
        // The page name is joined on with no slash between, so webSite() has to end with one. The
        // address is then looked for twice, as link target and as visible link text.
        const QString address = AboutDlg::webSite() + "support.html";
        QVERIFY(address.startsWith("http"));
        QVERIFY(support->text().contains(QString("href='%1'").arg(address)));
        QVERIFY(support->text().contains(QString(">%1</a>").arg(address)));
        QVERIFY(support->text().contains("style='color: #307AD3;'"));
    }

    QLabel *icon = nullptr;
    // The icon label is known by its non-null pixmap; if several labels had one, the last would be
    // taken. ReturnByValue selects the overload that returns a QPixmap rather than a pointer.
    for (QLabel *label : dialog.findChildren<QLabel *>()) {
        if (!label->pixmap(Qt::ReturnByValue).isNull())
            icon = label;
    }
    QVERIFY(icon);
    QCOMPARE(icon->pixmap(Qt::ReturnByValue).size(), QSize(128, 128));

    auto *ok = dialog.findChild<QPushButton *>();
    QCOMPARE(ok->text(), QString("OK"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(dialog.isHidden());
}

// Searches nested labels too and returns the first whose raw text contains the given string,
// matching case. The result is null when none does, so callers can hand it straight to QVERIFY but
// must check it before dereferencing.
QLabel *TestDialogs::labelContaining(QWidget *dialog, const QString &text)
{
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        if (label->text().contains(text))
            return label;
    }
    return nullptr;
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
