#ifndef LUMIVANE_NEARESTNEIGHBOURS_H
#define LUMIVANE_NEARESTNEIGHBOURS_H

#include <opencv2/core.hpp>

#include <vector>

// The two nearest descriptors of every row of one set among another, found
// exactly by comparing all of them: binary descriptors (8-bit rows) by Hamming
// distance, float descriptors by Euclidean distance. Exact search gives the same
// answer on every run and thread, which the library's randomised search trees do
// not; with a few thousand features per photo it is also about as fast.
class NearestNeighbours
{
public:
    explicit NearestNeighbours(int count);

    int count() const { return static_cast<int>(index.size()); }
    int nearest(int row) const { return index[static_cast<size_t>(row)]; }
    float distance(int row) const;
    // The nearest is closer than ratio times the second nearest.
    bool passes(int row, float ratio) const;

    // Both directions from one pass over all distances: a's rows among b's and
    // b's rows among a's. Both sets have the same type and row length.
    static void search(const cv::Mat &a, const cv::Mat &b, NearestNeighbours &forward,
                       NearestNeighbours &backward);

private:
    void offer(int row, float value, int other);
    void searchBlock(const cv::Mat &distances, int firstRow, NearestNeighbours &backward);

    // Hamming distances, or squared Euclidean distances for float descriptors.
    std::vector<int> index;
    std::vector<float> best;
    std::vector<float> second;
    bool squared = false;
};

#endif // LUMIVANE_NEARESTNEIGHBOURS_H
