// How well the panoramas of a labelled folder are found (bench/grouping-folder.py
// makes one): every photo of the folder is sketched once, then grouped by the
// program's rule and by a baseline rule on the same sketches (a pair is one
// panorama when the check finds at least 70 inliers, each photo compared with the
// next two in file-name order). Prints, per rule: panoramas found exactly, pair
// precision and recall, and stacks (bursts, brackets) reported as panoramas; with
// --errors, the groups that differ from the truth. Also the time and peak memory
// of the whole grouping.
//
// Usage: groupingbench FOLDER [--errors]   (FOLDER holds the photos and truth.tsv)

#include "grouping/groupfinder.h"
#include "grouping/photogroups.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sys/resource.h>

namespace {

struct Truth
{
    QStringList files;  // by name
    QStringList groups; // per file
    QStringList kinds;  // per file: panorama, single, burst, bracket
};

Truth readTruth(const QString &folder)
{
    Truth truth;
    QFile file(QDir(folder).filePath("truth.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        return truth;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split('\t');
        if (fields.size() < 3)
            continue;
        truth.files << QDir(folder).filePath(fields[0]);
        truth.groups << fields[1];
        truth.kinds << fields[2];
    }
    // File-name order: what a camera's names give, and what the baseline walks.
    std::vector<int> order(size_t(truth.files.size()));
    for (int i = 0; i < int(order.size()); ++i)
        order[size_t(i)] = i;
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return truth.files[a] < truth.files[b]; });
    Truth sorted;
    for (int i : order) {
        sorted.files << truth.files[i];
        sorted.groups << truth.groups[i];
        sorted.kinds << truth.kinds[i];
    }
    return sorted;
}

// The baseline: each photo with the next two by name, a pair at 70 inliers, on
// the features of the first look.
PhotoGroups::Grouping baseline(const std::vector<PhotoSketch> &sketches)
{
    const GeometricMatcher matcher{GeometricMatcher::Settings()};
    PhotoGroups groups(int(sketches.size()));
    for (int a = 0; a < int(sketches.size()); ++a) {
        for (int b = a + 1; b < int(sketches.size()) && b <= a + 2; ++b) {
            if (!sketches[size_t(a)].readable || !sketches[size_t(b)].readable)
                continue;
            GeometricMatcher::Report report;
            cv::theRNG() = cv::RNG(uint64(a * 1000 + b));
            matcher.check(sketches[size_t(a)].firstLook, sketches[size_t(b)].firstLook, &report);
            if (report.inliers >= 70)
                groups.linkPan(a, b);
        }
    }
    std::vector<int> order(sketches.size());
    for (int i = 0; i < int(order.size()); ++i)
        order[size_t(i)] = i;
    return groups.resolve(order);
}

void score(const char *rule, const PhotoGroups::Grouping &found, const Truth &truth, bool errors)
{
    // The true panoramas: groups of kind panorama with two photos or more.
    std::map<QString, std::set<int>> panoramas;
    for (int i = 0; i < int(truth.files.size()); ++i)
        if (truth.kinds[i] == "panorama")
            panoramas[truth.groups[i]].insert(i);
    std::set<std::set<int>> trueSets;
    for (const auto &entry : panoramas)
        if (entry.second.size() > 1)
            trueSets.insert(entry.second);
    auto together = [&](int a, int b) {
        return truth.kinds[a] == "panorama" && truth.groups[a] == truth.groups[b];
    };
    long truePairs = 0, foundPairs = 0, rightPairs = 0;
    for (int a = 0; a < int(truth.files.size()); ++a)
        for (int b = a + 1; b < int(truth.files.size()); ++b)
            truePairs += together(a, b);
    int exact = 0, stacksAsPanorama = 0;
    for (const std::vector<int> &group : found.panoramas) {
        const std::set<int> members(group.begin(), group.end());
        exact += int(trueSets.count(members));
        for (size_t i = 0; i < group.size(); ++i)
            for (size_t j = i + 1; j < group.size(); ++j) {
                ++foundPairs;
                rightPairs += together(group[i], group[j]);
            }
        std::set<QString> stackGroups;
        bool anyPanorama = false;
        for (int photo : group) {
            if (truth.kinds[photo] == "burst" || truth.kinds[photo] == "bracket")
                stackGroups.insert(truth.groups[photo]);
            anyPanorama = anyPanorama || truth.kinds[photo] == "panorama";
        }
        stacksAsPanorama += int(stackGroups.size()) * (anyPanorama ? 0 : 1);
        if (errors && !trueSets.count(members)) {
            std::printf("  %s wrong group:", rule);
            for (int photo : group)
                std::printf(" %s(%s)", qPrintable(QFileInfo(truth.files[photo]).fileName()),
                            qPrintable(truth.groups[photo]));
            std::printf("\n");
        }
    }
    std::printf("%-9s panoramas %d of %zu exact (%.1f %%), found %zu; pair precision %.3f, "
                "recall %.3f; stacks as panoramas %d\n",
                rule, exact, trueSets.size(), 100.0 * exact / double(trueSets.size()),
                found.panoramas.size(), foundPairs ? double(rightPairs) / double(foundPairs) : 1.0,
                truePairs ? double(rightPairs) / double(truePairs) : 1.0, stacksAsPanorama);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "Usage: groupingbench FOLDER [--errors]\n");
        return 2;
    }
    const bool errors = app.arguments().contains("--errors");
    const Truth truth = readTruth(QString::fromLocal8Bit(argv[1]));
    if (truth.files.isEmpty()) {
        std::fprintf(stderr, "No truth.tsv in %s\n", argv[1]);
        return 2;
    }
    QElapsedTimer clock;
    clock.start();
    const GroupFinder finder;
    const std::vector<PhotoSketch> sketches = finder.sketch(truth.files);
    const qint64 sketched = clock.elapsed();
    const GroupFinder::Result result = finder.group(sketches);
    const qint64 grouped = clock.elapsed();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%d photos: read and sketched in %.1f s, compared %d pairs (%d again) in %.1f s; "
                "CPU %.1f s; peak memory %.0f MiB\n",
                int(truth.files.size()), sketched / 1000.0, result.pairsChecked,
                result.pairsLookedAgain, (grouped - sketched) / 1000.0,
                double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                    double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6,
                double(usage.ru_maxrss) / 1024.0);
    score("lumivane", result.grouping, truth, errors);
    score("baseline", baseline(sketches), truth, errors);
    return 0;
}
