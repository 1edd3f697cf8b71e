/*
 * Compares two descriptor sets exhaustively and keeps, for every row of either set, its nearest
 * partner and the two smallest distances. search() takes the first set in blocks of rows, fills a
 * distance matrix per block and hands it to searchBlock(), which updates both directions in one
 * sweep. The results build up across blocks in the index, best and second arrays, so both objects
 * must come in freshly constructed with matching row counts. Float distances stay squared in these
 * arrays.
 */
#include "stitching/registration/nearestneighbours.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// Rows of the first set compared at once: the block of distances (rows x the
// second set) stays within the processor's cache for a few thousand features.
constexpr int kBlockRows = 64;

// The processor's population count makes the Hamming distance of a 32-byte ORB
// descriptor four instructions; without it the compiler counts bits by
// arithmetic. The library's own Hamming distance pays a call, a trace region and
// a dispatch check per pair of descriptors, most of the matching time.
#if defined(__x86_64__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define LUMIVANE_POPCOUNT_CLONES __attribute__((target_clones("popcnt", "default")))
#endif
#endif
#ifndef LUMIVANE_POPCOUNT_CLONES
#define LUMIVANE_POPCOUNT_CLONES
#endif

// memcpy reads eight bytes at any alignment; byte order does not matter, since the words are only
// XORed and their bits counted.
std::uint64_t word(const uchar *bytes, int index)
{
    std::uint64_t value;
    std::memcpy(&value, bytes + 8 * index, 8);
    return value;
}

// ORB's 32-byte descriptors, unrolled.
LUMIVANE_POPCOUNT_CLONES
void hammingBlock32(const cv::Mat &a, const cv::Mat &b, cv::Mat &distances)
{
    for (int i = 0; i < a.rows; ++i) {
        const uchar *p = a.ptr<uchar>(i);
        const std::uint64_t p0 = word(p, 0), p1 = word(p, 1), p2 = word(p, 2), p3 = word(p, 3);
        float *out = distances.ptr<float>(i);
        for (int j = 0; j < b.rows; ++j) {
            const uchar *q = b.ptr<uchar>(j);
            out[j] = static_cast<float>(
                __builtin_popcountll(p0 ^ word(q, 0)) + __builtin_popcountll(p1 ^ word(q, 1)) +
                __builtin_popcountll(p2 ^ word(q, 2)) + __builtin_popcountll(p3 ^ word(q, 3)));
        }
    }
}

LUMIVANE_POPCOUNT_CLONES
void hammingBlock(const cv::Mat &a, const cv::Mat &b, cv::Mat &distances)
{
    const int bytes = a.cols;
    if (bytes == 32) {
        hammingBlock32(a, b, distances);
        return;
    }
    // Rows of other lengths go by whole words and then the odd bytes: 61 bytes make 7 words, and
    // the last loop takes the remaining 5 one at a time.
    const int words = bytes / 8;
    for (int i = 0; i < a.rows; ++i) {
        const uchar *p = a.ptr<uchar>(i);
        float *out = distances.ptr<float>(i);
        for (int j = 0; j < b.rows; ++j) {
            const uchar *q = b.ptr<uchar>(j);
            int d = 0;
            for (int w = 0; w < words; ++w)
                d += __builtin_popcountll(word(p, w) ^ word(q, w));
            for (int t = 8 * words; t < bytes; ++t)
                d += __builtin_popcount(static_cast<unsigned>(p[t] ^ q[t]));
            out[j] = static_cast<float>(d);
        }
    }
}

} // namespace

// The largest float stands for no distance yet, and index stays -1 for a row that met no
// candidate. A negative count gives empty arrays.
NearestNeighbours::NearestNeighbours(int count)
    : index(static_cast<size_t>(std::max(0, count)), -1),
      best(static_cast<size_t>(std::max(0, count)), std::numeric_limits<float>::max()),
      second(static_cast<size_t>(std::max(0, count)), std::numeric_limits<float>::max())
{}

float NearestNeighbours::distance(int row) const
{
    const float value = best[static_cast<size_t>(row)];
    return squared ? std::sqrt(value) : value;
}

bool NearestNeighbours::passes(int row, float ratio) const
{
    const auto k = static_cast<size_t>(row);
    // With a single candidate there is no second distance to compare against, so the row fails
    // instead of passing by default.
    if (index[k] < 0 || second[k] == std::numeric_limits<float>::max())
        return false;
    // Squared distances need the ratio squared as well: at ratio 0.5, distances 2 and 5 are stored
    // as 4 and 25, and 4 < 0.25 * 25 agrees with 2 < 0.5 * 5.
    return squared ? best[k] < ratio * ratio * second[k] : best[k] < ratio * second[k];
}

void NearestNeighbours::offer(int row, float value, int other)
{
    const auto k = static_cast<size_t>(row);
    if (value >= second[k])
        return;
    if (value < best[k]) {
        // The old best becomes the runner-up before it is overwritten. A value equal to best goes
        // to second instead, so the earlier index stays and a tie of 12 and 12 leaves both
        // distances alike.
        second[k] = best[k];
        best[k] = value;
        index[k] = other;
    } else {
        second[k] = value;
    }
}

// Most distances are farther than both neighbours found so far: one comparison
// each, the row's two nearest in registers.
void NearestNeighbours::searchBlock(const cv::Mat &distances, int firstRow,
                                    NearestNeighbours &backward)
{
    float *columnSecond = backward.second.data();
    for (int r = 0; r < distances.rows; ++r) {
        const float *row = distances.ptr<float>(r);
        const int at = firstRow + r;
        float rowBest = best[static_cast<size_t>(at)];
        float rowSecond = second[static_cast<size_t>(at)];
        int rowIndex = index[static_cast<size_t>(at)];
        for (int c = 0; c < distances.cols; ++c) {
            const float value = row[c];
            if (value < rowSecond) {
                if (value < rowBest) {
                    rowSecond = rowBest;
                    rowBest = value;
                    rowIndex = c;
                } else {
                    rowSecond = value;
                }
            }
            if (value < columnSecond[c])
                backward.offer(c, value, at);
        }
        best[static_cast<size_t>(at)] = rowBest;
        second[static_cast<size_t>(at)] = rowSecond;
        index[static_cast<size_t>(at)] = rowIndex;
    }
}

void NearestNeighbours::search(const cv::Mat &a, const cv::Mat &b, NearestNeighbours &forward,
                               NearestNeighbours &backward)
{
    CV_Assert(a.type() == b.type() && a.cols == b.cols);
    CV_Assert(forward.count() == a.rows && backward.count() == b.rows);
    const bool binary = a.depth() == CV_8U;
    CV_Assert(binary || a.depth() == CV_32F);
    forward.squared = backward.squared = !binary;
    cv::Mat distances;
    // Each block shifts its row numbers by start: row 3 of the second block is row 67 of a.
    for (int start = 0; start < a.rows; start += kBlockRows) {
        const cv::Mat rows = a.rowRange(start, std::min(a.rows, start + kBlockRows));
        if (binary) {
            // hammingBlock() writes through row pointers and needs the matrix allocated; create()
            // reallocates only when the size differs, as for a shorter last block.
            distances.create(rows.rows, b.rows, CV_32F);
            hammingBlock(rows, b, distances);
        } else {
            cv::batchDistance(rows, b, distances, CV_32F, cv::noArray(), cv::NORM_L2SQR);
        }
        forward.searchBlock(distances, start, backward);
    }
}
