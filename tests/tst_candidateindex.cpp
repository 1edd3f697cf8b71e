#include "stitching/registration/candidateindex.h"
#include "stitching/registration/featurebudget.h"
#include "stitching/registration/featurefinder.h"
#include "stitching/registration/finderpolicy.h"
#include "stitching/registration/neighbourmatcher.h"
#include "stitching/registration/secondlook.h"
#include "stitching/stitchprogress.h"
#include "truth/equirectrenderer.h"
#include "truth/renderedset.h"

#include <QtTest>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <random>
#include <vector>

namespace {

using cv::detail::ImageFeatures;
using Pair = CandidateIndex::Pair;

// A sweep of many small views, in the order drawn or shuffled, with the truth of
// where each view looks.
struct Sweep
{
    std::vector<cv::Mat> photos;
    std::vector<cv::Vec3d> axes; // optical axis of each photo
    // Views whose axes are farther apart than the diagonal of a view cannot overlap.
    double diagonal = 0;
};

// Small views, one sample a pixel, from the equirect reduced once to the detail
// they show: a sweep of a hundred renders in a second or two. Each set is
// rendered once per run.
const RenderedSet &sweepSet(int count, std::vector<cv::Mat> &images)
{
    static std::map<int, std::pair<RenderedSet, std::vector<cv::Mat>>> rendered;
    auto &entry = rendered[count];
    if (entry.second.empty()) {
        RenderedSet &set = entry.first;
        set = RenderedSet::named("sweep_" + std::to_string(count), 0.2);
        set.camera.supersampling = 1;
        const cv::Mat full =
            cv::imread(LUMIVANE_DATA_DIR "/equirect/" + set.equirect, cv::IMREAD_COLOR);
        const int width = 2 * int(std::floor(2 * set.camera.focal() * CV_PI));
        cv::Mat reduced;
        cv::resize(full, reduced, cv::Size(width, width / 2), 0, 0, cv::INTER_AREA);
        entry.second = set.render(EquirectRenderer(reduced));
    }
    images = entry.second;
    return entry.first;
}

Sweep renderSweep(int count, unsigned shuffle)
{
    std::vector<cv::Mat> images;
    const RenderedSet &set = sweepSet(count, images);
    std::vector<int> order(images.size());
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(shuffle));
    Sweep sweep;
    const cv::Size size = set.camera.size;
    sweep.diagonal =
        2 * std::atan(0.5 * std::hypot(size.width, size.height) / set.camera.focal()) * 180 / CV_PI;
    for (int k : order) {
        sweep.photos.push_back(images[size_t(k)]);
        sweep.axes.push_back(EquirectRenderer::rotation(set.views[size_t(k)]) * cv::Vec3d(0, 0, 1));
    }
    return sweep;
}

double angleBetween(const cv::Vec3d &a, const cv::Vec3d &b)
{
    return std::acos(std::clamp(a.dot(b), -1.0, 1.0)) * 180.0 / CV_PI;
}

std::vector<ImageFeatures> firstFeatures(const std::vector<cv::Mat> &photos)
{
    const FinderPolicy::Finder finder = FinderPolicy::plan().front();
    FeatureFinder search(FinderPolicy::create(finder));
    search.setBudget(FinderPolicy::budget(finder));
    StitchProgress progress;
    std::vector<ImageFeatures> heads;
    for (const ImageFeatures &f : search.find(photos, progress))
        heads.push_back(FeatureBudget::prefix(f, PairSelector::Settings().previewFeatures));
    return heads;
}

} // namespace

class TestCandidateIndex : public QObject
{
    Q_OBJECT

private slots:
    void proposesTrueNeighbours_data();
    void proposesTrueNeighbours();
    void sameCandidatesOnEveryCore();
    void largeSetJoinsScoringFewPairs();
};

void TestCandidateIndex::proposesTrueNeighbours_data()
{
    QTest::addColumn<int>("views");
    QTest::addColumn<unsigned>("shuffle");

    QTest::newRow("48 views") << 48 << 1u;
    QTest::newRow("96 views") << 96 << 2u;
}

// On its features alone, without help from the order (which is shuffled), every
// view is proposed with its nearest neighbour, most proposed pairs can overlap
// (the rest repeat the scene's towers and windows, and cost a first look each),
// and the proposals grow with the views, not with their pairs.
void TestCandidateIndex::proposesTrueNeighbours()
{
    QFETCH(int, views);
    QFETCH(unsigned, shuffle);

    const Sweep sweep = renderSweep(views, shuffle);
    QCOMPARE(int(sweep.photos.size()), views);
    CandidateIndex::Settings settings;
    settings.orderNeighbours = 0;
    const std::vector<Pair> pairs =
        CandidateIndex(settings).propose(firstFeatures(sweep.photos), true);
    const int n = views;
    QVERIFY(std::is_sorted(pairs.begin(), pairs.end()));
    QVERIFY2(int(pairs.size()) <= settings.candidates * n,
             qPrintable(QString("%1 pairs for %2 views").arg(pairs.size()).arg(n)));
    QVERIFY(int(pairs.size()) * 4 < n * (n - 1) / 2);

    int overlapping = 0;
    for (const auto &[a, b] : pairs)
        overlapping += angleBetween(sweep.axes[size_t(a)], sweep.axes[size_t(b)]) < sweep.diagonal;
    qInfo("%d of %zu proposed pairs can overlap", overlapping, pairs.size());
    QVERIFY2(
        overlapping >= int(0.6 * pairs.size()),
        qPrintable(QString("%1 of %2 proposed pairs overlap").arg(overlapping).arg(pairs.size())));

    for (int a = 0; a < n; ++a) {
        int nearest = -1;
        for (int b = 0; b < n; ++b)
            if (b != a && (nearest < 0 ||
                           angleBetween(sweep.axes[size_t(a)], sweep.axes[size_t(b)]) <
                               angleBetween(sweep.axes[size_t(a)], sweep.axes[size_t(nearest)])))
                nearest = b;
        const Pair pair{std::min(a, nearest), std::max(a, nearest)};
        QVERIFY2(std::binary_search(pairs.begin(), pairs.end(), pair),
                 qPrintable(QString("view %1 and its nearest neighbour %2 were not proposed")
                                .arg(a)
                                .arg(nearest)));
    }
}

void TestCandidateIndex::sameCandidatesOnEveryCore()
{
    const std::vector<ImageFeatures> heads = firstFeatures(renderSweep(48, 3).photos);
    const std::vector<Pair> serial = CandidateIndex().propose(heads, false);
    QVERIFY(!serial.empty());
    QCOMPARE(CandidateIndex().propose(heads, true), serial);
}

// A set large enough for the index: every view joins, while the first pass
// scores a few pairs per view instead of every pair.
void TestCandidateIndex::largeSetJoinsScoringFewPairs()
{
    const Sweep sweep = renderSweep(48, 4);
    const int n = int(sweep.photos.size());
    QVERIFY(n >= PairSelector::Settings().indexFrom);
    const FinderPolicy::Finder finder = FinderPolicy::plan().front();
    FeatureFinder search(FinderPolicy::create(finder));
    search.setBudget(FinderPolicy::budget(finder));
    StitchProgress progress;
    const std::vector<ImageFeatures> features = search.find(sweep.photos, progress);
    NeighbourMatcher matcher;
    const std::vector<cv::detail::MatchesInfo> pairwise = matcher.match(features, progress);
    const NeighbourMatcher::Statistics &stats = matcher.statistics();
    QVERIFY2(SecondLook::leftOut(pairwise, n).empty(),
             qPrintable(QString("%1 views left out").arg(SecondLook::leftOut(pairwise, n).size())));
    QVERIFY2(stats.pairsPreviewed > 0 && stats.pairsPreviewed * 4 < n * (n - 1) / 2,
             qPrintable(QString("%1 pairs scored").arg(stats.pairsPreviewed)));
    QVERIFY2(
        stats.pairsSelected + stats.pairsBridged <= stats.pairsPreviewed,
        qPrintable(
            QString("%1 + %2 pairs matched").arg(stats.pairsSelected).arg(stats.pairsBridged)));
}

QTEST_GUILESS_MAIN(TestCandidateIndex)
#include "tst_candidateindex.moc"
