#include "stitching/registration/candidateindex.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

namespace {

using Pair = CandidateIndex::Pair;

constexpr uint64 kSeed = 0x1dec5eed;
// Bits a float descriptor is reduced to.
constexpr int kProjectedBits = 64;
// Descriptors per bucket the key length aims at: a few, so that a match is
// likely to be among them and a stranger is not.
constexpr double kFeaturesPerBucket = 2.5;
constexpr int kMinKeyBits = 8;
constexpr int kMaxKeyBits = 24;

cv::Mat descriptorsOf(const cv::detail::ImageFeatures &features)
{
    return features.descriptors.getMat(cv::ACCESS_READ);
}

// One row of bits per descriptor: binary descriptors as they are, float ones by
// the signs of fixed random projections around the mean descriptor.
cv::Mat bitsOf(const cv::Mat &all)
{
    if (all.depth() == CV_8U || all.empty())
        return all;
    cv::Mat values;
    all.convertTo(values, CV_32F);
    cv::Mat mean;
    cv::reduce(values, mean, 0, cv::REDUCE_AVG);
    cv::Mat directions(kProjectedBits, values.cols, CV_32F);
    cv::RNG rng(kSeed);
    rng.fill(directions, cv::RNG::NORMAL, 0.0, 1.0);
    cv::Mat projected = (values - cv::repeat(mean, values.rows, 1)) * directions.t();
    cv::Mat bits = cv::Mat::zeros(values.rows, kProjectedBits / 8, CV_8U);
    for (int r = 0; r < projected.rows; ++r)
        for (int b = 0; b < kProjectedBits; ++b)
            if (projected.at<float>(r, b) > 0)
                bits.at<uchar>(r, b / 8) |= uchar(1u << (b % 8));
    return bits;
}

uint32_t keyOf(const uchar *row, const std::vector<int> &positions)
{
    uint32_t key = 0;
    for (int position : positions)
        key = (key << 1) | ((row[position / 8] >> (position % 8)) & 1u);
    return key;
}

} // namespace

struct CandidateIndex::Index
{
    int photos = 0;
    cv::Mat bits;                               // one row per feature of every photo
    std::vector<int> owner;                     // photo of each row
    std::vector<int> firstRow;                  // first row of each photo, and the end
    std::vector<std::vector<uint32_t>> keys;    // per table, per row
    std::vector<std::vector<uint64_t>> buckets; // per table: key << 32 | row, sorted
};

CandidateIndex::Index
CandidateIndex::build(const std::vector<cv::detail::ImageFeatures> &features) const
{
    Index index;
    index.photos = static_cast<int>(features.size());
    std::vector<cv::Mat> rows;
    index.firstRow.push_back(0);
    for (size_t i = 0; i < features.size(); ++i) {
        const cv::Mat descriptors = descriptorsOf(features[i]);
        const bool usable =
            !descriptors.empty() && (rows.empty() || (descriptors.type() == rows[0].type() &&
                                                      descriptors.cols == rows[0].cols));
        if (usable) {
            rows.push_back(descriptors);
            index.owner.insert(index.owner.end(), size_t(descriptors.rows), int(i));
        }
        index.firstRow.push_back(static_cast<int>(index.owner.size()));
    }
    if (rows.empty())
        return index;
    cv::Mat all;
    cv::vconcat(rows, all);
    index.bits = bitsOf(all);

    const int count = index.bits.rows;
    const int codeBits = index.bits.cols * 8;
    const int keyBits = std::clamp(int(std::lround(std::log2(count / kFeaturesPerBucket))),
                                   kMinKeyBits, std::min(kMaxKeyBits, codeBits));
    cv::RNG rng(kSeed);
    std::vector<int> order(static_cast<size_t>(codeBits));
    for (int t = 0; t < settings.tables; ++t) {
        std::iota(order.begin(), order.end(), 0);
        cv::randShuffle(order, 1.0, &rng);
        const std::vector<int> positions(order.begin(), order.begin() + keyBits);
        std::vector<uint32_t> keys(static_cast<size_t>(count));
        std::vector<uint64_t> bucket(static_cast<size_t>(count));
        for (int r = 0; r < count; ++r) {
            keys[size_t(r)] = keyOf(index.bits.ptr(r), positions);
            bucket[size_t(r)] = (uint64_t(keys[size_t(r)]) << 32) | uint64_t(r);
        }
        std::sort(bucket.begin(), bucket.end());
        index.keys.push_back(std::move(keys));
        index.buckets.push_back(std::move(bucket));
    }
    return index;
}

// For each feature of the photo and each table, one vote per feature of another
// photo in the same bucket, unless the bucket is too full to mean anything.
std::vector<float> CandidateIndex::vote(const Index &index, int photo) const
{
    std::vector<float> votes(static_cast<size_t>(index.photos), 0.f);
    if (index.buckets.empty())
        return votes;
    const int limit = settings.bucketLimit;
    for (int r = index.firstRow[size_t(photo)]; r < index.firstRow[size_t(photo) + 1]; ++r)
        for (size_t t = 0; t < index.buckets.size(); ++t) {
            const std::vector<uint64_t> &bucket = index.buckets[t];
            const uint64_t key = uint64_t(index.keys[t][size_t(r)]) << 32;
            const auto from = std::lower_bound(bucket.begin(), bucket.end(), key);
            const auto to = std::lower_bound(from, bucket.end(), key + (uint64_t(1) << 32));
            if (to - from > limit)
                continue;
            for (auto at = from; at != to; ++at) {
                const int other = index.owner[size_t(*at & 0xffffffffu)];
                if (other != photo)
                    votes[size_t(other)] += 1.f;
            }
        }
    return votes;
}

// The best-voted photos, ties to the nearer in the order given.
std::vector<int> CandidateIndex::best(const std::vector<float> &votes, int photo) const
{
    std::vector<std::tuple<float, int, int>> ranked; // -votes, distance in order, index
    for (size_t j = 0; j < votes.size(); ++j)
        if (votes[j] > 0)
            ranked.emplace_back(-votes[j], std::abs(int(j) - photo), int(j));
    const size_t keep = std::min(ranked.size(), size_t(std::max(0, settings.candidates)));
    std::partial_sort(ranked.begin(), ranked.begin() + long(keep), ranked.end());
    std::vector<int> chosen;
    for (size_t k = 0; k < keep; ++k)
        chosen.push_back(std::get<2>(ranked[k]));
    return chosen;
}

std::vector<Pair> CandidateIndex::propose(const std::vector<cv::detail::ImageFeatures> &features,
                                          bool parallel) const
{
    const Index index = build(features);
    const int n = index.photos;
    std::vector<std::vector<int>> chosen(static_cast<size_t>(n));
    auto work = [&](const cv::Range &range) {
        for (int i = range.start; i < range.end; ++i)
            chosen[size_t(i)] = best(vote(index, i), i);
    };
    if (parallel && n > 1)
        cv::parallel_for_(cv::Range(0, n), work);
    else
        work(cv::Range(0, n));

    const auto hasFeatures = [&index](int i) {
        return index.firstRow[size_t(i) + 1] > index.firstRow[size_t(i)];
    };
    std::vector<Pair> pairs;
    for (int i = 0; i < n; ++i) {
        for (int j : chosen[size_t(i)])
            pairs.emplace_back(std::min(i, j), std::max(i, j));
        for (int step = 1; step <= settings.orderNeighbours && i + step < n; ++step)
            if (hasFeatures(i) && hasFeatures(i + step))
                pairs.emplace_back(i, i + step);
    }
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    return pairs;
}
