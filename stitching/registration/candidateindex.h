#ifndef LUMIVANE_CANDIDATEINDEX_H
#define LUMIVANE_CANDIDATEINDEX_H

#include <opencv2/core.hpp>
#include <opencv2/stitching/detail/matchers.hpp>

#include <cstdint>
#include <utility>
#include <vector>

// Proposes the pairs of a large set worth a first look, at a cost that grows about
// linearly with the number of photos. All photos' first features go into one index:
// hash tables, each keyed on a few bits of every descriptor, so that a feature and
// its nearest neighbours in other photos share a bucket in some of the tables
// (locality-sensitive hashing on the Hamming distance). Each photo then votes for
// the photos whose features share buckets with its own, keeps the best-voted ones
// as candidates, and adds the photos next to it in the order given, which is
// mostly the order they were taken in.
//
// A bucket fuller than a true match would make it (sky, a repeated facade) says
// nothing about which photos overlap and is skipped, which also bounds the work
// per feature. Float descriptors are reduced to bits by random projections first.
// The bits and projections come from a fixed seed, so the same features give the
// same candidates on every run and thread.
class CandidateIndex
{
public:
    using Pair = std::pair<int, int>; // first < second

    struct Settings
    {
        int tables = 16;
        // Features a bucket may hold and still count.
        int bucketLimit = 16;
        // Best-voted partners each photo keeps.
        int candidates = 8;
        // Photos on either side in the order given.
        int orderNeighbours = 1;
    };

    CandidateIndex() = default;
    explicit CandidateIndex(const Settings &settings) : settings(settings) {}

    // Pairs i < j, sorted and unique, for photos with features.
    std::vector<Pair> propose(const std::vector<cv::detail::ImageFeatures> &features,
                              bool parallel) const;

private:
    struct Index;
    Index build(const std::vector<cv::detail::ImageFeatures> &features) const;
    std::vector<float> vote(const Index &index, int photo) const;
    std::vector<int> best(const std::vector<float> &votes, int photo) const;

    Settings settings;
};

#endif // LUMIVANE_CANDIDATEINDEX_H
