/*
 * Runs one registration attempt in a fixed order: features, matching, the second look where it is
 * worth it, then a reason for each photo. The steps share the result's features and pairwise
 * table, which the second look extends in place, so the reasons are worked out last, from the
 * final table. The first matcher has to live until then, as it supplies both the evidence that
 * ranks partners and the first set of verdicts.
 */
#include "stitching/registration/photoregistration.h"

#include "stitching/registration/featurefinder.h"
#include "stitching/stitchprogress.h"

#include <QElapsedTimer>

#include <cmath>

PhotoRegistration::PhotoRegistration(const FinderPolicy::Finder &finder) : finder(finder) {}

PhotoRegistration::Result PhotoRegistration::run(const std::vector<cv::Mat> &images,
                                                 StitchProgress &progress) const
{
    Result result;
    QElapsedTimer clock;
    clock.start();
    progress.begin(StitchProgress::Stage::Features, static_cast<int>(images.size()));
    FeatureFinder features(FinderPolicy::create(finder));
    features.setBudget(FinderPolicy::budget(finder));
    features.setParallel(inParallel);
    result.features = features.find(images, progress);
    // Read before matching starts, so the time covers the first finder alone and not the second
    // look's search.
    result.featuresSeconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;

    // Each pair's RANSAC draws from a generator seeded by this thread's; starting
    // it afresh makes every stitch behave like the first one of the program.
    cv::theRNG() = cv::RNG();
    NeighbourMatcher matcher;
    matcher.setParallel(inParallel);
    result.pairwise = matcher.match(result.features, progress);
    result.matching = matcher.statistics();

    SecondLook second({FinderPolicy::secondLook(), FinderPolicy::kSecondLookPartners});
    second.setParallel(inParallel);
    // When this is skipped, the second look keeps zero statistics, an empty verdict table and no
    // feature counts, all of which explain() accepts.
    if (secondLookEnabled && worthASecondLook(finder, result.pairwise))
        second.run(
            images, result.features, result.pairwise,
            [&matcher](int a, int b) { return matcher.evidence(a, b); }, progress);
    result.secondLook = second.statistics();
    result.reasons = explain(result.pairwise, matcher.verdicts(), second);
    return result;
}

// An attempt with the second look's own finder has nothing to look again with, and
// one that placed fewer than half of the photos is followed by that finder on
// every photo anyway (see FinderPolicy::tryNext).
bool PhotoRegistration::worthASecondLook(const FinderPolicy::Finder &finder,
                                         const std::vector<cv::detail::MatchesInfo> &pairwise)
{
    // The table is n x n, so 1600 cells mean 40 photos; rounding keeps a root a hair below the
    // whole number from losing a photo.
    const int n = static_cast<int>(std::lround(std::sqrt(double(pairwise.size()))));
    int joined = n - static_cast<int>(SecondLook::leftOut(pairwise, n).size());
    if (joined < 2)
        joined = 0; // one photo alone is no panorama
    return finder.kind != FinderPolicy::secondLook().kind && !FinderPolicy::tryNext(joined, n);
}

std::vector<LeftOutReason::Reason>
PhotoRegistration::explain(const std::vector<cv::detail::MatchesInfo> &pairwise,
                           const PairVerdicts &first, const SecondLook &second)
{
    const int n = static_cast<int>(std::lround(std::sqrt(double(pairwise.size()))));
    std::vector<LeftOutReason::Reason> reasons(static_cast<size_t>(n),
                                               LeftOutReason::Reason::Joined);
    const GeometricMatcher::Settings checks;
    for (int photo : SecondLook::leftOut(pairwise, n)) {
        LeftOutReason::Evidence evidence;
        // One accepted pair settles it, so the loop stops there: the photo is outside the largest
        // group, and its partner is then in the same smaller one.
        for (int j = 0; j < n && !evidence.inOtherGroup; ++j)
            evidence.inOtherGroup =
                j != photo && pairwise[size_t(photo) * size_t(n) + size_t(j)].confidence >
                                  GeometricMatcher::kJoinThreshold;
        const std::vector<int> &counts = second.featureCounts();
        // The counts are empty if the second look did not run, and the evidence then keeps its
        // default.
        if (size_t(photo) < counts.size())
            evidence.features = counts[size_t(photo)];
        // A pair matched by both finders contributes two reports, one from each table.
        for (const PairVerdicts *table : {&first, &second.verdicts()})
            for (const auto &[partner, report] : table->of(photo))
                evidence.reports.push_back(report);
        reasons[size_t(photo)] = LeftOutReason::explain(evidence, checks);
    }
    return reasons;
}
