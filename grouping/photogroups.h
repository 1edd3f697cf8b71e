#ifndef LUMIVANE_PHOTOGROUPS_H
#define LUMIVANE_PHOTOGROUPS_H

#include <vector>

// Joins the pairs of photos that the geometric check confirmed into groups, and
// tells a panorama from a stack. Two kinds of link: a pan (the photos overlap,
// and the camera turned between them) and a stack (the frames barely move: a
// burst, or an exposure bracket). Photos linked either way form one group; a
// group with at least one pan in it is a panorama, and keeps the stacks it holds
// as single positions of it (a bracket shot at each position of a sweep). A group
// of stacked frames alone is no panorama, and its photos are left out of all, as
// is a photo that is linked to nothing.
class PhotoGroups
{
public:
    struct Grouping
    {
        // Each panorama's photos, and the panoramas, in the order given to resolve().
        std::vector<std::vector<int>> panoramas;
        // Every photo in no panorama, stacked frames included, in that order.
        std::vector<int> singles;
        // The groups of stacked frames outside any panorama (part of singles).
        std::vector<std::vector<int>> stacks;
    };

    explicit PhotoGroups(int count);

    void linkPan(int a, int b);
    void linkStack(int a, int b);
    // Whether the links so far put both photos in one group.
    bool together(int a, int b) const { return root(a) == root(b); }

    // order: the photos to place (usually the order they were taken in); photos not
    // in it are in no list.
    Grouping resolve(const std::vector<int> &order) const;

private:
    int root(int photo) const;
    void join(int a, int b);

    mutable std::vector<int> parent;
    std::vector<bool> pans; // by root, kept up to date by join()
};

#endif // LUMIVANE_PHOTOGROUPS_H
