/*
 * Finds the largest rectangle of non-zero mask pixels and decides whether it is big enough to
 * offer as a crop. One pass over the rows keeps, per column, the length of the filled run ending
 * there, and a stack search over these heights updates a best rectangle shared by all rows.
 */
#include "stitching/composition/cropsearch.h"

#include <vector>

namespace {

struct Best
{
    qint64 area = 0;
    QRect rect;
};

// Largest rectangle under the histogram of filled-run heights that end at row y.
// Each column enters and leaves the stack once, so a row costs O(width).
void bestUnderHistogram(const std::vector<int> &heights, int y, std::vector<int> &stack, Best &best)
{
    const int width = static_cast<int>(heights.size());
    stack.clear();
    for (int x = 0; x <= width; ++x) {
        // The extra column of height 0 empties the stack. For heights 2, 1, 2 it pops the last
        // column (area 2), then the middle one, whose height 1 spans all three columns: area 3,
        // the best.
        const int h = x < width ? heights[size_t(x)] : 0;
        while (!stack.empty() && heights[size_t(stack.back())] >= h) {
            const int top = heights[size_t(stack.back())];
            stack.pop_back();
            const int left = stack.empty() ? 0 : stack.back() + 1;
            const qint64 area = qint64(top) * (x - left);
            // On equal areas the first one found stays.
            if (area > best.area) {
                best.area = area;
                best.rect = QRect(left, y - top + 1, x - left, top);
            }
        }
        stack.push_back(x);
    }
}

} // namespace

QRect CropSearch::largestFilledRect(const cv::Mat &mask)
{
    CV_Assert(mask.empty() || mask.type() == CV_8UC1);
    std::vector<int> heights(size_t(mask.cols), 0);
    std::vector<int> stack;
    stack.reserve(size_t(mask.cols) + 1);
    Best best;
    for (int y = 0; y < mask.rows; ++y) {
        const uchar *row = mask.ptr<uchar>(y);
        for (int x = 0; x < mask.cols; ++x)
            heights[size_t(x)] = row[x] ? heights[size_t(x)] + 1 : 0;
        bestUnderHistogram(heights, y, stack, best);
    }
    return best.rect;
}

CropSearch::Suggestion CropSearch::suggest(const cv::Mat &mask)
{
    Suggestion suggestion;
    suggestion.rect = QRect(0, 0, mask.cols, mask.rows);
    const QRect filled = largestFilledRect(mask);
    const double whole = double(mask.total());
    // An 1000x800 mask needs at least 400000 pixels in the rectangle; an empty mask keeps its
    // empty rectangle with filled false.
    if (!filled.isEmpty() && double(filled.width()) * filled.height() >= minimumShare * whole) {
        suggestion.rect = filled;
        suggestion.filled = true;
    }
    return suggestion;
}
