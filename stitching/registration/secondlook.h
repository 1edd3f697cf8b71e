#ifndef LUMIVANE_SECONDLOOK_H
#define LUMIVANE_SECONDLOOK_H

#include "stitching/registration/finderpolicy.h"
#include "stitching/registration/pairverdicts.h"

#include <opencv2/core.hpp>
#include <opencv2/stitching/detail/matchers.hpp>

#include <functional>
#include <memory>
#include <vector>

class StitchProgress;

// Tries harder for each photo the first pass left out, before calling it out: a
// second finder (SIFT by the policy) on that photo and on its best candidate
// partners, which are the photos the first pass saw most of it in (nearest in the
// order given when it saw nothing), matched with the same geometric check. A set
// whose photos all joined at once pays nothing; a photo that overlaps nothing
// costs the second finder on a few photos and a few matches.
//
// A pair the second look accepts enters the table with the second finder's
// keypoints appended to both photos' keypoints (the matches point past the first
// pass's ones). The estimators read keypoints and matches, never descriptors, so
// the descriptors stay those of the first pass.
class SecondLook
{
public:
    struct Settings
    {
        FinderPolicy::Finder finder;
        int partners = 4; // candidate partners per photo left out
    };

    struct Statistics
    {
        int photosLeftOut = 0; // by the first pass
        int photosSearched = 0;
        int pairsMatched = 0;
        int pairsAccepted = 0;
    };

    // How much the first pass saw of two photos overlapping (0: nothing).
    using Evidence = std::function<int(int, int)>;

    explicit SecondLook(const Settings &settings);

    void setParallel(bool parallel) { inParallel = parallel; }

    // images: the photos at the features' scale, in the features' order. Updates
    // features (appended keypoints) and pairwise (n x n) for the pairs it accepts.
    void run(const std::vector<cv::Mat> &images, std::vector<cv::detail::ImageFeatures> &features,
             std::vector<cv::detail::MatchesInfo> &pairwise, const Evidence &evidence,
             StitchProgress &progress);

    const Statistics &statistics() const { return stats; }
    const PairVerdicts &verdicts() const { return *verdictTable; }
    // Features the second finder kept in each photo, -1 where it did not look.
    const std::vector<int> &featureCounts() const { return counts; }

    // The photos outside the largest group that the accepted pairs tie together.
    static std::vector<int> leftOut(const std::vector<cv::detail::MatchesInfo> &pairwise, int n);

private:
    std::vector<int> partnersOf(int photo, const std::vector<int> &group, int n,
                                const Evidence &evidence) const;
    static void accept(const cv::detail::MatchesInfo &info, int a, int b,
                       const std::vector<cv::detail::ImageFeatures> &second,
                       std::vector<cv::detail::ImageFeatures> &features,
                       std::vector<cv::detail::MatchesInfo> &pairwise, std::vector<int> &offsets);

    Settings settings;
    bool inParallel = true;
    Statistics stats;
    std::shared_ptr<PairVerdicts> verdictTable = std::make_shared<PairVerdicts>();
    std::vector<int> counts;
};

#endif // LUMIVANE_SECONDLOOK_H
