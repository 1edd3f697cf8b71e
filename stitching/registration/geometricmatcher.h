#ifndef LUMIVANE_GEOMETRICMATCHER_H
#define LUMIVANE_GEOMETRICMATCHER_H

#include <opencv2/stitching/detail/matchers.hpp>

class PairVerdicts;

// Matches the features of two photos and decides by their geometry whether the
// photos overlap: nearest neighbours that pass the ratio test both ways, a
// homography found by RANSAC, and acceptance only when enough inliers spread over
// the overlap that the homography predicts, and the homography keeps the matched
// points in front of the camera, unmirrored and not absurdly scaled. Unlike the
// library's matcher it does not drop a pair for being too alike (two crops of one
// photo, an overlap without lens distortion), nor judge a pair by the share of
// inliers alone; it does refuse the same view twice (a photo added twice).
//
// The result is a cv::detail::MatchesInfo as the library's estimators and bundle
// adjusters read it: the homography maps centred coordinates (origin in the
// middle of each photo), an accepted pair has a confidence above
// kJoinThreshold and at most maxInliers inliers marked (num_inliers counts
// them), a refused one confidence 0 and no homography. Everything here is
// deterministic: exact nearest neighbours and the library's seeded RANSAC, so the
// same features give the same matches whatever threads run them. As a
// cv::detail::FeaturesMatcher it is what the pipeline's PairMatcher drives.
class GeometricMatcher : public cv::detail::FeaturesMatcher
{
public:
    struct Settings
    {
        float ratio = 0.7f;        // nearest below this share of the second nearest
        double reprojection = 3.0; // RANSAC inlier distance, pixels of the matched images
        int minInliers = 12;
        // Area of the inliers' hull over the area of the overlap, in both photos:
        // refuses a homography fitted to one small patch. Kept low, because a true
        // overlap of sky or water has its inliers on a small textured part.
        double minSpread = 0.01;
        // Largest local change of area the homography may make where the photos
        // were matched (and its inverse).
        double maxScale = 16.0;
        // Inliers handed on per pair, spread over the overlap; 0 hands on all.
        int maxInliers = 200;
    };

    // What the check saw, for benchmarks and tests.
    struct Report
    {
        int matches = 0;
        int inliers = 0;        // of the RANSAC homography, 0 when none was found
        double spread = 0;      // as in Settings::minSpread
        bool plausible = false; // the homography passed the shape checks
        bool sameView = false;  // it leaves the photo where it is
        // The smaller of the two shares of a photo that the homography carries into
        // the other: near 1 for frames that barely move (a burst, a bracket).
        double overlap = 0;
        bool accepted = false;
    };

    GeometricMatcher();
    // threadSafe: whether pairs may be matched on several threads at once.
    explicit GeometricMatcher(const Settings &settings, bool threadSafe = true);

    const Settings &checks() const { return settings; }
    // Pairs matched through the cv::detail::FeaturesMatcher interface leave their
    // report there, by the photos' img_idx.
    void setVerdicts(PairVerdicts *table) { verdicts = table; }

    cv::detail::MatchesInfo check(const cv::detail::ImageFeatures &a,
                                  const cv::detail::ImageFeatures &b,
                                  Report *report = nullptr) const;

    // Confidence that an accepted pair exceeds; pass it to the estimators and to
    // cv::detail::leaveBiggestComponent.
    static constexpr double kJoinThreshold = 1.0;

protected:
    void match(const cv::detail::ImageFeatures &a, const cv::detail::ImageFeatures &b,
               cv::detail::MatchesInfo &info) override;

private:
    void judge(const cv::Matx33d &H, const std::vector<cv::Point2f> &from,
               const std::vector<cv::Point2f> &to, const std::vector<uchar> &mask, cv::Size a,
               cv::Size b, Report &seen) const;
    int keepSpreadInliers(const std::vector<cv::DMatch> &matches,
                          const cv::detail::ImageFeatures &a, std::vector<uchar> &mask) const;

    Settings settings;
    PairVerdicts *verdicts = nullptr;
};

#endif // LUMIVANE_GEOMETRICMATCHER_H
