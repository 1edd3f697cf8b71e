/*
 * Checks how a feature budget thins out keypoints: it spreads them over a grid of cells and
 * prefers strong responses inside a cell. The synthetic tests build a scene with clusteredScene(),
 * run the selection on it and, where the spread matters, map the returned indices back to cells
 * with cellOf() and cellsCovered(). Scene, selection and cell lookup share the size kImage, so
 * they must change together. The last test runs real detectors on a photo through FeatureFinder
 * and compares a gridded result with one picked by strength alone.
 */
#include "photos/imageconversion.h"
#include "stitching/registration/featurebudget.h"
#include "stitching/registration/featurefinder.h"
#include "stitching/registration/finderpolicy.h"
#include "stitching/stitchprogress.h"

#include <QImageReader>
#include <QtTest>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>
#include <vector>

Q_DECLARE_METATYPE(cv::Size)

namespace {

const cv::Size kImage(800, 600);

cv::KeyPoint keypoint(float x, float y, float response)
{
    cv::KeyPoint k(x, y, 7.f);
    k.response = response;
    return k;
}

// A dense cluster of strong features in one corner (a textured roof), and weak
// ones scattered over the rest (sky, water).
std::vector<cv::KeyPoint> clusteredScene(int strong, int weak, unsigned seed)
{
    // Strong points get responses from 100 to 101 and weak ones from 0 to 1, so any strong point
    // outranks any weak one. Strong points come first in the vector, and weak ones may also fall
    // in the corner. The fixed seed makes a failure repeatable.
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> corner(0.f, 90.f), anywhere(0.f, 1.f);
    std::vector<cv::KeyPoint> points;
    for (int i = 0; i < strong; ++i)
        points.push_back(
            keypoint(corner(generator), corner(generator), 100.f + anywhere(generator)));
    for (int i = 0; i < weak; ++i)
        points.push_back(keypoint(anywhere(generator) * kImage.width,
                                  anywhere(generator) * kImage.height, anywhere(generator)));
    return points;
}

// Numbers the cells row by row. In an 8 by 6 grid a point at (799, 599) gives column 7 and row 5,
// so cell 5 * 8 + 7 = 47. The min() keeps a point on the right or bottom edge in the last cell, as
// x = 800 would give column 8.
int cellOf(const cv::KeyPoint &k, cv::Size grid)
{
    const int column = std::min(grid.width - 1, int(k.pt.x * grid.width / kImage.width));
    const int row = std::min(grid.height - 1, int(k.pt.y * grid.height / kImage.height));
    return row * grid.width + column;
}

std::set<int> cellsCovered(const std::vector<cv::KeyPoint> &points, const std::vector<int> &kept,
                           cv::Size grid)
{
    std::set<int> cells;
    for (int i : kept)
        cells.insert(cellOf(points[size_t(i)], grid));
    return cells;
}

// Auto-transform has to be set before read(), so that the stored orientation is applied to the
// pixels. A failed read gives a null image, which is why the caller checks that the result is not
// empty.
cv::Mat loadPhoto(const QString &set, const QString &name)
{
    QImageReader reader(QStringLiteral(LUMIVANE_DATA_DIR "/real/%1/%2").arg(set, name));
    reader.setAutoTransform(true);
    cv::Mat mat;
    qImageToMat(reader.read(), mat);
    return mat;
}

} // namespace

class TestFeatureBudget : public QObject
{
    Q_OBJECT

private slots:
    void gridFollowsAspect_data();
    void gridFollowsAspect();
    void keepsAtMostTheBudget_data();
    void keepsAtMostTheBudget();
    void sparseRegionsKeepTheirShare();
    void strongestFirstInEveryCell();
    void everyPrefixIsSpread();
    void inputOrderDoesNotMatter();
    void applyKeepsDescriptorsWithKeypoints();
    void finderKeepsBudgetOnRealPhoto_data();
    void finderKeepsBudgetOnRealPhoto();
};

// The expected grids have about the asked number of cells, shaped like the image. For the strip,
// sqrt(48 * 4000 / 100) is 43.8, so 44 columns, and sqrt(48 * 100 / 4000) is 1.1, so one row. An
// empty image has no aspect and still gets one cell.
void TestFeatureBudget::gridFollowsAspect_data()
{
    QTest::addColumn<cv::Size>("image");
    QTest::addColumn<int>("cells");
    QTest::addColumn<cv::Size>("grid");

    QTest::newRow("landscape") << cv::Size(800, 600) << 48 << cv::Size(8, 6);
    QTest::newRow("portrait") << cv::Size(600, 800) << 48 << cv::Size(6, 8);
    QTest::newRow("square") << cv::Size(500, 500) << 49 << cv::Size(7, 7);
    QTest::newRow("strip") << cv::Size(4000, 100) << 48 << cv::Size(44, 1);
    QTest::newRow("one cell") << cv::Size(800, 600) << 1 << cv::Size(1, 1);
    QTest::newRow("empty image") << cv::Size(0, 0) << 48 << cv::Size(1, 1);
}

void TestFeatureBudget::gridFollowsAspect()
{
    QFETCH(cv::Size, image);
    QFETCH(int, cells);
    QFETCH(cv::Size, grid);
    QCOMPARE(FeatureBudget::gridFor(image, cells), grid);
}

void TestFeatureBudget::keepsAtMostTheBudget_data()
{
    QTest::addColumn<int>("budget");
    QTest::addColumn<int>("available");

    QTest::newRow("budget below what is found") << 300 << 2000;
    QTest::newRow("budget above what is found") << 3000 << 2000;
    QTest::newRow("no budget keeps all") << 0 << 2000;
    QTest::newRow("nothing found") << 500 << 0;
}

void TestFeatureBudget::keepsAtMostTheBudget()
{
    QFETCH(int, budget);
    QFETCH(int, available);

    // Each half gets available / 2, so an odd number in the data would yield one point too few.
    const std::vector<cv::KeyPoint> points = clusteredScene(available / 2, available / 2, 1);
    const std::vector<int> kept = FeatureBudget(budget).select(points, kImage);
    // A budget of 0 means no limit, so the expected count is then everything available.
    const int expected = budget > 0 ? std::min(budget, available) : available;
    QCOMPARE(int(kept.size()), expected);
    const std::set<int> unique(kept.begin(), kept.end());
    QCOMPARE(int(unique.size()), expected);
    for (int i : kept)
        QVERIFY(i >= 0 && i < available);
}

// A photo whose texture sits in one corner must still keep features elsewhere:
// the corner takes its share of the budget, not all of it.
void TestFeatureBudget::sparseRegionsKeepTheirShare()
{
    const std::vector<cv::KeyPoint> points = clusteredScene(5000, 400, 2);
    const FeatureBudget budget(480);
    const cv::Size grid = FeatureBudget::gridFor(kImage, budget.cells());
    const std::vector<int> kept = budget.select(points, kImage);

    std::vector<int> available(size_t(grid.area()), 0), taken(size_t(grid.area()), 0);
    for (const cv::KeyPoint &k : points)
        ++available[size_t(cellOf(k, grid))];
    for (int i : kept)
        ++taken[size_t(cellOf(points[size_t(i)], grid))];
    // The share rounds down: with 48 cells, 480 / 48 is 10. A cell with 30 points must keep at
    // least 10, and one with 7 must keep all 7, hence the min() below.
    const int share = budget.maxFeatures() / grid.area();
    for (int cell = 0; cell < grid.area(); ++cell)
        QVERIFY2(taken[size_t(cell)] >= std::min(available[size_t(cell)], share),
                 qPrintable(QString("cell %1 kept %2 of %3")
                                .arg(cell)
                                .arg(taken[size_t(cell)])
                                .arg(available[size_t(cell)])));

    // The strongest alone would have spent everything on the corner.
    const std::vector<int> strongest = FeatureBudget(480, 1).select(points, kImage);
    // One cell for the whole image means picking by response alone, so all 480 come from the 5000
    // strong points. Those lie within 90 pixels of the corner and count as one cell while the
    // grid's cells are at least that large, as 100 by 100 cells are.
    QCOMPARE(int(cellsCovered(points, strongest, grid).size()), 1);
    QVERIFY(cellsCovered(points, kept, grid).size() > size_t(grid.area() / 2));
}

void TestFeatureBudget::strongestFirstInEveryCell()
{
    const std::vector<cv::KeyPoint> points = clusteredScene(3000, 3000, 3);
    const FeatureBudget budget(600);
    const cv::Size grid = FeatureBudget::gridFor(kImage, budget.cells());
    const std::vector<int> kept = budget.select(points, kImage);
    const std::set<int> keptSet(kept.begin(), kept.end());

    // Within a cell, nothing left out is stronger than something kept.
    std::vector<float> weakestKept(size_t(grid.area()), std::numeric_limits<float>::max());
    for (int i : kept) {
        float &weakest = weakestKept[size_t(cellOf(points[size_t(i)], grid))];
        weakest = std::min(weakest, points[size_t(i)].response);
    }
    for (int i = 0; i < int(points.size()); ++i) {
        if (keptSet.count(i))
            continue;
        const float weakest = weakestKept[size_t(cellOf(points[size_t(i)], grid))];
        // A cell that still holds the starting maximum kept nothing and has no weakest to compare
        // with. Equal responses pass, because either of two ties may be kept.
        QVERIFY(weakest == std::numeric_limits<float>::max() ||
                points[size_t(i)].response <= weakest);
    }
}

// A cheap first pass takes the first few features: they must cover the photo
// as well as so few can.
void TestFeatureBudget::everyPrefixIsSpread()
{
    const std::vector<cv::KeyPoint> points = clusteredScene(4000, 2000, 4);
    const FeatureBudget budget(2000);
    const cv::Size grid = FeatureBudget::gridFor(kImage, budget.cells());
    const std::vector<int> kept = budget.select(points, kImage);
    const size_t occupied = cellsCovered(points, kept, grid).size();
    // Ten features must lie in 10 different occupied cells, so the selection has to visit new
    // cells before it returns to one. Once the prefix exceeds the number of occupied cells, all of
    // those must be covered. No prefix here may be longer than the list kept.
    for (int prefix : {10, 48, 100, 300}) {
        const std::vector<int> head(kept.begin(), kept.begin() + prefix);
        QCOMPARE(cellsCovered(points, head, grid).size(), std::min(size_t(prefix), occupied));
    }
}

void TestFeatureBudget::inputOrderDoesNotMatter()
{
    std::vector<cv::KeyPoint> points = clusteredScene(1500, 1500, 5);
    std::vector<cv::Point2f> expected;
    for (int i : FeatureBudget(700).select(points, kImage))
        expected.push_back(points[size_t(i)].pt);

    // Shuffling changes the indices, so positions are compared instead. They are compared in order
    // too, which means the ranking must rest on the keypoints' own values and not on their place
    // in the input.
    std::shuffle(points.begin(), points.end(), std::mt19937(6));
    std::vector<cv::Point2f> shuffled;
    for (int i : FeatureBudget(700).select(points, kImage))
        shuffled.push_back(points[size_t(i)].pt);
    QVERIFY(expected == shuffled);
}

void TestFeatureBudget::applyKeepsDescriptorsWithKeypoints()
{
    cv::detail::ImageFeatures features;
    features.img_size = kImage;
    features.keypoints = clusteredScene(800, 800, 7);
    // Each descriptor row names its keypoint, so a mix-up shows.
    cv::Mat descriptors(int(features.keypoints.size()), 4, CV_32F);
    for (int i = 0; i < descriptors.rows; ++i) {
        descriptors.at<float>(i, 0) = features.keypoints[size_t(i)].pt.x;
        descriptors.at<float>(i, 1) = features.keypoints[size_t(i)].pt.y;
        descriptors.at<float>(i, 2) = features.keypoints[size_t(i)].response;
        descriptors.at<float>(i, 3) = float(i);
    }
    descriptors.copyTo(features.descriptors);

    // apply() shortens keypoints and descriptors together, in place. Row i must still describe
    // keypoint i afterwards, which the position and response copied into the row reveal.
    FeatureBudget(500).apply(features);
    QCOMPARE(int(features.keypoints.size()), 500);
    const cv::Mat kept = features.descriptors.getMat(cv::ACCESS_READ);
    QCOMPARE(kept.rows, 500);
    for (int i = 0; i < kept.rows; ++i) {
        QCOMPARE(kept.at<float>(i, 0), features.keypoints[size_t(i)].pt.x);
        QCOMPARE(kept.at<float>(i, 1), features.keypoints[size_t(i)].pt.y);
        QCOMPARE(kept.at<float>(i, 2), features.keypoints[size_t(i)].response);
    }

    const cv::detail::ImageFeatures head = FeatureBudget::prefix(features, 120);
    QCOMPARE(int(head.keypoints.size()), 120);
    QCOMPARE(head.descriptors.rows, 120);
    QCOMPARE(head.img_size, kImage);
    QCOMPARE(cv::norm(head.descriptors.getMat(cv::ACCESS_READ), kept.rowRange(0, 120)), 0.0);
}

void TestFeatureBudget::finderKeepsBudgetOnRealPhoto_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("budget");

    QTest::newRow("orb") << int(FinderPolicy::Kind::Orb) << 800;
    QTest::newRow("sift") << int(FinderPolicy::Kind::Sift) << 800;
    QTest::newRow("akaze") << int(FinderPolicy::Kind::Akaze) << 800;
}

// Snow and sky over a dark ridge: the features must not all crowd onto the
// ridge, and every keypoint keeps its descriptor.
void TestFeatureBudget::finderKeepsBudgetOnRealPhoto()
{
    QFETCH(int, kind);
    QFETCH(int, budget);

    const cv::Mat photo = loadPhoto("mountain_b", "b1.jpg");
    QVERIFY(!photo.empty());
    FinderPolicy::Finder finder = FinderPolicy::standard(FinderPolicy::Kind(kind));
    finder.budget = budget;
    auto find = [&photo](const FinderPolicy::Finder &f) {
        FeatureFinder search(FinderPolicy::create(f));
        search.setBudget(FinderPolicy::budget(f));
        StitchProgress progress;
        return search.find({photo}, progress).front();
    };
    const cv::detail::ImageFeatures features = find(finder);
    QCOMPARE(features.img_size, photo.size());
    // Detectors may find fewer than asked, so for a budget of 800 anything from 401 to 800 passes.
    QVERIFY(int(features.keypoints.size()) > budget / 2);
    QVERIFY(int(features.keypoints.size()) <= budget);
    QCOMPARE(features.descriptors.rows, int(features.keypoints.size()));

    finder.cells = 1;
    const cv::detail::ImageFeatures strongest = find(finder);
    // Both results are counted on the same default grid, also the one selected with a single cell,
    // or the two counts could not be compared.
    const cv::Size grid = FeatureBudget::gridFor(photo.size(), FeatureBudget::kDefaultCells);
    auto covered = [&](const cv::detail::ImageFeatures &f) {
        std::set<int> cells;
        for (const cv::KeyPoint &k : f.keypoints)
            cells.insert(int(k.pt.y * grid.height / photo.rows) * grid.width +
                         int(k.pt.x * grid.width / photo.cols));
        return cells.size();
    };
    // Equality is allowed, since the strongest features of a photo may already lie in as many
    // cells.
    QVERIFY2(covered(features) >= covered(strongest),
             qPrintable(QString("gridded %1 cells, strongest %2")
                            .arg(covered(features))
                            .arg(covered(strongest))));
}

QTEST_GUILESS_MAIN(TestFeatureBudget)
#include "tst_featurebudget.moc"
