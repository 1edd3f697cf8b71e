#ifndef LUMIVANE_PHOTOREGISTRATION_H
#define LUMIVANE_PHOTOREGISTRATION_H

#include "stitching/registration/finderpolicy.h"
#include "stitching/registration/leftoutreason.h"
#include "stitching/registration/neighbourmatcher.h"
#include "stitching/registration/secondlook.h"

#include <opencv2/core.hpp>
#include <opencv2/stitching/detail/matchers.hpp>

#include <vector>

class StitchProgress;

// The registration of one attempt: every photo's features with one finder, the
// pairs worth matching matched with the geometric check, a second look at the
// photos it left out (see SecondLook), and for each photo still outside the
// largest group the reason that what was seen gives.
class PhotoRegistration
{
public:
    struct Result
    {
        std::vector<cv::detail::ImageFeatures> features;
        std::vector<cv::detail::MatchesInfo> pairwise; // n x n, as the estimators read it
        // One per photo: Joined for the photos of the largest group.
        std::vector<LeftOutReason::Reason> reasons;
        double featuresSeconds = 0;
        NeighbourMatcher::Statistics matching;
        SecondLook::Statistics secondLook;
    };

    explicit PhotoRegistration(const FinderPolicy::Finder &finder);

    void setParallel(bool parallel) { inParallel = parallel; }
    // Whether photos left out get a second look (benchmarks and tests turn it off).
    void setSecondLook(bool enabled) { secondLookEnabled = enabled; }

    // images at the registration scale. Reports features, matching and the second
    // look to progress; throws its Cancelled from a checkpoint.
    Result run(const std::vector<cv::Mat> &images, StitchProgress &progress) const;

    // Whether the photos an attempt with this finder left out get a second look.
    static bool worthASecondLook(const FinderPolicy::Finder &finder,
                                 const std::vector<cv::detail::MatchesInfo> &pairwise);
    static std::vector<LeftOutReason::Reason>
    explain(const std::vector<cv::detail::MatchesInfo> &pairwise, const PairVerdicts &first,
            const SecondLook &second);

private:
    FinderPolicy::Finder finder;
    bool inParallel = true;
    bool secondLookEnabled = true;
};

#endif // LUMIVANE_PHOTOREGISTRATION_H
