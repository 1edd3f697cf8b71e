#ifndef LUMIVANE_GROUPFINDER_H
#define LUMIVANE_GROUPFINDER_H

#include "grouping/neighbourproposals.h"
#include "grouping/photogroups.h"
#include "grouping/photosketch.h"
#include "stitching/registration/finderpolicy.h"
#include "stitching/registration/geometricmatcher.h"

#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// Finds the panoramas among the photos of a folder, before any of them is read for
// a stitch. Cheap facts first: the EXIF of every photo says in which order they
// were taken and which neighbours could belong together (NeighbourProposals).
// Then each photo is read small (PhotoPreview) and its features found by the
// stitch's own finder; each proposed pair is put to the stitch's own geometric
// check, and the pairs it confirms are joined into groups (PhotoGroups): a pan
// where the camera turned, a stack where the frames barely moved (a burst, an
// exposure bracket), which is no panorama on its own.
//
// Two looks. The first compares every proposed pair by a few hundred features of
// each photo, which confirms most overlaps at a small part of the cost. A pair
// with little overlap keeps only a few dozen of them in common, too few for the
// check, which counts inliers rather than shares of them; so each photo and the
// one taken next, where the first look left them in different groups, are
// compared again with all the features the stitch itself would find in them.
//
// Works on every core; can be stopped between any two photos or pairs.
class GroupFinder
{
public:
    struct Settings
    {
        FinderPolicy::Finder finder = defaultFinder();
        // Features per photo of the first look: as many over a small copy's 0.2
        // megapixels as the stitch keeps over the 1.3 it registers at.
        int firstLookFeatures = 500;
        GeometricMatcher::Settings checks;
        NeighbourProposals::Settings proposals;
        // Frames that see at least this share of each other barely moved.
        double stackOverlap = 0.8;
    };

    enum class Stage
    {
        Reading,  // photos read small, one step each
        Comparing // proposed pairs checked, one step each
    };
    using ProgressHandler = std::function<void(Stage stage, int done, int total)>;

    enum class Link
    {
        None,
        Pan,
        Stack
    };

    struct Result
    {
        // Indices into the files given, as PhotoGroups::Grouping orders them: in the
        // order the photos were taken.
        PhotoGroups::Grouping grouping;
        std::vector<int> unreadable; // files that are no photo the list takes
        std::vector<bool> brackets;  // per stack: its frames differ in exposure
        int pairsChecked = 0;        // by the first look
        int pairsLookedAgain = 0;    // by the second
        bool cancelled = false;
    };

    GroupFinder() = default;
    explicit GroupFinder(const Settings &settings) : settings(settings) {}

    void setProgressHandler(ProgressHandler handler) { progress = std::move(handler); }
    void setCancelFlag(const std::atomic_bool *flag) { cancelFlag = flag; }
    // The memory one photo's pixels may take (see DecoderPolicy::photoLimit); 0: the
    // memory the system has free decides.
    void setMemoryBudget(qint64 bytes) { memoryBudget = bytes; }

    Result find(const QStringList &files) const;

    // The steps of find(), for benchmarks that put other rules on the same sketches.
    std::vector<PhotoSketch> sketch(const QStringList &files) const;
    Result group(const std::vector<PhotoSketch> &sketches) const;

    // What a checked pair is, by what the geometric check saw.
    static Link judge(const GeometricMatcher::Report &report,
                      const GeometricMatcher::Settings &checks, double stackOverlap);

    static FinderPolicy::Finder defaultFinder();

private:
    bool cancelled() const { return cancelFlag && cancelFlag->load(std::memory_order_relaxed); }
    struct Look
    {
        bool firstLook;  // which of a sketch's feature sets it compares
        int stepsBefore; // progress already reported
        int steps;       // progress to report in all
        // RANSAC's generator starts each pair at seed plus the pair's step.
        uint64_t seed;
    };
    std::vector<GeometricMatcher::Report> check(const std::vector<PhotoSketch> &sketches,
                                                const std::vector<std::pair<int, int>> &pairs,
                                                const Look &look) const;
    static std::vector<std::pair<int, int>>
    secondLookPairs(const std::vector<int> &order, const std::vector<std::pair<int, int>> &pairs,
                    const std::vector<GroupFinder::Link> &links, const PhotoGroups &groups);
    void link(PhotoGroups &groups, const std::vector<std::pair<int, int>> &pairs,
              const std::vector<GeometricMatcher::Report> &reports,
              std::vector<Link> *links = nullptr) const;
    bool isBracket(const std::vector<PhotoSketch> &sketches, const std::vector<int> &stack) const;

    Settings settings;
    ProgressHandler progress;
    const std::atomic_bool *cancelFlag = nullptr;
    qint64 memoryBudget = 0;
};

#endif // LUMIVANE_GROUPFINDER_H
