/*
 * Feeds the same synthetic pieces to PyramidBlender and to OpenCV's MultiBandBlender and demands
 * an identical panorama and mask. The images and masks come from a seeded generator, so a data row
 * blends the same pieces on each run. PyramidBlender is driven in a fixed order: prepare with the
 * corners and sizes, build and add for each piece, then blend. The second test pulls build and add
 * apart to show that only the order of adding matters.
 */
#include "stitching/composition/pyramidblender.h"

#include <QtTest>

#include <opencv2/imgproc.hpp>
#include <opencv2/stitching/detail/blenders.hpp>

#include <vector>

namespace {

// One photo as the blenders take it; the corner is its top left in panorama coordinates and may be
// negative.
struct Piece
{
    cv::UMat image; // CV_16SC3
    cv::UMat mask;  // CV_8U
    cv::Point corner;
};

// A smooth picture with detail, so that every band carries something, and a seam
// mask with a hole and a ragged edge, as graph cuts leave them.
Piece makePiece(cv::RNG &rng, cv::Point corner, cv::Size size)
{
    cv::Mat image(size, CV_8UC3);
    // The upper bound is exclusive, so 256 gives values from 0 to 255.
    rng.fill(image, cv::RNG::UNIFORM, 0, 256);
    cv::GaussianBlur(image, image, cv::Size(0, 0), 1.5);
    cv::Mat mask(size, CV_8U, cv::Scalar::all(255));
    cv::circle(mask, {size.width / 3, size.height / 2}, std::min(size.width, size.height) / 6,
               cv::Scalar::all(0), cv::FILLED);
    // Clears a random run at the left of each row. For a width of 90 the bound is 11, so 0 to 10
    // pixels go; the max keeps the range from being empty in very narrow pieces.
    for (int y = 0; y < size.height; ++y)
        mask.row(y).colRange(0, rng.uniform(0, std::max(1, size.width / 8))).setTo(0);
    Piece piece;
    image.convertTo(piece.image, CV_16S);
    mask.copyTo(piece.mask);
    piece.corner = corner;
    return piece;
}

// Size and type are compared first because cv::norm throws when they differ. A largest difference
// of 0 means that each channel of each pixel agrees.
bool same(const cv::Mat &a, const cv::Mat &b)
{
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

} // namespace

class TestPyramidBlender : public QObject
{
    Q_OBJECT

private slots:
    void sameAsLibrary_data();
    void sameAsLibrary();
    void orderOfBuildingDoesNotMatter();
};

void TestPyramidBlender::sameAsLibrary_data()
{
    QTest::addColumn<int>("bands");
    QTest::addColumn<QVector<QRect>>("pieces");

    QTest::newRow("one photo") << 5 << QVector<QRect>{{0, 0, 301, 203}};
    QTest::newRow("two overlapping, odd sizes")
        << 5 << QVector<QRect>{{-40, 10, 257, 199}, {150, -7, 263, 211}};
    QTest::newRow("a strip of four, negative corners") << 5
                                                       << QVector<QRect>{{-500, -20, 210, 160},
                                                                         {-350, -5, 215, 150},
                                                                         {-200, 0, 220, 170},
                                                                         {-60, -12, 200, 181}};
    // Together the two cover 137 by 81 pixels. Eight halvings, rounding up, bring 137 down to 1,
    // so nine bands are more than the size can use.
    QTest::newRow("more bands than the panorama has halvings")
        << 9 << QVector<QRect>{{0, 0, 90, 70}, {40, 20, 97, 61}};
    QTest::newRow("a photo inside another")
        << 4 << QVector<QRect>{{0, 0, 400, 300}, {120, 90, 101, 77}};
}

// Same bands, weights, 16-bit truncation and collapse as the library's blender:
// the panorama must be identical pixel for pixel, and so must its mask.
void TestPyramidBlender::sameAsLibrary()
{
    QFETCH(int, bands);
    QFETCH(QVector<QRect>, pieces);

    cv::RNG rng(0x5eed + bands);
    std::vector<Piece> parts;
    std::vector<cv::Point> corners;
    std::vector<cv::Size> sizes;
    for (const QRect &r : pieces) {
        parts.push_back(makePiece(rng, {r.x(), r.y()}, {r.width(), r.height()}));
        corners.push_back(parts.back().corner);
        sizes.push_back(parts.back().image.size());
    }

    cv::detail::MultiBandBlender library(false, bands, CV_32F);
    // MultiBandBlender's own prepare takes a rectangle and hides the base class's overload for
    // corners and sizes, hence the cast.
    static_cast<cv::detail::Blender &>(library).prepare(corners, sizes);
    for (const Piece &part : parts)
        library.feed(part.image, part.mask, part.corner);
    cv::Mat expected, expectedMask;
    library.blend(expected, expectedMask);

    PyramidBlender ours(bands);
    ours.prepare(corners, sizes);
    for (const Piece &part : parts)
        ours.add(ours.build(part.image, part.mask, part.corner));
    cv::Mat pano, mask;
    ours.blend(pano, mask);

    // Two blank masks would also compare equal, so something must have been blended.
    QVERIFY(cv::countNonZero(mask) > 0);
    QVERIFY(same(mask, expectedMask));
    QVERIFY(same(pano, expected));
}

// Contributions may be built in any order and on any thread; only the order in
// which they are added counts.
void TestPyramidBlender::orderOfBuildingDoesNotMatter()
{
    cv::RNG rng(7);
    // A braced list is evaluated from left to right, so the draws from the generator reach the
    // pieces in a fixed order. Neighbours overlap by 70 and 90 columns.
    std::vector<Piece> parts = {makePiece(rng, {0, 0}, {240, 180}),
                                makePiece(rng, {170, 15}, {250, 170}),
                                makePiece(rng, {330, -10}, {230, 190})};
    std::vector<cv::Point> corners;
    std::vector<cv::Size> sizes;
    for (const Piece &part : parts) {
        corners.push_back(part.corner);
        sizes.push_back(part.image.size());
    }

    PyramidBlender inOrder(5);
    inOrder.prepare(corners, sizes);
    for (const Piece &part : parts)
        inOrder.add(inOrder.build(part.image, part.mask, part.corner));
    cv::Mat expected, expectedMask;
    inOrder.blend(expected, expectedMask);

    PyramidBlender reversed(5);
    reversed.prepare(corners, sizes);
    std::vector<PyramidBlender::Contribution> built(parts.size());
    // The test comes before the decrement, so the unsigned index runs 2, 1, 0 and stops. Each
    // contribution lands in its piece's own slot, which lets the loop below add them in the
    // original order.
    for (size_t i = parts.size(); i-- > 0;)
        built[i] = reversed.build(parts[i].image, parts[i].mask, parts[i].corner);
    for (const PyramidBlender::Contribution &contribution : built)
        reversed.add(contribution);
    cv::Mat pano, mask;
    reversed.blend(pano, mask);

    QVERIFY(same(pano, expected));
    QVERIFY(same(mask, expectedMask));
}

QTEST_GUILESS_MAIN(TestPyramidBlender)
#include "tst_pyramidblender.moc"
