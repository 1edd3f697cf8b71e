/*
 * Keeps the groups as a forest in which each photo points towards its group's root, and a photo
 * alone is its own root. Links merge two trees, and resolve() then gathers the photos by root and
 * sorts the groups by size and pan flag.
 */
#include "grouping/photogroups.h"

#include <cstddef>
#include <map>

PhotoGroups::PhotoGroups(int count) : parent(size_t(count)), pans(size_t(count), false)
{
    for (int i = 0; i < count; ++i)
        parent[size_t(i)] = i;
}

int PhotoGroups::root(int photo) const
{
    while (parent[size_t(photo)] != photo) {
        // Halves the path while climbing: with 3 under 2 and 2 under 1, photo 3 is hung directly
        // under 1. This shortens later lookups without changing any group, hence the mutable
        // parent.
        parent[size_t(photo)] = parent[size_t(parent[size_t(photo)])];
        photo = parent[size_t(photo)];
    }
    return photo;
}

void PhotoGroups::join(int a, int b)
{
    const int ra = root(a), rb = root(b);
    if (ra == rb)
        return;
    parent[size_t(rb)] = ra;
    // Only a root's flag counts, so rb's has to be carried over to ra.
    pans[size_t(ra)] = pans[size_t(ra)] || pans[size_t(rb)];
}

void PhotoGroups::linkPan(int a, int b)
{
    join(a, b);
    pans[size_t(root(a))] = true;
}

void PhotoGroups::linkStack(int a, int b)
{
    join(a, b);
}

PhotoGroups::Grouping PhotoGroups::resolve(const std::vector<int> &order) const
{
    std::map<int, std::vector<int>> members; // by root
    std::vector<int> roots;                  // in the order their first photo comes
    for (int photo : order) {
        std::vector<int> &group = members[root(photo)];
        if (group.empty())
            roots.push_back(root(photo));
        group.push_back(photo);
    }
    Grouping grouping;
    for (int r : roots) {
        const std::vector<int> &group = members[r];
        // Size counts only the photos in order: a panorama with one of them there ends in singles.
        if (group.size() > 1 && pans[size_t(r)])
            grouping.panoramas.push_back(group);
        else if (group.size() > 1)
            grouping.stacks.push_back(group);
    }
    for (int photo : order) {
        const int r = root(photo);
        if (members[r].size() < 2 || !pans[size_t(r)])
            grouping.singles.push_back(photo);
    }
    return grouping;
}
