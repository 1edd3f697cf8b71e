/*
 * Runs real photo sets, and small made-up match tables, through pair selection, matching and
 * grouping, and checks which photos end up joined. The helpers form a chain: load and scale the
 * photos, find features, match pairs, keep the largest group, estimate cameras, measure the inlier
 * error. registerSet walks that chain once per finder; other tests enter it part way with a
 * selector or matcher of their own. A match table is an n by n array in row order, so cell i * n +
 * j holds the pair from photo i to photo j, and n must be the size of the feature list that
 * belongs to it.
 */
#include "photos/imageconversion.h"
#include "stitching/cameras/cameraestimator.h"
#include "stitching/model/lenswarp.h"
#include "stitching/registration/featurefinder.h"
#include "stitching/registration/finderpolicy.h"
#include "stitching/registration/largestgroup.h"
#include "stitching/registration/neighbourmatcher.h"
#include "stitching/registration/pairselector.h"
#include "stitching/stitchprogress.h"

#include <QDir>
#include <QImageReader>
#include <QtTest>

#include <opencv2/imgproc.hpp>
#include <opencv2/stitching/detail/motion_estimators.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

namespace {

using cv::detail::CameraParams;
using cv::detail::ImageFeatures;
using cv::detail::MatchesInfo;

// Upright as the image list holds them, optionally reduced, then scaled for
// registration by one factor from the first photo, as a stitch does.
std::vector<cv::Mat> loadSet(const QString &set, int maxSide = 0)
{
    const QDir dir(QStringLiteral(LUMIVANE_DATA_DIR "/real/") + set);
    std::vector<cv::Mat> photos;
    // Name order fixes the photo indices; selectionKeepsTheLoopNeighbours relies on consecutive
    // indices being neighbours in the loop.
    for (const QString &name : dir.entryList({"*.jpg", "*.JPG"}, QDir::Files, QDir::Name)) {
        QImageReader reader(dir.filePath(name));
        reader.setAutoTransform(true);
        cv::Mat mat;
        qImageToMat(reader.read(), mat);
        const int side = std::max(mat.cols, mat.rows);
        // A maxSide of 0 turns the reduction off. With 1024, a 4096 x 3072 photo gets scale 0.25
        // and becomes 1024 x 768.
        if (maxSide > 0 && side > maxSide) {
            const double scale = double(maxSide) / side;
            cv::resize(mat, mat, cv::Size(), scale, scale, cv::INTER_AREA);
        }
        photos.push_back(mat);
    }
    // photos[0] is read just below, so an empty folder has to leave here.
    if (photos.empty())
        return photos;
    // The square root turns a ratio of areas into a factor for each side: 4000 x 3000 is 12e6
    // pixels, sqrt(1.3e6 / 12e6) is about 0.329, giving roughly 1317 x 987. The cap of 1.0 keeps
    // small photos from being enlarged. It is worked out before the loop because the loop resizes
    // photos[0] as well.
    const double scale = std::min(1.0, std::sqrt(1.3e6 / double(photos[0].total())));
    for (cv::Mat &photo : photos)
        if (scale < 1.0)
            cv::resize(photo, photo, cv::Size(), scale, scale, cv::INTER_LINEAR_EXACT);
    return photos;
}

// The photos the library's estimators place: the largest group of accepted
// pairs, rotations, bundle adjustment. joined stays 0 if estimation fails.
struct Placement
{
    // Indices into the photo list as it was before grouping, not into the reduced tables.
    std::vector<int> joined;
    // Also 0 when nothing was placed, so a low value means something only together with a
    // non-empty joined.
    double rms = 0; // of the inliers between placed photos, pixels
};

// Carries each inlier's point from photo i through both cameras and lenses into photo j and takes
// the root mean square of the distances to the matched points. Misses of (3, 4) and (0, 0) pixels
// give sqrt(25 / 2), about 3.5. Features, pairs and cameras must all be the reduced tables of one
// group, since they share their indices.
double inlierRms(const std::vector<ImageFeatures> &features,
                 const std::vector<MatchesInfo> &pairwise, const CameraEstimator::Result &cameras)
{
    const int n = int(features.size());
    double sum = 0;
    long count = 0;
    // Only j above i, so a pair stored in both directions is counted once.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const MatchesInfo &m = pairwise[size_t(i * n + j)];
            // Two placed photos may be joined through others and have no accepted match between
            // them; such a cell says nothing about the cameras.
            if (m.confidence <= GeometricMatcher::kJoinThreshold)
                continue;
            for (size_t k = 0; k < m.matches.size(); ++k) {
                if (!m.inliers_mask[k])
                    continue;
                // queryIdx counts in the keypoints of photo i and trainIdx in those of photo j,
                // matching the row and column of the cell.
                const cv::Point2d x =
                    LensWarp::carry(features[size_t(i)].keypoints[size_t(m.matches[k].queryIdx)].pt,
                                    cameras.cameras[size_t(i)], cameras.lenses[size_t(i)],
                                    cameras.cameras[size_t(j)], cameras.lenses[size_t(j)]);
                const cv::Point2f q =
                    features[size_t(j)].keypoints[size_t(m.matches[k].trainIdx)].pt;
                sum += std::pow(x.x - q.x, 2) + std::pow(x.y - q.y, 2);
                ++count;
            }
        }
    return count ? std::sqrt(sum / double(count)) : 0;
}

// Takes both tables by value: leaveBiggestComponent shrinks them in place, and the caller's copies
// must keep their size.
Placement place(std::vector<ImageFeatures> features, std::vector<MatchesInfo> pairwise)
{
    Placement result;
    // From here on features and pairwise hold the group alone, renumbered from 0, while group
    // keeps the old indices. If photo 0 of four is dropped, group is {1, 2, 3} and pairwise goes
    // from 16 cells to 9.
    std::vector<int> group = cv::detail::leaveBiggestComponent(
        features, pairwise, float(GeometricMatcher::kJoinThreshold));
    // A photo that matches nothing is still a group of one, with no pair to estimate from.
    if (group.size() < 2)
        return result;
    StitchProgress progress;
    const CameraEstimator::Result cameras =
        CameraEstimator(GeometricMatcher::kJoinThreshold).estimate(features, pairwise, progress);
    if (!cameras.ok)
        return result;
    // Filled only after the estimate succeeded, so the size of joined also tells callers whether
    // there are cameras.
    result.joined = group;
    result.rms = inlierRms(features, pairwise, cameras);
    return result;
}

std::vector<ImageFeatures> findFeatures(const std::vector<cv::Mat> &photos,
                                        const FinderPolicy::Finder &finder)
{
    FeatureFinder search(FinderPolicy::create(finder));
    // The budget has to be set before find() for it to limit this search.
    search.setBudget(FinderPolicy::budget(finder));
    StitchProgress progress;
    return search.find(photos, progress);
}

// The policy's plan as a stitch runs it: each finder's features, the selected
// and bridging pairs, the cameras; the next finder only when the policy asks.
struct Registration
{
    // The best placement over the finders tried so far, not necessarily the last one.
    Placement placement;
    // One entry per finder that ran, so its size tells how many were needed.
    std::vector<NeighbourMatcher::Statistics> attempts;
    std::vector<double> meanFeatures;
    // Collected for failure messages, but also searched: stitchTestSetsStayJoined looks for the
    // "over budget" mark in it.
    QString text;
};

Registration registerSet(const std::vector<cv::Mat> &photos)
{
    Registration r;
    for (const FinderPolicy::Finder &finder : FinderPolicy::plan()) {
        // Asked before every finder, the first included, with the best joined count so far, which
        // starts at 0.
        if (!FinderPolicy::tryNext(int(r.placement.joined.size()), int(photos.size())))
            break;
        const std::vector<ImageFeatures> features = findFeatures(photos, finder);
        double sum = 0;
        for (const ImageFeatures &f : features) {
            sum += double(f.keypoints.size());
            if (int(f.keypoints.size()) > finder.budget)
                r.text += " over budget!";
        }
        // Needs at least one photo, or this divides zero by zero.
        r.meanFeatures.push_back(sum / double(features.size()));
        NeighbourMatcher matcher;
        StitchProgress progress;
        const std::vector<MatchesInfo> pairwise = matcher.match(features, progress);
        r.attempts.push_back(matcher.statistics());
        const Placement placement = place(features, pairwise);
        r.text += QString(" %1: %2 pairs matched, %3 accepted, %4 joined, rms %5;")
                      .arg(FinderPolicy::name(finder.kind))
                      .arg(matcher.matchedPairs().size())
                      .arg(matcher.statistics().pairsAccepted)
                      .arg(placement.joined.size())
                      .arg(placement.rms);
        // Strictly more photos are needed to replace a placement; on a tie the earlier finder's
        // cameras and rms stay.
        if (placement.joined.size() > r.placement.joined.size())
            r.placement = placement;
    }
    return r;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the rows for its
// namesake. The column names and types given there must match the QFETCH lines.
class TestPairSelection : public QObject
{
    Q_OBJECT

private slots:
    void stitchTestSetsStayJoined_data();
    void stitchTestSetsStayJoined();
    void shuffledOrderJoins_data();
    void shuffledOrderJoins();
    void selectionKeepsTheLoopNeighbours();
    void selectionDoesNotDependOnThreads();
    void bridgesGroupsTheFirstPassMissed();
    void smallSetsMatchEveryPair();
    void stopsWhenAskedTo();
    void reportsProgressPerPair();
    void largestGroupKeptInPlace_data();
    void largestGroupKeptInPlace();
};

void TestPairSelection::stitchTestSetsStayJoined_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<int>("maxSide");
    QTest::addColumn<int>("joined");

    QTest::newRow("hill") << "hill" << 0 << 3;
    QTest::newRow("ledge") << "ledge" << 0 << 3;
    QTest::newRow("pier") << "pier" << 0 << 3;
    QTest::newRow("mountain_b") << "mountain_b" << 0 << 2;
    QTest::newRow("cathedral_a") << "cathedral_a" << 0 << 3;
    QTest::newRow("uttower") << "uttower" << 0 << 2;
    QTest::newRow("weir") << "weir" << 0 << 3; // weir_noise.jpg overlaps nothing
    QTest::newRow("aqueduct_s1s2") << "aqueduct_s1s2" << 0 << 2;
    // Reduced to 1024 a side, a photo has at most 1,048,576 pixels, below the 1.3e6 of loadSet, so
    // the registration scale stays 1.
    QTest::newRow("exposure_error") << "exposure_error" << 1024 << 2;
    // Expects 0 rather than 1, because place() reports no joined photos for a group of one.
    QTest::newRow("no_overlap") << "no_overlap" << 0 << 0;
    QTest::newRow("grail") << "grail" << 0 << 18;
}

// The sets the stitch tests use keep every photo they join today, through the
// feature budget, the pair selection and the finder policy, and the placed
// photos agree with their inliers to a pixel or two.
void TestPairSelection::stitchTestSetsStayJoined()
{
    QFETCH(QString, set);
    QFETCH(int, maxSide);
    QFETCH(int, joined);

    const std::vector<cv::Mat> photos = loadSet(set, maxSide);
    QVERIFY(photos.size() >= 2);
    const Registration r = registerSet(photos);
    QVERIFY2(int(r.placement.joined.size()) == joined, qPrintable(r.text));
    QVERIFY2(!r.text.contains("over budget"), qPrintable(r.text));
    // An unplaced set keeps an rms of 0, which would pass without proving anything.
    if (joined > 0)
        QVERIFY2(r.placement.rms < 3.0, qPrintable(r.text));
}

void TestPairSelection::shuffledOrderJoins_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<unsigned>("seed");

    QTest::newRow("grail, order 1") << "grail" << 1u;
    QTest::newRow("grail, order 2") << "grail" << 2u;
    QTest::newRow("parrington, order 3") << "parrington" << 3u;
}

// A 360-degree loop added in any order joins completely, matching a number of
// pairs that grows with the photos, not with their square.
void TestPairSelection::shuffledOrderJoins()
{
    QFETCH(QString, set);
    QFETCH(unsigned, seed);

    std::vector<cv::Mat> photos = loadSet(set);
    // The seed repeats an order within one standard library, but another may shuffle differently
    // from the same seed, so the checks below must hold for any order.
    std::shuffle(photos.begin(), photos.end(), std::mt19937(seed));
    const int n = int(photos.size());
    const Registration r = registerSet(photos);
    QVERIFY2(int(r.placement.joined.size()) == n, qPrintable(r.text));
    QVERIFY2(r.placement.rms < 3.0, qPrintable(r.text));
    // The first finder alone has to join the loop; a second attempt would hide a selection that
    // missed pairs.
    QCOMPARE(int(r.attempts.size()), 1);
    const NeighbourMatcher::Statistics &stats = r.attempts.front();
    // For 18 photos this allows 54 full matches out of 153 possible pairs. Only the cheaper
    // preview, checked next, looks at all of them.
    QVERIFY2(stats.pairsSelected + stats.pairsBridged <= 3 * n, qPrintable(r.text));
    QCOMPARE(stats.pairsPreviewed, n * (n - 1) / 2);
}

// In a one-row loop every photo's two neighbours must be among the selected
// pairs, whatever the order: the selection finds them from the preview alone.
void TestPairSelection::selectionKeepsTheLoopNeighbours()
{
    const std::vector<cv::Mat> inOrder = loadSet("grail");
    const int n = int(inOrder.size());
    // order[k] is the original index of the photo now at place k.
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    std::vector<cv::Mat> shuffled;
    for (int k = 0; k < n; ++k)
        shuffled.push_back(inOrder[size_t(order[size_t(k)])]);
    const std::vector<ImageFeatures> features =
        findFeatures(shuffled, FinderPolicy::plan().front());

    PairSelector selector;
    const std::vector<PairSelector::Pair> chosen =
        selector.select(features, GeometricMatcher(), true);
    QCOMPARE(selector.previewedPairs(), n * (n - 1) / 2);
    QVERIFY(std::is_sorted(chosen.begin(), chosen.end()));
    QVERIFY(int(chosen.size()) <= PairSelector::Settings().neighbours * n);
    // The inverse of order: where each original photo went. With order {2, 0, 1} it becomes {1, 2,
    // 0}, so original photos 0 and 1 are looked up as the pair of places 1 and 2.
    std::vector<int> position(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        position[size_t(order[size_t(k)])] = k;
    for (int photo = 0; photo < n; ++photo) {
        // The modulo closes the loop, pairing the last photo with the first.
        const int a = position[size_t(photo)], b = position[size_t((photo + 1) % n)];
        // Selected pairs name the lower index first, and shuffling can reverse two neighbours.
        const PairSelector::Pair pair{std::min(a, b), std::max(a, b)};
        QVERIFY2(
            std::find(chosen.begin(), chosen.end(), pair) != chosen.end(),
            qPrintable(QString("grail%1 and its right neighbour were not selected").arg(photo)));
    }
}

// The first pass gives the same scores and pairs on every core as on one: each
// pair's RANSAC draws from its own generator, not from the thread that took it.
void TestPairSelection::selectionDoesNotDependOnThreads()
{
    const std::vector<ImageFeatures> features =
        findFeatures(loadSet("parrington"), FinderPolicy::plan().front());
    // Reset before each run so that both start from the same generator state; otherwise the second
    // would continue where the first left off.
    cv::theRNG() = cv::RNG();
    PairSelector serial;
    const std::vector<PairSelector::Pair> one = serial.select(features, GeometricMatcher(), false);
    cv::theRNG() = cv::RNG();
    PairSelector parallel;
    const std::vector<PairSelector::Pair> both =
        parallel.select(features, GeometricMatcher(), true);
    // Two empty selections would compare equal, as would scores that are all zero; this check and
    // the last one rule that out.
    QVERIFY(!one.empty());
    QCOMPARE(both, one);
    QVERIFY(parallel.scores() == serial.scores());
    QVERIFY(std::any_of(serial.scores().begin(), serial.scores().end(),
                        [](const auto &entry) { return entry.second > 0; }));
}

// With a first pass that keeps too little to tie the loop together, the
// bridging rounds must still join every photo.
void TestPairSelection::bridgesGroupsTheFirstPassMissed()
{
    const std::vector<cv::Mat> photos = loadSet("grail");
    const int n = int(photos.size());
    const std::vector<ImageFeatures> features = findFeatures(photos, FinderPolicy::plan().front());

    PairSelector::Settings blind;
    blind.previewFeatures = 30; // too few to score most true neighbours
    // One partner per photo easily leaves islands: if 0 and 1 pick each other, and 2 and 3 do too,
    // nothing links the two groups.
    blind.neighbours = 1;
    blind.minPreviewInliers = 12;
    NeighbourMatcher matcher(GeometricMatcher::Settings(), blind);
    StitchProgress progress;
    const std::vector<MatchesInfo> pairwise = matcher.match(features, progress);
    const NeighbourMatcher::Statistics &stats = matcher.statistics();
    // Guards the test itself: without a bridge, the joined count below would say nothing about
    // bridging.
    QVERIFY2(stats.pairsBridged > 0, "the first pass was not blind enough to need bridges");
    // A bridge must be a new pair; one already matched in the first pass would make the sum larger
    // than the list.
    QCOMPARE(int(matcher.matchedPairs().size()), stats.pairsSelected + stats.pairsBridged);
    const Placement placement = place(features, pairwise);
    QCOMPARE(int(placement.joined.size()), n);
    QVERIFY(placement.rms < 3.0);
}

void TestPairSelection::smallSetsMatchEveryPair()
{
    const std::vector<cv::Mat> photos = loadSet("rooftop_small");
    QCOMPARE(int(photos.size()), 5);
    NeighbourMatcher matcher;
    StitchProgress progress;
    matcher.match(findFeatures(photos, FinderPolicy::plan().front()), progress);
    // A set this small skips the preview and matches all 5 * 4 / 2 = 10 pairs in full.
    QCOMPARE(matcher.statistics().pairsPreviewed, 0);
    QCOMPARE(matcher.statistics().pairsSelected, 10);
    QCOMPARE(int(matcher.matchedPairs().size()), 10);
}

// A cancel during the first pass or during the full match ends the matching
// at the next checkpoint, with the stitch's own Cancelled.
void TestPairSelection::stopsWhenAskedTo()
{
    const std::vector<ImageFeatures> features =
        findFeatures(loadSet("grail"), FinderPolicy::plan().front());
    for (const StitchProgress::Stage when :
         {StitchProgress::Stage::Comparing, StitchProgress::Stage::Matching}) {
        for (int after : {0, 5}) {
            // Fresh for each case, and declared before progress, which is given its address.
            std::atomic_bool cancel{false};
            int steps = 0;
            StitchProgress progress;
            progress.setCancelFlag(&cancel);
            progress.setHandler([&](const StitchProgress::Report &report) {
                // With after at 5, the report that the fifth pair of this stage is done raises the
                // flag, from inside the matching itself.
                if (report.stage == when && report.done >= after && report.total > 0)
                    cancel = true;
                steps += report.stage == when && report.done > 0;
            });
            if (after == 0)
                cancel = true; // before the first pass ends
            NeighbourMatcher matcher;
            bool cancelled = false;
            try {
                matcher.match(features, progress);
            } catch (const StitchProgress::Cancelled &) {
                cancelled = true;
            }
            QVERIFY(cancelled);
            // For after at 5 this allows seven counted reports: the five that lead to the cancel
            // and two more.
            QVERIFY2(steps <= after + 2,
                     qPrintable(QString("%1 pairs after the cancel").arg(steps)));
        }
    }
}

// Both passes count their pairs: the first look at every pair as the comparing
// stage, then the full matches, bridges included, as one count that only grows;
// shown to a person, a few lines say it all.
void TestPairSelection::reportsProgressPerPair()
{
    using Stage = StitchProgress::Stage;
    const std::vector<ImageFeatures> features =
        findFeatures(loadSet("grail"), FinderPolicy::plan().front());
    const int n = int(features.size());
    // Missing keys read as 0, so each stage starts from zero without setup.
    QMap<Stage, int> steps, last, total, lines;
    QMap<Stage, StitchProgress::Report> shown;
    bool forward = true;
    StitchProgress progress;
    progress.setBand(Stage::Comparing, 5, 10);
    progress.setBand(Stage::Matching, 10, 20);
    progress.setHandler([&](const StitchProgress::Report &report) {
        // On failure this returns from the handler only; the matching goes on and the test is
        // marked as failed.
        QVERIFY(report.stage == Stage::Comparing || report.stage == Stage::Matching);
        if (StitchProgress::worthShowing(report, shown.value(report.stage), 20)) {
            ++lines[report.stage];
            shown[report.stage] = report;
        }
        // Bridging can raise the total without finishing a pair; counting such a report as a step
        // would break the comparison with the pair counts.
        if (report.done == last.value(report.stage, 0))
            return; // a stage's start, or more pairs to come
        ++steps[report.stage];
        // Stays false once any report breaks the order. It has to read last before the lines below
        // update it.
        forward = forward && report.done <= report.total && report.done > last[report.stage];
        forward = forward && report.percent <= (report.stage == Stage::Comparing ? 10 : 20);
        last[report.stage] = report.done;
        total[report.stage] = report.total;
    });
    NeighbourMatcher matcher;
    matcher.match(features, progress);
    QVERIFY(forward);
    const NeighbourMatcher::Statistics &stats = matcher.statistics();
    QCOMPARE(stats.pairsPreviewed, n * (n - 1) / 2);
    // As done grows strictly and never passes the total, having as many steps as pairs means that
    // every pair was reported singly.
    QCOMPARE(steps[Stage::Comparing], stats.pairsPreviewed);
    QCOMPARE(total[Stage::Comparing], stats.pairsPreviewed);
    QCOMPARE(steps[Stage::Matching], stats.pairsSelected + stats.pairsBridged);
    QCOMPARE(last[Stage::Matching], total[Stage::Matching]);
    QCOMPARE(total[Stage::Matching], stats.pairsSelected + stats.pairsBridged);
    // The upper end of the Matching band set above, reached only when the last bridge is counted.
    QCOMPARE(progress.last().percent, 20);
    // A line at the start, one per twentieth, one at the end; bridges add a few.
    QVERIFY2(lines[Stage::Comparing] <= 22, qPrintable(QString::number(lines[Stage::Comparing])));
    QVERIFY2(lines[Stage::Matching] <= 22 + 2 * stats.pairsBridged,
             qPrintable(QString::number(lines[Stage::Matching])));
}

void TestPairSelection::largestGroupKeptInPlace_data()
{
    QTest::addColumn<int>("photos");
    // A QPoint serves here as a pair of photo indices, not as a position.
    QTest::addColumn<QList<QPoint>>("accepted");

    QTest::newRow("all joined") << 3 << QList<QPoint>{{0, 1}, {1, 2}};
    QTest::newRow("first left out") << 4 << QList<QPoint>{{1, 2}, {2, 3}};
    // Photos 1, 3, 4, 5 and 6 form the larger group, with 0 and 2 outside it, so kept cells have
    // to move across gaps: 49 cells become 25.
    QTest::newRow("groups interleaved")
        << 7 << QList<QPoint>{{0, 2}, {1, 3}, {3, 5}, {5, 6}, {4, 6}};
    // Neither group is larger; the choice must fall the same way as the library's.
    QTest::newRow("two equal groups") << 4 << QList<QPoint>{{0, 3}, {1, 2}};
}

// The same photos, features and cells as the library's leaveBiggestComponent
// keeps, without a second table.
void TestPairSelection::largestGroupKeptInPlace()
{
    QFETCH(int, photos);
    QFETCH(QList<QPoint>, accepted);

    const auto n = size_t(photos);
    std::vector<ImageFeatures> features(n);
    for (size_t i = 0; i < n; ++i) {
        features[i].img_idx = int(i);
        features[i].keypoints.resize(i + 1);
    }
    std::vector<MatchesInfo> pairwise(n * n);
    for (const QPoint &pair : accepted)
        for (const auto &[from, to] :
             {std::pair(pair.x(), pair.y()), std::pair(pair.y(), pair.x())}) {
            MatchesInfo &cell = pairwise[size_t(from) * n + size_t(to)];
            cell.src_img_idx = from;
            cell.dst_img_idx = to;
            // Has to reach kJoinThreshold for the pair to join; untouched cells keep the default
            // of 0.
            cell.confidence = 2;
            // A tag that names the cell's origin: 1 to 2 gives 12 and 2 to 1 gives 21, so a
            // misplaced or transposed cell shows up. It stays unique while indices are below 10.
            cell.num_inliers = 10 * from + to;
            cell.matches.resize(size_t(cell.num_inliers));
        }

    // Both functions shrink their arguments in place, so each gets its own copy.
    std::vector<ImageFeatures> libraryFeatures = features, ownFeatures = features;
    std::vector<MatchesInfo> libraryPairs = pairwise, ownPairs = pairwise;
    const std::vector<int> expected = cv::detail::leaveBiggestComponent(
        libraryFeatures, libraryPairs, float(GeometricMatcher::kJoinThreshold));
    const std::vector<int> kept =
        LargestGroup::keep(ownFeatures, ownPairs, float(GeometricMatcher::kJoinThreshold));
    QCOMPARE(kept, expected);
    QCOMPARE(ownFeatures.size(), libraryFeatures.size());
    for (size_t i = 0; i < ownFeatures.size(); ++i)
        QCOMPARE(ownFeatures[i].img_idx, libraryFeatures[i].img_idx);
    QCOMPARE(ownPairs.size(), libraryPairs.size());
    for (size_t k = 0; k < ownPairs.size(); ++k) {
        QCOMPARE(ownPairs[k].confidence, libraryPairs[k].confidence);
        QCOMPARE(ownPairs[k].num_inliers, libraryPairs[k].num_inliers);
        QCOMPARE(ownPairs[k].matches.size(), libraryPairs[k].matches.size());
        // The library renumbers these to places within the group: with photo 0 dropped, 1 to 2
        // becomes 0 to 1, while the tag in num_inliers stays 12.
        QCOMPARE(ownPairs[k].src_img_idx, libraryPairs[k].src_img_idx);
        QCOMPARE(ownPairs[k].dst_img_idx, libraryPairs[k].dst_img_idx);
    }
}

// Runs without a GUI application. The moc include after it is needed because the Q_OBJECT class is
// defined in a source file.
QTEST_GUILESS_MAIN(TestPairSelection)
#include "tst_pairselection.moc"
