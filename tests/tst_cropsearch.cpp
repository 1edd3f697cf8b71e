// The crop a panorama starts with: the largest rectangle of filled pixels, checked
// against an exhaustive search on small masks of awkward shapes.

#include "stitching/composition/cropsearch.h"

#include <QtTest>

#include <opencv2/imgproc.hpp>

// Qt Test keeps table values as QVariants, so addColumn<cv::Mat> and QFETCH need the type declared
// here. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(cv::Mat)

namespace {

// Draws a mask from text: '#' becomes 255, any other character 0. The first row sets the width, so
// the rows must be equally long; a longer one would be written past the last column.
cv::Mat maskFrom(const QStringList &rows)
{
    // value(0) gives an empty string for an empty list, where rows[0] would be out of range.
    cv::Mat mask(rows.size(), rows.value(0).size(), CV_8U, cv::Scalar(0));
    for (int y = 0; y < rows.size(); ++y)
        for (int x = 0; x < rows[y].size(); ++x)
            mask.at<uchar>(y, x) = rows[y][x] == '#' ? 255 : 0;
    return mask;
}

// The bounds are tested first because cutting a cv::Rect that leaves the matrix throws. A
// rectangle pushed over the edge thus counts as not filled, which largestRect() relies on. QRect's
// right() and bottom() are the last pixels inside, hence the strict comparisons.
bool allFilled(const cv::Mat &mask, const QRect &r)
{
    return r.left() >= 0 && r.top() >= 0 && r.right() < mask.cols && r.bottom() < mask.rows &&
           cv::countNonZero(mask(cv::Rect(r.x(), r.y(), r.width(), r.height()))) ==
               r.width() * r.height();
}

// Every rectangle, the slow way.
qint64 bruteForceLargestArea(const cv::Mat &mask)
{
    qint64 best = 0;
    for (int top = 0; top < mask.rows; ++top)
        for (int left = 0; left < mask.cols; ++left)
            for (int bottom = top; bottom < mask.rows; ++bottom)
                for (int right = left; right < mask.cols; ++right) {
                    // Both corners belong to the rectangle, so left == right is one pixel wide,
                    // not zero.
                    const QRect r(QPoint(left, top), QPoint(right, bottom));
                    // The cheap area comparison goes first, so pixels are counted only for
                    // rectangles that would beat the best so far.
                    if (qint64(r.width()) * r.height() > best && allFilled(mask, r))
                        best = qint64(r.width()) * r.height();
                }
    return best;
}

// Random blobs: unions of a few ellipses and a hole, like warped photos' footprints.
cv::Mat randomMask(int seed)
{
    // The seed alone decides the shape, so a failing one can be drawn again. The upper bounds are
    // exclusive: 6 to 23 rows and 6 to 29 columns, small enough for the exhaustive search.
    cv::RNG rng{uint64(seed)};
    cv::Mat mask(rng.uniform(6, 24), rng.uniform(6, 30), CV_8U, cv::Scalar(0));
    for (int k = 0; k < 3; ++k)
        cv::ellipse(mask, cv::Point(rng.uniform(0, mask.cols), rng.uniform(0, mask.rows)),
                    cv::Size(rng.uniform(2, mask.cols), rng.uniform(2, mask.rows)),
                    rng.uniform(0, 180), 0, 360, cv::Scalar(255), cv::FILLED);
    mask.at<uchar>(rng.uniform(0, mask.rows), rng.uniform(0, mask.cols)) = 0;
    return mask;
}

} // namespace

class TestCropSearch : public QObject
{
    Q_OBJECT

private slots:
    void largestRect_data();
    void largestRect();
    void randomShapes();
    void suggestion_data();
    void suggestion();
};

void TestCropSearch::largestRect_data()
{
    QTest::addColumn<cv::Mat>("mask");

    QTest::newRow("all filled") << maskFrom({"#####", "#####", "#####"});
    QTest::newRow("empty") << maskFrom({".....", "....."});
    QTest::newRow("single pixel") << maskFrom({"...", ".#.", "..."});
    // The foot of 6 x 2 = 12 pixels beats the upright of 2 x 5 = 10.
    QTest::newRow("L shape") << maskFrom({"##....", "##....", "##....", "######", "######"});
    // Three full columns beside the hole give 3 x 5 = 15, against 7 x 2 = 14 above it. The left
    // and right sides tie.
    QTest::newRow("hole") << maskFrom({"#######", "#######", "###.###", "#######", "#######"});
    QTest::newRow("diagonal band")
        << maskFrom({"###.......", ".###......", "..###.....", "...###....", "....###...",
                     ".....###..", "......###.", ".......###"});
    // The full height wins narrowly: 6 x 6 = 36 against 7 x 5 = 35 without the top row.
    QTest::newRow("wavy borders") << maskFrom(
        {"..######..", ".########.", "##########", "##########", ".#########", "..#######."});
    QTest::newRow("two blocks, right larger") << maskFrom({"##..####", "##..####", "....####"});
    QTest::newRow("one row") << maskFrom({"##.#####.##"});
    QTest::newRow("one column") << maskFrom({"#", "#", ".", "#"});
}

// The rectangle holds only filled pixels, is as large as any such rectangle, and
// cannot grow by a pixel on any side.
void TestCropSearch::largestRect()
{
    QFETCH(cv::Mat, mask);

    const QRect rect = CropSearch::largestFilledRect(mask);
    const qint64 best = bruteForceLargestArea(mask);
    // Areas are compared, not rectangles, because several can tie for the largest.
    QCOMPARE(qint64(rect.width()) * rect.height(), best);
    if (best == 0)
        return;
    QVERIFY(allFilled(mask, rect));
    // Each edge in turn moves out by one pixel; the result must take in an empty pixel or leave
    // the mask.
    QVERIFY(!allFilled(mask, rect.adjusted(-1, 0, 0, 0)));
    QVERIFY(!allFilled(mask, rect.adjusted(0, -1, 0, 0)));
    QVERIFY(!allFilled(mask, rect.adjusted(0, 0, 1, 0)));
    QVERIFY(!allFilled(mask, rect.adjusted(0, 0, 0, 1)));
}

void TestCropSearch::randomShapes()
{
    for (int seed = 1; seed <= 200; ++seed) {
        const cv::Mat mask = randomMask(seed);
        const QRect rect = CropSearch::largestFilledRect(mask);
        QCOMPARE(qint64(rect.width()) * rect.height(), bruteForceLargestArea(mask));
        QVERIFY(rect.isEmpty() || allFilled(mask, rect));
    }
}

void TestCropSearch::suggestion_data()
{
    QTest::addColumn<cv::Mat>("mask");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QRect>("rect");

    QTest::newRow("filled core") << maskFrom({".####.", "######", "######", ".####."}) << true
                                 << QRect(1, 0, 4, 4);
    // The best rectangle keeps 8 of 24 pixels: the whole image is offered instead.
    QTest::newRow("thin diagonal")
        << maskFrom({"##....", ".##...", "..##..", "...##."}) << false << QRect(0, 0, 6, 4);
    // The rectangle covers 8 of the image's 16 pixels: exactly half is still enough to be offered.
    QTest::newRow("exactly half") << maskFrom({"####", "####", "....", "...."}) << true
                                  << QRect(0, 0, 4, 2);
    // With nothing filled the whole image is expected, not an empty rectangle.
    QTest::newRow("nothing filled") << maskFrom({"...", "..."}) << false << QRect(0, 0, 3, 2);
}

void TestCropSearch::suggestion()
{
    QFETCH(cv::Mat, mask);
    QFETCH(bool, filled);
    QFETCH(QRect, rect);

    const CropSearch::Suggestion suggestion = CropSearch::suggest(mask);
    QCOMPARE(suggestion.filled, filled);
    QCOMPARE(suggestion.rect, rect);
}

QTEST_GUILESS_MAIN(TestCropSearch)
#include "tst_cropsearch.moc"
