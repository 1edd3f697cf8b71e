/*
 * Checks the matching of photo pairs, from nearest descriptors up to the table of matches for a
 * whole set. The helpers load or crop photos and turn them into features; GeometricMatcher::check
 * then judges one pair, giving a MatchesInfo and, when asked, a Report of how it got there.
 * PairMatcher does the same for a list of pairs. The nearest-neighbour test skips the photos and
 * runs on random descriptors against OpenCV's exhaustive matcher. The tests share no state, so
 * they can run alone or in another order.
 */
#include "photos/imageconversion.h"
#include "stitching/registration/featurefinder.h"
#include "stitching/registration/finderpolicy.h"
#include "stitching/registration/geometricmatcher.h"
#include "stitching/registration/nearestneighbours.h"
#include "stitching/registration/pairmatcher.h"
#include "stitching/stitchprogress.h"
#include "truth/equirectrenderer.h"

#include <QDir>
#include <QImageReader>
#include <QtTest>

#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include <vector>

// Lets cv::Mat be a column type for QTest::addColumn and QFETCH. The macro specialises a Qt
// template, so it has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(cv::Mat)

namespace {

using cv::detail::ImageFeatures;
using cv::detail::MatchesInfo;

// Reads a photo turned upright as its metadata says. A maxSide of 0 keeps the full size, and a
// photo already small enough is never enlarged.
cv::Mat loadPhoto(const QString &set, const QString &name, int maxSide = 0)
{
    QImageReader reader(QStringLiteral(LUMIVANE_DATA_DIR "/real/%1/%2").arg(set, name));
    reader.setAutoTransform(true);
    cv::Mat mat;
    qImageToMat(reader.read(), mat);
    const int side = std::max(mat.cols, mat.rows);
    if (maxSide > 0 && side > maxSide) {
        // The cast keeps this from being an integer division, which would give 0. A 2400 x 1600
        // photo with maxSide 1200 gets scale 0.5 and becomes 1200 x 800.
        const double scale = double(maxSide) / side;
        cv::resize(mat, mat, cv::Size(), scale, scale, cv::INTER_AREA);
    }
    return mat;
}

// Takes the first count photos in name order, which is text order: 10.jpg comes before 2.jpg. A
// folder with fewer photos gives a shorter result without an error, so a caller that relies on the
// number has to check it.
std::vector<cv::Mat> loadSet(const QString &set, int count)
{
    const QDir dir(QStringLiteral(LUMIVANE_DATA_DIR "/real/") + set);
    std::vector<cv::Mat> photos;
    for (const QString &name : dir.entryList({"*.jpg"}, QDir::Files, QDir::Name))
        if (int(photos.size()) < count)
            photos.push_back(loadPhoto(set, name));
    return photos;
}

std::vector<ImageFeatures> featuresOf(const std::vector<cv::Mat> &images, FinderPolicy::Kind kind,
                                      int budget)
{
    FinderPolicy::Finder finder = FinderPolicy::standard(kind);
    // The budget has to be in the finder before create and FinderPolicy::budget are called, as
    // both work from this struct.
    finder.budget = budget;
    FeatureFinder search(FinderPolicy::create(finder));
    search.setBudget(FinderPolicy::budget(finder));
    StitchProgress progress;
    return search.find(images, progress);
}

// Features of one photo searched alone. Such a search cannot know the photo's place in a pair, so
// the caller's index is written in afterwards.
ImageFeatures featuresOf(const cv::Mat &image, int index, FinderPolicy::Kind kind, int budget)
{
    ImageFeatures features = featuresOf(std::vector<cv::Mat>{image}, kind, budget).front();
    features.img_idx = index;
    return features;
}

// Pairs with i < j, so none appears twice or joins a photo to itself: 3 photos give (0,1), (0,2),
// (1,2), and 8 give 28 pairs. Fewer than two photos give none.
std::vector<std::pair<int, int>> everyPair(int count)
{
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            pairs.emplace_back(i, j);
    return pairs;
}

// The fixed seed makes the same descriptors on every run, so a failure can be repeated. Two sets
// meant to differ need different seeds.
cv::Mat randomDescriptors(int rows, int cols, int type, unsigned seed)
{
    cv::Mat m(rows, cols, type);
    cv::RNG rng(seed);
    // The upper bound is exclusive for integers, so 256 lets bytes take the full range 0 to 255. A
    // type other than CV_8U is filled as fractions from 0 to 1.
    if (type == CV_8U)
        rng.fill(m, cv::RNG::UNIFORM, 0, 256);
    else
        rng.fill(m, cv::RNG::UNIFORM, 0.f, 1.f);
    return m;
}

// Compares bit for bit, with no tolerance, since both sides should come from the same arithmetic
// whatever the threads do. Comparing H.empty() first means the norm at the end never sees one
// empty and one filled matrix; two empty ones count as equal.
bool sameMatches(const MatchesInfo &a, const MatchesInfo &b)
{
    if (a.matches.size() != b.matches.size() || a.inliers_mask != b.inliers_mask ||
        a.num_inliers != b.num_inliers || a.confidence != b.confidence ||
        a.src_img_idx != b.src_img_idx || a.dst_img_idx != b.dst_img_idx ||
        a.H.empty() != b.H.empty())
        return false;
    for (size_t i = 0; i < a.matches.size(); ++i)
        if (a.matches[i].queryIdx != b.matches[i].queryIdx ||
            a.matches[i].trainIdx != b.matches[i].trainIdx ||
            a.matches[i].distance != b.matches[i].distance)
            return false;
    return a.H.empty() || cv::norm(a.H, b.H, cv::NORM_INF) == 0;
}

} // namespace

class TestGeometricMatcher : public QObject
{
    Q_OBJECT

private slots:
    void nearestAgreesWithBruteForce_data();
    void nearestAgreesWithBruteForce();
    void overlappingCropsJoin_data();
    void overlappingCropsJoin();
    void sameViewIsRefusedButIdenticalOverlapsJoin();
    void wideViewsJoin();
    void photosWithoutOverlapAreRefused();
    void handsOnASpreadShareOfTheInliers();
    void tooFewDescriptorsAreRefused();
    void parallelMatchesEqualSerial_data();
    void parallelMatchesEqualSerial();
};

// The norm has to suit the descriptor type: Hamming for bytes, L2 for floats. The two sides differ
// in row count in each case, so results mixed up between the directions would not fit.
void TestGeometricMatcher::nearestAgreesWithBruteForce_data()
{
    QTest::addColumn<cv::Mat>("a");
    QTest::addColumn<cv::Mat>("b");
    QTest::addColumn<int>("norm");

    QTest::newRow("orb-like 32 bytes")
        << randomDescriptors(300, 32, CV_8U, 1) << randomDescriptors(450, 32, CV_8U, 2)
        << int(cv::NORM_HAMMING);
    QTest::newRow("akaze-like 61 bytes")
        << randomDescriptors(200, 61, CV_8U, 3) << randomDescriptors(150, 61, CV_8U, 4)
        << int(cv::NORM_HAMMING);
    QTest::newRow("sift-like floats") << randomDescriptors(260, 128, CV_32F, 5)
                                      << randomDescriptors(310, 128, CV_32F, 6) << int(cv::NORM_L2);
}

// Both directions must equal what an exhaustive matcher finds: the same nearest
// and second-nearest distances, and the same neighbour wherever it is unique.
void TestGeometricMatcher::nearestAgreesWithBruteForce()
{
    QFETCH(cv::Mat, a);
    QFETCH(cv::Mat, b);
    QFETCH(int, norm);

    // One search fills both directions, so each result is sized by the rows of its own query side:
    // forward by a, backward by b.
    NearestNeighbours forward(a.rows), backward(b.rows);
    NearestNeighbours::search(a, b, forward, backward);
    cv::BFMatcher reference(norm);
    for (const auto &[query, train, found] :
         {std::tuple(a, b, &forward), std::tuple(b, a, &backward)}) {
        std::vector<std::vector<cv::DMatch>> knn;
        reference.knnMatch(query, train, knn, 2);
        QCOMPARE(int(knn.size()), query.rows);
        for (int i = 0; i < query.rows; ++i) {
            QCOMPARE(knn[size_t(i)].size(), size_t(2));
            // knnMatch returns neighbours nearest first, so the ratio of first to second below is
            // at most 1.
            const cv::DMatch &first = knn[size_t(i)][0], &second = knn[size_t(i)][1];
            // The tolerance is relative, to allow for rounding in float sums: a distance of 10 may
            // be off by 0.01.
            QVERIFY(std::abs(found->distance(i) - first.distance) <= 1e-3f * first.distance);
            // On a tie either neighbour is right, and whole-number Hamming distances tie easily.
            // Distances 95 and 95 are skipped, while 95 and 96 must name the same row.
            if (second.distance > first.distance * 1.0001f)
                QCOMPARE(found->nearest(i), first.trainIdx);
            // Close to the limit, rounding could tip the answer either way, so a ratio of 0.7995
            // is not compared, while 0.79 must pass and 0.81 must fail.
            const float ratio = first.distance / second.distance;
            if (std::abs(ratio - 0.8f) > 1e-3f)
                QCOMPARE(found->passes(i, 0.8f), ratio < 0.8f);
        }
    }
}

void TestGeometricMatcher::overlappingCropsJoin_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("shift");

    // The windows are 600 wide, so a shift of 300 leaves 300 columns in common, one half, and 450
    // leaves 150, one quarter.
    QTest::newRow("orb, half overlap") << int(FinderPolicy::Kind::Orb) << 300;
    QTest::newRow("orb, quarter overlap") << int(FinderPolicy::Kind::Orb) << 450;
    QTest::newRow("sift, quarter overlap") << int(FinderPolicy::Kind::Sift) << 450;
}

// Two windows of one photo, side by side: joined, with a homography that is the
// shift between them (in centred coordinates) and inliers spread over the overlap.
void TestGeometricMatcher::overlappingCropsJoin()
{
    QFETCH(int, kind);
    QFETCH(int, shift);

    const cv::Mat photo = loadPhoto("ntulib", "IMG_8722.jpg", 1200);
    // The right window ends at column 600 + shift, 1050 for the larger shift; a rectangle reaching
    // past the photo would make OpenCV throw.
    QVERIFY(photo.cols >= 600 + shift);
    // Cloned because OpenCV filters can read past the edge of a sub-matrix into its parent, which
    // would let a crop see pixels it is not meant to have.
    const cv::Mat left = photo(cv::Rect(0, 0, 600, photo.rows)).clone();
    const cv::Mat right = photo(cv::Rect(shift, 0, 600, photo.rows)).clone();
    const auto k = FinderPolicy::Kind(kind);
    GeometricMatcher::Report report;
    const MatchesInfo info = GeometricMatcher().check(featuresOf(left, 0, k, 1500),
                                                      featuresOf(right, 1, k, 1500), &report);

    QVERIFY(report.accepted);
    QVERIFY(info.confidence > GeometricMatcher::kJoinThreshold);
    // The report counts the inliers found, while num_inliers counts those handed on, which
    // maxInliers may cut.
    QCOMPARE(info.num_inliers, std::min(report.inliers, GeometricMatcher::Settings().maxInliers));
    QCOMPARE(info.num_inliers, cv::countNonZero(info.inliers_mask));
    QCOMPARE(info.inliers_mask.size(), info.matches.size());
    QVERIFY(info.num_inliers >= 30);
    QVERIFY2(report.spread > 0.15, qPrintable(QString("spread %1, %2 inliers of %3 matches")
                                                  .arg(report.spread)
                                                  .arg(report.inliers)
                                                  .arg(report.matches)));
    QVERIFY(!info.H.empty());
    const cv::Matx33d H(info.H);
    // Both windows have the same size, so centring cancels out and a pure shift remains. With
    // shift 300, (200, 0) is column 500 on the left and column 200 on the right, which is (-100,
    // 0) from the centre.
    const cv::Matx33d expected(1, 0, -shift, 0, 1, 0, 0, 0, 1);
    // With shift 450 the overlap begins at x = 150, so the point at x = 100 lies outside it and
    // checks that the homography holds beyond the matched area too.
    for (const cv::Point2d p :
         {cv::Point2d(200, 0), cv::Point2d(250, 150), cv::Point2d(100, -200)}) {
        const cv::Vec3d q = H * cv::Vec3d(p.x, p.y, 1), e = expected * cv::Vec3d(p.x, p.y, 1);
        QVERIFY2(cv::norm(cv::Point2d(q[0] / q[2] - e[0], q[1] / q[2] - e[1])) < 1.5,
                 qPrintable(QString("(%1, %2) maps to (%3, %4)")
                                .arg(p.x)
                                .arg(p.y)
                                .arg(q[0] / q[2])
                                .arg(q[1] / q[2])));
    }
}

// Crops of one photo overlap in identical pixels: the library's matcher drops
// such a pair as "too close", here it joins. The same view twice (a photo added
// twice, an exposure bracket) adds nothing and is refused.
void TestGeometricMatcher::sameViewIsRefusedButIdenticalOverlapsJoin()
{
    const cv::Mat photo = loadPhoto("hill", "1.jpg");
    const ImageFeatures a = featuresOf(photo, 0, FinderPolicy::Kind::Sift, 1000);
    GeometricMatcher::Report report;
    const MatchesInfo same = GeometricMatcher().check(
        a, featuresOf(photo.clone(), 1, FinderPolicy::Kind::Sift, 1000), &report);
    // The geometry itself is found to be sound; the pair is turned down for being the same view,
    // not for a failed fit.
    QVERIFY(report.plausible);
    QVERIFY(report.sameView);
    QVERIFY(!report.accepted);
    QCOMPARE(same.confidence, 0.0);

    // Each crop is three quarters wide and starts a quarter apart: of 800 columns, 0 to 600 and
    // 200 to 800, sharing 400.
    const cv::Rect left(0, 0, photo.cols * 3 / 4, photo.rows);
    const cv::Rect right(photo.cols / 4, 0, photo.cols * 3 / 4, photo.rows);
    const MatchesInfo crops = GeometricMatcher().check(
        featuresOf(photo(left).clone(), 0, FinderPolicy::Kind::Sift, 1000),
        featuresOf(photo(right).clone(), 1, FinderPolicy::Kind::Sift, 1000), &report);
    // The report still held true from the check before, so this also needs check to set the field
    // anew on each call.
    QVERIFY(!report.sameView);
    QVERIFY(crops.confidence > GeometricMatcher::kJoinThreshold);
    QVERIFY(crops.confidence - GeometricMatcher::kJoinThreshold > 3); // "too close" for the library
}

// Views 45 degrees apart with a 90-degree field of view: the far corners of
// each lie beyond the other camera's horizon, which must not make the pair
// implausible.
void TestGeometricMatcher::wideViewsJoin()
{
    const EquirectRenderer renderer =
        EquirectRenderer::fromFile(LUMIVANE_DATA_DIR "/equirect/panolens_tunnel/tunnel.jpg");
    QVERIFY(renderer.isValid());
    RenderCamera camera;
    camera.size = cv::Size(480, 360);
    // Half the width over the tangent of half the angle gives the focal length: 240 / tan 45° =
    // 240 pixels.
    camera.hfovDegrees = 90;
    std::vector<cv::Mat> views;
    for (double yaw : {0.0, 45.0}) {
        ViewPose pose;
        pose.yaw = yaw;
        views.push_back(renderer.render(pose, camera, 1));
    }
    const std::vector<ImageFeatures> features = featuresOf(views, FinderPolicy::Kind::Orb, 2000);
    GeometricMatcher::Report report;
    const MatchesInfo info = GeometricMatcher().check(features[0], features[1], &report);
    QVERIFY2(report.plausible, qPrintable(QString("%1 inliers").arg(report.inliers)));
    QVERIFY(info.confidence > GeometricMatcher::kJoinThreshold);
    // The right edge of the first view looks where the second view's middle does.
    const cv::Vec3d q = cv::Matx33d(info.H) * cv::Vec3d(240, 0, 1);
    // At a focal length of 240, x = 240 lies 45 degrees to the right of the axis, just the turn
    // between the views, so it should land at (0, 0) give or take 4 pixels.
    QVERIFY2(std::abs(q[0] / q[2]) < 4 && std::abs(q[1] / q[2]) < 4,
             qPrintable(QString("(%1, %2)").arg(q[0] / q[2]).arg(q[1] / q[2])));
}

void TestGeometricMatcher::photosWithoutOverlapAreRefused()
{
    for (const auto kind : {FinderPolicy::Kind::Orb, FinderPolicy::Kind::Sift}) {
        const ImageFeatures a = featuresOf(loadPhoto("no_overlap", "prtn00.jpg"), 0, kind, 2000);
        const ImageFeatures b = featuresOf(loadPhoto("no_overlap", "prtn09.jpg"), 1, kind, 2000);
        GeometricMatcher::Report report;
        const MatchesInfo info = GeometricMatcher().check(a, b, &report);
        QVERIFY(!report.accepted);
        QCOMPARE(info.confidence, 0.0);
        // A refused pair is emptied as well: no homography, inliers or matches are left from the
        // attempt.
        QVERIFY(info.H.empty());
        QCOMPARE(info.num_inliers, 0);
        QVERIFY(info.matches.empty());
    }
}

// A pair with many inliers hands on at most maxInliers of them, spread over the
// overlap rather than the first ones found, and the count says how many.
void TestGeometricMatcher::handsOnASpreadShareOfTheInliers()
{
    const cv::Mat photo = loadPhoto("ntulib", "IMG_8722.jpg", 1200);
    const ImageFeatures a = featuresOf(photo(cv::Rect(0, 0, 800, photo.rows)).clone(), 0,
                                       FinderPolicy::Kind::Orb, 3000);
    const ImageFeatures b = featuresOf(photo(cv::Rect(300, 0, 800, photo.rows)).clone(), 1,
                                       FinderPolicy::Kind::Orb, 3000);
    GeometricMatcher::Settings all;
    // Zero means no limit, so all the inliers found are handed on.
    all.maxInliers = 0;
    GeometricMatcher::Report report;
    const MatchesInfo full = GeometricMatcher(all).check(a, b, &report);
    // Makes sure the limit of 100 below really bites, leaving less than a quarter of the inliers.
    QVERIFY(report.inliers > 400);
    QCOMPARE(full.num_inliers, report.inliers);

    GeometricMatcher::Settings few;
    few.maxInliers = 100;
    const MatchesInfo thinned = GeometricMatcher(few).check(a, b);
    QCOMPARE(thinned.num_inliers, 100);
    QCOMPARE(cv::countNonZero(thinned.inliers_mask), 100);
    // Thinning must not touch the fit: confidence and homography stay exactly those of the full
    // set of inliers.
    QCOMPARE(thinned.confidence, full.confidence);
    QVERIFY(cv::norm(thinned.H, full.H, cv::NORM_INF) == 0);
    // Compares by position, which relies on thinning to clear marks in the mask and leave the list
    // of matches in its order.
    for (size_t i = 0; i < thinned.matches.size(); ++i)
        QVERIFY(!thinned.inliers_mask[i] || full.inliers_mask[i]); // only inliers stay marked
    // Area in square pixels of the hull around the marked points. queryIdx points into a's
    // keypoints because a was the first argument of check.
    auto hullOf = [&a](const MatchesInfo &info) {
        std::vector<cv::Point2f> points, hull;
        for (size_t i = 0; i < info.matches.size(); ++i)
            if (info.inliers_mask[i])
                points.push_back(a.keypoints[size_t(info.matches[i].queryIdx)].pt);
        cv::convexHull(points, hull);
        return cv::contourArea(hull);
    };
    // A hundred inliers bunched in one corner would pass the counts above but not this: from a
    // full hull of 200000, more than 140000 must remain.
    QVERIFY(hullOf(thinned) > 0.7 * hullOf(full));
}

void TestGeometricMatcher::tooFewDescriptorsAreRefused()
{
    const ImageFeatures full =
        featuresOf(loadPhoto("hill", "1.jpg"), 0, FinderPolicy::Kind::Orb, 500);
    ImageFeatures none;
    // With the size filled in, the empty side lacks nothing but its keypoints and descriptors. It
    // is then tried in both places of the pair.
    none.img_size = full.img_size;
    GeometricMatcher::Report report;
    QCOMPARE(GeometricMatcher().check(full, none, &report).confidence, 0.0);
    QCOMPARE(report.matches, 0);
    QCOMPARE(GeometricMatcher().check(none, full).confidence, 0.0);
}

void TestGeometricMatcher::parallelMatchesEqualSerial_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("budget");

    QTest::newRow("orb") << int(FinderPolicy::Kind::Orb) << 1500;
    QTest::newRow("sift") << int(FinderPolicy::Kind::Sift) << 600;
}

// Every pair of eight photos of a loop, matched by the pipeline on both cores
// and one after the other: the same matches, inliers, homographies and
// confidences, in both directions of the table.
void TestGeometricMatcher::parallelMatchesEqualSerial()
{
    QFETCH(int, kind);
    QFETCH(int, budget);

    const std::vector<cv::Mat> photos = loadSet("grail", 8);
    // The table index further down is worked out with 8 photos, so a short set has to stop the
    // test here.
    QCOMPARE(int(photos.size()), 8);
    const std::vector<ImageFeatures> features =
        featuresOf(photos, FinderPolicy::Kind(kind), budget);
    const auto pairs = everyPair(8);

    StitchProgress progress;
    // The false is what makes this the serial reference; the parallel matcher below uses the
    // default settings and flag.
    const PairMatcher serialMatcher(
        cv::makePtr<GeometricMatcher>(GeometricMatcher::Settings(), false));
    const std::vector<MatchesInfo> serial = serialMatcher.match(features, pairs, progress);
    const PairMatcher parallelMatcher(cv::makePtr<GeometricMatcher>());
    int accepted = 0;
    // Repeated because a fault that depends on thread timing may not show in a single run.
    for (int run = 0; run < 3; ++run) {
        const std::vector<MatchesInfo> parallel = parallelMatcher.match(features, pairs, progress);
        QCOMPARE(parallel.size(), serial.size());
        for (size_t k = 0; k < serial.size(); ++k)
            QVERIFY2(sameMatches(parallel[k], serial[k]),
                     qPrintable(QString("entry %1 of the table").arg(k)));
    }
    for (const auto &[i, j] : pairs) {
        // The table is stored row by row: the pair (2, 5) is entry 2 * 8 + 5 = 21 and its reverse
        // is 5 * 8 + 2 = 42.
        const MatchesInfo &there = serial[size_t(i * 8 + j)], &back = serial[size_t(j * 8 + i)];
        QCOMPARE(there.src_img_idx, i);
        QCOMPARE(there.dst_img_idx, j);
        QCOMPARE(back.confidence, there.confidence);
        if (there.confidence > GeometricMatcher::kJoinThreshold) {
            ++accepted;
            // The product is not divided by its corner element, so the way back must be the
            // inverse itself and not merely a multiple of it. Refused pairs are kept out, as they
            // have no homography to multiply.
            QVERIFY(cv::norm(cv::Mat(back.H * there.H), cv::Mat::eye(3, 3, CV_64F), cv::NORM_INF) <
                    1e-9);
            // In the reverse entry the two photos change roles, so query and train indices are
            // swapped.
            QCOMPARE(back.matches.front().queryIdx, there.matches.front().trainIdx);
        }
    }
    // Neighbours 0-1 to 6-7 make 7 pairs. Without this the comparisons above could pass on a table
    // where every pair was refused.
    QVERIFY(accepted >= 7); // the loop's neighbours at least
}

// Decoding with QImageReader needs no GUI application, so the tests also run without a display.
QTEST_GUILESS_MAIN(TestGeometricMatcher)
#include "tst_geometricmatcher.moc"
