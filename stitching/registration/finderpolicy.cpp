#include "stitching/registration/finderpolicy.h"

#include <cstring>

namespace {

// ORB keeps the strongest corners of each pyramid level up to its own count; at
// twice the budget the budget still decides what stays, and where (the sky set
// joins as with ten times the budget), and the search costs little more than
// the budget alone.
constexpr int kOrbDetectFactor = 2;

} // namespace

// Measured on the shared photo sets and on rendered sets of sky, water and night
// views (docs/benchmarks.md): ORB with 2000 features per photo spread over the
// grid, corners down to a contrast of 5, joins every photo that SIFT or the
// library's pipeline joins, and more (a sky view they leave out), at a tenth of
// SIFT's feature cost. So SIFT runs only when ORB's attempt placed fewer than
// half of the photos: its cameras failed, or the photos hold too little for ORB.
// A set with one photo that overlaps nothing (weir) does not pay for SIFT.
std::vector<FinderPolicy::Finder> FinderPolicy::plan()
{
    return {standard(Kind::Orb), standard(Kind::Sift)};
}

bool FinderPolicy::tryNext(int joined, int photos)
{
    return 2 * joined < photos;
}

FinderPolicy::Finder FinderPolicy::standard(Kind kind)
{
    Finder finder;
    finder.kind = kind;
    finder.budget = 2000;
    finder.fastThreshold = 5;
    return finder;
}

FinderPolicy::Finder FinderPolicy::secondLook()
{
    return standard(Kind::Sift);
}

cv::Ptr<cv::Feature2D> FinderPolicy::create(const Finder &finder)
{
    switch (finder.kind) {
    case Kind::Sift:
        return cv::SIFT::create();
    case Kind::Akaze:
        return cv::AKAZE::create();
    case Kind::Orb:
        break;
    }
    const int detect = finder.budget > 0 ? kOrbDetectFactor * finder.budget : 500;
    return cv::ORB::create(detect, 1.2f, 8, 31, 0, 2, cv::ORB::HARRIS_SCORE, 31,
                           finder.fastThreshold);
}

FeatureBudget FinderPolicy::budget(const Finder &finder)
{
    return FeatureBudget(finder.budget, finder.cells);
}

const char *FinderPolicy::name(Kind kind)
{
    switch (kind) {
    case Kind::Sift:
        return "sift";
    case Kind::Akaze:
        return "akaze";
    case Kind::Orb:
        break;
    }
    return "orb";
}

bool FinderPolicy::fromName(const char *text, Kind *kind)
{
    for (Kind candidate : {Kind::Orb, Kind::Sift, Kind::Akaze}) {
        if (std::strcmp(text, name(candidate)) == 0) {
            *kind = candidate;
            return true;
        }
    }
    return false;
}
