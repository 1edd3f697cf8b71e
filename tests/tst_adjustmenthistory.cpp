// The history Undo and Redo move through: the order of its states, the frame the
// user gave the shown panorama kept when stepping away from it, and the byte
// budget that lets the farthest panoramas go.

#include "mainwindow/adjustmenthistory.h"

#include <QtTest>

namespace {

// A state told apart by its yaw, with a panorama of the given megabytes.
AdjustmentHistory::State state(double yaw, int megabytes = 1)
{
    AdjustmentHistory::State s;
    s.document.projection.yaw = yaw;
    s.image = QImage(512, 512 * megabytes, QImage::Format_RGB32);
    s.image.fill(Qt::black);
    return s;
}

double yawOf(const AdjustmentHistory::State &s)
{
    return s.document.projection.yaw;
}

constexpr qint64 kMegabyte = 512 * 512 * 4;

} // namespace

class TestAdjustmentHistory : public QObject
{
    Q_OBJECT

private slots:
    void undoAndRedoWalkTheAdjustments();
    void stepAwayKeepsWhatTheUserDid();
    void budgetLetsTheFarthestGo_data();
    void budgetLetsTheFarthestGo();
};

// Applied A to B to C: Undo gives B, then A; Redo gives B and C again. Applying
// D after an Undo drops C.
void TestAdjustmentHistory::undoAndRedoWalkTheAdjustments()
{
    AdjustmentHistory history;
    QVERIFY(!history.canUndo() && !history.canRedo());
    history.applied(state(1), state(2));
    history.applied(state(2), state(3));
    QCOMPARE(history.undoSteps(), 2);
    QCOMPARE(yawOf(history.undo(state(3))), 2.0);
    QCOMPARE(yawOf(history.undo(state(2))), 1.0);
    QVERIFY(!history.canUndo());
    QCOMPARE(history.redoSteps(), 2);
    QCOMPARE(yawOf(history.redo(state(1))), 2.0);
    QCOMPARE(yawOf(history.redo(state(2))), 3.0);
    QVERIFY(!history.canRedo());

    QCOMPARE(yawOf(history.undo(state(3))), 2.0);
    history.applied(state(2), state(4));
    QVERIFY(!history.canRedo());
    QCOMPARE(yawOf(history.undo(state(4))), 2.0);
    QCOMPARE(yawOf(history.undo(state(2))), 1.0);
    history.clear();
    QVERIFY(!history.canUndo() && !history.canRedo());
}

// The panorama shown when Undo is pressed comes back by Redo as it was then, its
// crop included, not as the adjustment first drew it.
void TestAdjustmentHistory::stepAwayKeepsWhatTheUserDid()
{
    AdjustmentHistory history;
    history.applied(state(1), state(2));
    AdjustmentHistory::State cropped = state(2);
    cropped.cropRect = QRect(10, 20, 30, 40);
    cropped.origin = QPoint(5, 6);
    history.undo(cropped);
    const AdjustmentHistory::State &back = history.redo(state(1));
    QCOMPARE(back.cropRect, QRect(10, 20, 30, 40));
    QCOMPARE(back.origin, QPoint(5, 6));
}

void TestAdjustmentHistory::budgetLetsTheFarthestGo_data()
{
    QTest::addColumn<int>("budget");  // megabytes
    QTest::addColumn<int>("applied"); // adjustments, one megabyte each
    QTest::addColumn<int>("undone");
    QTest::addColumn<int>("undoSteps");
    QTest::addColumn<int>("redoSteps");

    QTest::newRow("all fit") << 10 << 5 << 0 << 5 << 0;
    QTest::newRow("the oldest go") << 3 << 6 << 0 << 3 << 0;
    QTest::newRow("a step back stays beyond the budget") << 0 << 4 << 0 << 1 << 0;
    QTest::newRow("and forward once it is taken") << 1 << 4 << 1 << 0 << 1;
    QTest::newRow("a step each way in the middle") << 2 << 6 << 1 << 1 << 1;
    QTest::newRow("back to the oldest kept") << 3 << 6 << 3 << 0 << 3;
}

// Beyond the budget the history lets go of the panoramas farthest from the one
// shown; one step back and one forward always stay.
void TestAdjustmentHistory::budgetLetsTheFarthestGo()
{
    QFETCH(int, budget);
    QFETCH(int, applied);
    QFETCH(int, undone);
    QFETCH(int, undoSteps);
    QFETCH(int, redoSteps);

    AdjustmentHistory history(budget * kMegabyte);
    for (int i = 0; i < applied; ++i)
        history.applied(state(i), state(i + 1));
    double shown = applied;
    for (int i = 0; i < undone; ++i)
        shown = yawOf(history.undo(state(shown)));
    QCOMPARE(history.undoSteps(), undoSteps);
    QCOMPARE(history.redoSteps(), redoSteps);
    QVERIFY(history.bytes() - kMegabyte <= qMax<qint64>(budget, 2) * kMegabyte);
    // Stepping back as far as it goes ends on the oldest panorama kept.
    while (history.canUndo())
        shown = yawOf(history.undo(state(shown)));
    QCOMPARE(shown, double(applied - undone - undoSteps));
}

QTEST_GUILESS_MAIN(TestAdjustmentHistory)
#include "tst_adjustmenthistory.moc"
