// Adjusting in the window: the preview follows the controls and the pointer,
// leaving without Apply keeps the panorama, Apply draws the adjusted alignment at
// full size (the engine's own drawing of it), and Undo brings the panorama back.

#include "mainwindowtester.h"
#include "stitchrunner.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>

#include <functional>

class TestAdjustWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void leavingWithoutApplyKeepsThePanorama();
    void statusBarSaysWhatAdjustingDoes();
    void dragTurnsTheView();
    void rollDragTurnsAboutTheCentre_data();
    void rollDragTurnsAboutTheCentre();
    void straightenLineLevelsTheView();
    void applyDrawsTheAdjustmentAndUndoTakesItBack();
    void undoAndRedoWalkSeveralAdjustments();
    void applyAfterTheListWasCleared();

private:
    // Enters the adjust mode and waits for the preview.
    bool enter();
    // Enters, makes the change, applies it and waits for the drawing.
    QImage apply(const std::function<void(AdjustPanel *)> &change);
    void drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    MainWindow *window = nullptr;
    QImage stitched;
    QRect stitchedCrop;
    PanoramaProjection stitchedProjection;
};

void TestAdjustWindow::initTestCase()
{
    window = new MainWindow;
    window->resize(1200, 800);
    window->show();
    MainWindowTester t(window);
    const QString set = QStringLiteral(LUMIVANE_DATA_DIR "/real/pier/");
    for (const char *name : {"1.jpg", "2.jpg", "3.jpg"})
        QVERIFY(t.addImageFile(set + name));
    QVERIFY(!t.adjustAct()->isEnabled());
    const StitchRunner::Outcome outcome = StitchRunner(window).run("spherical");
    QVERIFY(outcome.finished && outcome.result);
    QVERIFY(t.adjustAct()->isEnabled());
    stitched = *t.imageViewer()->image();
    stitchedCrop = t.cropRect();
    stitchedProjection = t.resultDocument().projection;
}

void TestAdjustWindow::cleanupTestCase()
{
    MainWindowTester::destroy(window);
}

void TestAdjustWindow::init()
{
    window->setWindowModified(false);
}

bool TestAdjustWindow::enter()
{
    MainWindowTester t(window);
    t.adjustAct()->trigger();
    if (!t.adjusting())
        return false;
    QElapsedTimer clock;
    clock.start();
    while ((!t.adjustPanel()->isEnabled() || !t.previewView()->upToDate() ||
            t.previewView()->frame().image.isNull()) &&
           clock.elapsed() < 60000)
        QTest::qWait(10);
    return t.adjustPanel()->isEnabled() && !t.previewView()->frame().image.isNull();
}

void TestAdjustWindow::drag(QPoint from, QPoint to, Qt::MouseButton button,
                            Qt::KeyboardModifiers modifiers)
{
    QWidget *view = MainWindowTester(window).previewView();
    QMouseEvent press(QEvent::MouseButtonPress, from, button, button, modifiers);
    QApplication::sendEvent(view, &press);
    for (int step = 1; step <= 4; ++step) {
        QMouseEvent move(QEvent::MouseMove, from + (to - from) * step / 4, Qt::NoButton, button,
                         modifiers);
        QApplication::sendEvent(view, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, to, button, Qt::NoButton, modifiers);
    QApplication::sendEvent(view, &release);
}

// The surface switches in the preview at once; Cancel puts the panorama back as
// it was, not modified, its alignment unchanged.
void TestAdjustWindow::leavingWithoutApplyKeepsThePanorama()
{
    MainWindowTester t(window);
    QVERIFY(enter());
    QCOMPARE(window->centralWidget(), static_cast<QWidget *>(t.previewView()));
    QCOMPARE(t.adjustPanel()->surfaceCombo->count(), 7);
    const QImage before = t.previewView()->frame().image;
    t.adjustPanel()->surfaceCombo->setCurrentIndex(
        t.adjustPanel()->surfaceCombo->findData("panini"));
    QCOMPARE(t.previewView()->projection().surface, QString("panini"));
    QTRY_VERIFY(t.previewView()->frame().image != before);

    t.adjustPanel()->cancelButton->click();
    QVERIFY(!t.adjusting());
    QCOMPARE(window->centralWidget(), static_cast<QWidget *>(t.scrollArea()));
    QVERIFY(*t.imageViewer()->image() == stitched);
    QCOMPARE(t.cropRect(), stitchedCrop);
    QVERIFY(t.resultDocument().projection == stitchedProjection);
    QVERIFY(!window->isWindowModified());
    QVERIFY(!t.undoAdjustAct()->isEnabled());
}

// While adjusting, the status bar says what the pointer does and about how large
// Apply will draw the panorama, not the shown panorama's size or zoom; leaving
// brings back what it said before.
void TestAdjustWindow::statusBarSaysWhatAdjustingDoes()
{
    MainWindowTester t(window);
    window->statusBar()->showMessage("Stitched 3 of 3 photos.");
    const QString sizeBefore = t.sizeLabel()->text();
    QVERIFY(t.zoomLabel()->isVisible());
    QVERIFY(enter());
    QVERIFY(t.adjustHintLabel()->isVisible());
    QVERIFY(t.adjustHintLabel()->text().contains("right-drag to roll"));
    QVERIFY(!t.zoomLabel()->isVisible());
    const QSize applied = t.previewView()->appliedSize();
    QCOMPARE(
        t.sizeLabel()->text(),
        QString("About %1 × %2 pixels when applied").arg(applied.width()).arg(applied.height()));
    // The stitch's own surface: about the size the stitch drew.
    QVERIFY2(std::abs(applied.width() - stitched.width()) <= 0.01 * stitched.width() + 2 &&
                 std::abs(applied.height() - stitched.height()) <= 0.01 * stitched.height() + 2,
             qPrintable(QString("%1 x %2 against %3 x %4")
                            .arg(applied.width())
                            .arg(applied.height())
                            .arg(stitched.width())
                            .arg(stitched.height())));
    t.adjustPanel()->straightenButton->click();
    QCOMPARE(t.adjustHintLabel()->text(), t.adjustPanel()->straightenButton->toolTip());
    t.adjustPanel()->straightenButton->click();

    t.adjustPanel()->cancelButton->click();
    QVERIFY(!t.adjustHintLabel()->isVisible());
    QVERIFY(t.zoomLabel()->isVisible());
    QCOMPARE(t.sizeLabel()->text(), sizeBefore);
    QCOMPARE(window->statusBar()->currentMessage(), QString("Stitched 3 of 3 photos."));
}

// A drag to the right brings what was left of the pointer under it: the view
// turns left, and the yaw box says so.
void TestAdjustWindow::dragTurnsTheView()
{
    MainWindowTester t(window);
    QVERIFY(enter());
    const QPoint centre = t.previewView()->rect().center();
    drag(centre, centre + QPoint(60, 0));
    const PanoramaProjection turned = t.previewView()->projection();
    QVERIFY2(turned.yaw < stitchedProjection.yaw - 1, qPrintable(QString::number(turned.yaw)));
    QCOMPARE(t.adjustPanel()->yawSpin->value(), std::round(turned.yaw * 10) / 10);
    t.adjustPanel()->cancelButton->click();
}

void TestAdjustWindow::rollDragTurnsAboutTheCentre_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<double>("sweep"); // degrees, clockwise on screen

    QTest::newRow("right button, clockwise") << int(Qt::RightButton) << int(Qt::NoModifier) << 30.0;
    QTest::newRow("shift, anticlockwise") << int(Qt::LeftButton) << int(Qt::ShiftModifier) << -50.0;
    QTest::newRow("right button, straighten on") << int(Qt::RightButton) << -1 << 12.0;
}

// A drag with the right button or with Shift held turns the panorama about its
// centre of view by the angle the pointer swept around it: the roll box says
// that angle, yaw and pitch stay. In straighten mode the right button still rolls.
void TestAdjustWindow::rollDragTurnsAboutTheCentre()
{
    QFETCH(int, button);
    QFETCH(int, modifiers);
    QFETCH(double, sweep);

    MainWindowTester t(window);
    QVERIFY(enter());
    if (modifiers < 0) {
        t.adjustPanel()->straightenButton->click();
        modifiers = Qt::NoModifier;
    }
    const PanoramaProjection before = t.previewView()->projection();
    const QPointF centre = t.previewView()->rollCentre();
    QVERIFY(t.previewView()->rect().contains(centre.toPoint()));
    const double r = 150, a = sweep * CV_PI / 180;
    const QPoint from = (centre + QPointF(0, -r)).toPoint();
    const QPoint to = (centre + r * QPointF(std::sin(a), -std::cos(a))).toPoint();
    // The angle the whole pixels give.
    const QPointF u = from - centre, v = to - centre;
    const double swept =
        std::atan2(u.x() * v.y() - u.y() * v.x(), u.x() * v.x() + u.y() * v.y()) * 180 / CV_PI;

    drag(from, to, Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers));
    const PanoramaProjection rolled = t.previewView()->projection();
    QCOMPARE(rolled.yaw, before.yaw);
    QCOMPARE(rolled.pitch, before.pitch);
    QVERIFY2(std::abs(rolled.roll - (before.roll - swept)) < 1e-6,
             qPrintable(QString("roll %1, expected %2").arg(rolled.roll).arg(before.roll - swept)));
    QCOMPARE(t.adjustPanel()->rollSpin->value(), std::round(rolled.roll * 10) / 10);
    t.adjustPanel()->cancelButton->click();
}

// A line drawn with a slope in straighten mode rolls the view; the mode ends with it.
void TestAdjustWindow::straightenLineLevelsTheView()
{
    MainWindowTester t(window);
    QVERIFY(enter());
    t.adjustPanel()->straightenButton->click();
    QVERIFY(t.previewView()->straightening());
    const QPoint centre = t.previewView()->rect().center();
    drag(centre - QPoint(150, 10), centre + QPoint(150, 10));
    QVERIFY(std::abs(t.previewView()->projection().roll - stitchedProjection.roll) > 1);
    QVERIFY(!t.previewView()->straightening());
    QVERIFY(!t.adjustPanel()->straightenButton->isChecked());
    t.adjustPanel()->cancelButton->click();
}

// Apply gives the panorama the engine draws from the adjusted alignment, as unsaved
// work; Undo brings back the stitched one with its frame.
void TestAdjustWindow::applyDrawsTheAdjustmentAndUndoTakesItBack()
{
    MainWindowTester t(window);
    QVERIFY(enter());
    t.adjustPanel()->yawSpin->setValue(stitchedProjection.yaw + 20);
    t.adjustPanel()->rollSpin->setValue(stitchedProjection.roll + 3);
    const PanoramaProjection chosen = t.previewView()->projection();
    QTRY_VERIFY(t.previewView()->frame().geometry.projection() == chosen);
    const QSize predicted = t.previewView()->appliedSize();
    t.adjustPanel()->applyButton->click();
    QElapsedTimer clock;
    clock.start();
    while ((t.stitching() || t.stitcherThread()->isRunning()) && clock.elapsed() < 120000)
        QTest::qWait(10);
    QVERIFY(!t.stitching());

    PanoramaDocument expected = t.resultDocument();
    QVERIFY(expected.projection == chosen);
    const PhotoStitcher::Result drawn = PhotoStitcher(chosen.surface).render(expected);
    QVERIFY(drawn.outcome == StitchJob::Outcome::Ok);
    QVERIFY(*t.imageViewer()->image() == drawn.panorama);
    QVERIFY2(std::abs(drawn.panorama.width() - predicted.width()) <=
                     0.01 * drawn.panorama.width() + 2 &&
                 std::abs(drawn.panorama.height() - predicted.height()) <=
                     0.01 * drawn.panorama.height() + 2,
             qPrintable(QString("%1 x %2 drawn, %3 x %4 said")
                            .arg(drawn.panorama.width())
                            .arg(drawn.panorama.height())
                            .arg(predicted.width())
                            .arg(predicted.height())));
    QVERIFY(*t.imageViewer()->image() != stitched);
    QVERIFY(window->isWindowModified());
    QVERIFY(t.undoAdjustAct()->isEnabled());

    t.undoAdjustAct()->trigger();
    QVERIFY(*t.imageViewer()->image() == stitched);
    QCOMPARE(t.cropRect(), stitchedCrop);
    QVERIFY(t.resultDocument().projection == stitchedProjection);
    QVERIFY(!t.undoAdjustAct()->isEnabled());
    QVERIFY(t.redoAdjustAct()->isEnabled());
}

QImage TestAdjustWindow::apply(const std::function<void(AdjustPanel *)> &change)
{
    MainWindowTester t(window);
    if (!enter())
        return QImage();
    change(t.adjustPanel());
    t.adjustPanel()->applyButton->click();
    QElapsedTimer clock;
    clock.start();
    while ((t.stitching() || t.stitcherThread()->isRunning()) && clock.elapsed() < 120000)
        QTest::qWait(10);
    return t.stitching() ? QImage() : *t.imageViewer()->image();
}

// Several adjustments: Undo goes back through each to the stitch, Redo forward
// again (the standard keys), and an adjustment applied after an Undo drops what
// could have been redone. The frame the user set comes back with its panorama.
void TestAdjustWindow::undoAndRedoWalkSeveralAdjustments()
{
    MainWindowTester t(window);
    QVERIFY(
        t.redoAdjustAct()->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
    const QImage panini = apply([](AdjustPanel *panel) {
        panel->surfaceCombo->setCurrentIndex(panel->surfaceCombo->findData("panini"));
    });
    QVERIFY(!panini.isNull() && panini != stitched);
    QVERIFY(!t.redoAdjustAct()->isEnabled());
    const QRect paniniCrop = t.cropRect().adjusted(3, 2, -4, -1);
    t.cropRect() = paniniCrop;
    const QImage turned = apply([](AdjustPanel *panel) { panel->turnRightButton->click(); });
    QVERIFY(!turned.isNull() && turned != panini);
    QCOMPARE(turned.width(), panini.height());

    const auto shown = [&] { return *t.imageViewer()->image(); };
    t.undoAdjustAct()->trigger();
    QVERIFY(shown() == panini);
    QCOMPARE(t.cropRect(), paniniCrop);
    QCOMPARE(t.resultDocument().projection.surface, QString("panini"));
    t.undoAdjustAct()->trigger();
    QVERIFY(shown() == stitched);
    QVERIFY(!t.undoAdjustAct()->isEnabled());
    t.redoAdjustAct()->trigger();
    QVERIFY(shown() == panini);
    t.redoAdjustAct()->trigger();
    QVERIFY(shown() == turned);
    QCOMPARE(t.resultDocument().projection.quarterTurns, (stitchedProjection.quarterTurns + 1) % 4);
    QVERIFY(!t.redoAdjustAct()->isEnabled());
    QVERIFY(window->isWindowModified());

    t.undoAdjustAct()->trigger();
    t.undoAdjustAct()->trigger();
    QVERIFY(shown() == stitched);
    QCOMPARE(t.cropRect(), stitchedCrop);
}

// The panorama outlives its photos' list entries: drawing it again takes the first
// photo's camera from the files it was stitched from, not from a list that is empty.
void TestAdjustWindow::applyAfterTheListWasCleared()
{
    MainWindowTester t(window);
    t.clearListAct()->trigger();
    QCOMPARE(t.imageList()->count(), 0);
    const QImage drawn = apply(
        [this](AdjustPanel *panel) { panel->yawSpin->setValue(stitchedProjection.yaw - 15); });
    QVERIFY(!drawn.isNull());
    QVERIFY(t.resultDocument().projection == t.previewView()->projection());
}

QTEST_MAIN(TestAdjustWindow)
#include "tst_adjustwindow.moc"
