#ifndef LUMIVANE_SEAMSEARCH_H
#define LUMIVANE_SEAMSEARCH_H

#include <opencv2/core.hpp>

#include <utility>
#include <vector>

class StitchProgress;

// Where one photo hands over to the next: a graph cut through the overlap of every
// pair of warped photos, on colour differences, pair by pair. Each cut narrows the
// two photos' masks, so a later pair sees what earlier ones decided.
class SeamSearch
{
public:
    // A graph cut's time grows faster than its size: one of a million nodes took
    // 30-45 s. Larger parts of an overlap are cut by dynamic programming instead,
    // whose time grows with the overlap's area.
    static constexpr int defaultMaxGraphNodes = 250000;

    explicit SeamSearch(int maxGraphNodes = defaultMaxGraphNodes);

    // The panorama is never searched at more than this many pixels: photos warped far
    // beyond their size (cameras gone wrong, a thin diagonal panorama) would otherwise
    // give the graph cuts millions of nodes.
    static constexpr double maxPanoramaMegapixels = 2.0;

    // The scale to search seams at: the photos' own (a tenth of a megapixel each), or
    // less where the panorama at that scale would exceed maxPanoramaMegapixels.
    // panorama: its size at full scale.
    static double scaleFor(double photoScale, cv::Size panorama);

    // The pairs whose warped rectangles overlap, in the order they are cut.
    static std::vector<std::pair<int, int>> overlappingPairs(const std::vector<cv::Point> &corners,
                                                             const std::vector<cv::Size> &sizes);

    // images: CV_32FC3 warped at seam scale; masks: CV_8U, narrowed in place.
    // Reports a step per pair and stops between pairs once cancelled. Returns how
    // many parts of overlaps were too large for the graph cut.
    int find(const std::vector<cv::UMat> &images, const std::vector<cv::Point> &corners,
             std::vector<cv::UMat> &masks, StitchProgress &progress) const;

private:
    int maxGraphNodes;
};

#endif // LUMIVANE_SEAMSEARCH_H
