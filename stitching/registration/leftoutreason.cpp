/*
 * Turns the evidence about one left-out photo into a single reason, testing the causes in a fixed
 * order and returning at the first that holds.
 */
#include "stitching/registration/leftoutreason.h"

LeftOutReason::Reason LeftOutReason::explain(const Evidence &evidence,
                                             const GeometricMatcher::Settings &checks)
{
    if (evidence.inOtherGroup)
        return Reason::OtherGroup;
    if (evidence.features >= 0 && evidence.features < kLittleTexture)
        return Reason::LittleTexture;
    bool small = false, failed = false;
    for (const GeometricMatcher::Report &report : evidence.reports) {
        if (report.inliers >= checks.minInliers && (!report.plausible || report.sameView))
            failed = true;
        else if (report.plausible && report.inliers >= kSomeOverlap)
            small = true;
    }
    // One plausible small overlap outranks failed checks on other pairs, so both flags are
    // gathered before either is returned.
    if (small)
        return Reason::SmallOverlap;
    if (failed)
        return Reason::FailedCheck;
    return Reason::NoOverlap;
}
