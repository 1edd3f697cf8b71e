#ifndef LUMIVANE_PANORAMAALIGNER_H
#define LUMIVANE_PANORAMAALIGNER_H

#include "stitching/model/alignment.h"
#include "stitching/registration/finderpolicy.h"
#include "stitching/registration/leftoutreason.h"

#include <QString>

#include <opencv2/core.hpp>

#include <vector>

class StitchProgress;

// Photos to an alignment: features (the finder policy's plan, or one finder),
// matching with the geometric check, the camera and lens estimate, levelling,
// and each joined photo's exposure gain. Registration runs at 1.3 MP, gains at
// the seams' 0.1 MP; both scales come from the first photo, as the library takes
// them. Nothing here depends on the surface the panorama is drawn on.
class PanoramaAligner
{
public:
    // One estimation with one finder: how many photos it joined and what it cost.
    struct Attempt
    {
        FinderPolicy::Kind kind = FinderPolicy::Kind::Orb;
        int joined = 0;
        double featuresSeconds = 0;
        double estimateSeconds = 0; // matching and camera estimation
        // Per photo: why registration left it out, if it did.
        std::vector<LeftOutReason::Reason> reasons;
    };

    static constexpr double kRegistrationMegapixels = 1.3;
    static constexpr double kSeamMegapixels = 0.1;

    // Empty: the finder policy's plan.
    void setFinders(std::vector<FinderPolicy::Finder> finders) { forced = std::move(finders); }
    void setParallel(bool parallel) { parallelFeatures = parallel; }
    // Whether photos an attempt leaves out get a second look (see SecondLook).
    void setSecondLook(bool enabled) { secondLook = enabled; }
    // Focal length in pixels of each photo (0: unknown), as EXIF states it.
    void setFocalLengths(std::vector<double> pixels) { focalLengths = std::move(pixels); }

    // photos: CV_8UC3, full size, none empty. The progress's bands for features,
    // matching and estimating are set here, attempt by attempt, within [from, to].
    // An empty alignment joins fewer than two photos.
    Alignment align(const std::vector<cv::Mat> &photos, StitchProgress &progress);

    // Quarter turns the levelling asks of the output for the last alignment.
    int quarterTurns() const { return turns; }
    // The finder whose estimate was kept.
    FinderPolicy::Kind usedKind() const { return kept; }
    // Per photo given to align(), from the attempt that was kept: Joined or why
    // registration left it out.
    const std::vector<LeftOutReason::Reason> &reasons() const { return keptReasons; }
    const std::vector<Attempt> &attempts() const { return tried; }
    // The library's words when an estimation failed inside it.
    QString errorText() const { return error; }

    // Scale that brings a photo of the given area down to the given megapixels;
    // never enlarges.
    static double scaleFor(double megapixels, const cv::Mat &photo);

private:
    Alignment estimate(const FinderPolicy::Finder &finder, int attemptIndex,
                       const std::vector<cv::Mat> &work, double workScale, StitchProgress &progress,
                       int &turnsOut);
    std::vector<double> focalHints(const std::vector<int> &component, double workScale) const;
    static std::vector<double> gainsOf(const std::vector<cv::Mat> &photos,
                                       const Alignment &alignment);

    std::vector<FinderPolicy::Finder> forced;
    bool parallelFeatures = true;
    bool secondLook = true;
    std::vector<double> focalLengths;
    std::vector<Attempt> tried;
    int turns = 0;
    FinderPolicy::Kind kept = FinderPolicy::Kind::Orb;
    std::vector<LeftOutReason::Reason> keptReasons;
    QString error;
};

#endif // LUMIVANE_PANORAMAALIGNER_H
