#ifndef LUMIVANE_REGISTRATIONBUDGET_H
#define LUMIVANE_REGISTRATIONBUDGET_H

#include <QtGlobal>

#include <opencv2/core.hpp>

#include <vector>

// Works out, before any feature is searched, the memory that registering a set of
// photos will need, so that a set too large for the machine is refused with the
// reason instead of running until the system ends it. Counted is what grows with
// the photos: each photo's copy at the registration scale and its features, and
// the tables over every pair of photos (the matches the estimators read, a table
// of each round of matches, the first look's scores). What registration needs
// whatever the count (the finders' scale spaces, the threads) is left to the
// memory the budget leaves free.
class RegistrationBudget
{
public:
    struct Estimate
    {
        qint64 bytes = 0; // what registration will need
        qint64 limit = 0; // what it may have; 0 when the system does not say
        bool fits() const { return limit <= 0 || bytes <= limit; }
    };

    // A table cell per ordered pair of photos: two cv::detail::MatchesInfo of 168
    // bytes (the matches kept and the round's), the first look's scores and the
    // pairs it goes through. Measured: 410 bytes per cell, from the peak resident
    // size of 200 and 400 photos registered (docs/benchmarks.md).
    static constexpr qint64 kBytesPerPairCell = 410;
    // A feature as the most costly finder keeps it: a key point of 28 bytes and a
    // descriptor of 128 floats (SIFT, which runs when ORB places too few photos,
    // and for the second look).
    static constexpr qint64 kBytesPerFeature = 28 + 128 * 4;

    // photos: the full photos, the first setting the registration scale as the
    // aligner takes it; budget: bytes registration may use (0: what the system has
    // free).
    static Estimate estimate(const std::vector<cv::Mat> &photos, qint64 budget);
    // For `photos` photos of `workPixels` pixels in all at the registration scale.
    static qint64 bytes(qint64 photos, double workPixels);
};

#endif // LUMIVANE_REGISTRATIONBUDGET_H
