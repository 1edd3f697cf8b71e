/*
 * Groups a folder's photos into panoramas and, when an output folder is set, stitches each group.
 * run() checks the folders, lists the photos once and hands that list to GroupFinder; the later
 * steps receive photos as indexes into the same list, so it must not be reordered or filtered on
 * the way. The groups are printed before stitching begins, all output names are checked next, and
 * only then does BatchStitcher run once per group. Groups go to out, everything else to log.
 */
#include "batch/batchdetector.h"

#include "batch/batchstitcher.h"
#include "batch/outputguard.h"
#include "photos/photoformats.h"

#include <QDir>
#include <QFileInfo>

BatchDetector::BatchDetector(Settings settings, FILE *out, FILE *log)
    : settings(std::move(settings)), out(out), log(log)
{}

QStringList BatchDetector::photosIn(const QString &folder)
{
    return PhotoFormats::photosInFolder(folder);
}

// Only the last suffix is dropped: pier.01.jpg becomes pier.01-panorama.jpg. Photos that differ
// only in suffix share an output name, which is why outputsSafe() protects each output in turn.
QString BatchDetector::outputFor(const QString &folder, const QString &photo)
{
    return QDir(folder).absoluteFilePath(QFileInfo(photo).completeBaseName() +
                                         QStringLiteral("-panorama.jpg"));
}

int BatchDetector::run()
{
    if (!QFileInfo(settings.folder).isDir()) {
        say(tr("No folder %1.").arg(settings.folder));
        return 1;
    }
    if (!settings.outputFolder.isEmpty() && !QFileInfo(settings.outputFolder).isDir()) {
        say(tr("No folder %1 to write the panoramas into.").arg(settings.outputFolder));
        return 1;
    }
    const QStringList photos = photosIn(settings.folder);
    say(tr("Looking for panoramas among %n photo(s)", nullptr, int(photos.size())));
    GroupFinder finder;
    int lastPercent = -1;
    // Each stage fills half of the scale: 3 of 4 steps of the second stage give 50 + 150 / 4 = 87.
    // A line appears only when the tens change, so 87 after 83 is silent and 90 after 87 is shown.
    finder.setProgressHandler([&](GroupFinder::Stage stage, int done, int total) {
        const int percent = (stage == GroupFinder::Stage::Reading ? 0 : 50) + 50 * done / total;
        if (percent / 10 == lastPercent / 10)
            return;
        lastPercent = percent;
        say(QStringLiteral("[%1%] ").arg(percent, 3) +
            (stage == GroupFinder::Stage::Reading ? tr("Reading photos") : tr("Comparing photos")));
    });
    const GroupFinder::Result result = finder.find(photos);
    for (int photo : result.unreadable)
        say(tr("Left out %1: it is not a photo that can be read.").arg(photos[photo]));
    // Printed before the empty check, so a script gets the single photos even when the run ends
    // with 1.
    print(result, photos);
    if (result.grouping.panoramas.empty()) {
        say(tr("No panorama in %1: no two of its %n photo(s) overlap as a panorama's do.", nullptr,
               int(photos.size()))
                .arg(settings.folder));
        return 1;
    }
    say(tr("Found %n panorama(s)", nullptr, int(result.grouping.panoramas.size())));
    return settings.outputFolder.isEmpty() ? 0 : stitchAll(result, photos);
}

void BatchDetector::print(const GroupFinder::Result &result, const QStringList &photos) const
{
    for (const std::vector<int> &group : result.grouping.panoramas) {
        QStringList line;
        for (int photo : group)
            line << photos[photo];
        std::fprintf(out, "%s\n", QFile::encodeName(line.join('\t')).constData());
    }
    for (int photo : result.grouping.singles)
        std::fprintf(out, "%s\n", QFile::encodeName(photos[photo]).constData());
    // Flushed here because a long stitch may follow, and a reader on a pipe would otherwise wait
    // for the groups.
    std::fflush(out);
}

// Each panorama on its own: one that fails is reported and the others are still
// written; the exit status says whether all were.
int BatchDetector::stitchAll(const GroupFinder::Result &result, const QStringList &photos) const
{
    if (!outputsSafe(result, photos))
        return 1;
    int failed = 0;
    const int count = int(result.grouping.panoramas.size());
    for (int k = 0; k < count; ++k) {
        const std::vector<int> &group = result.grouping.panoramas[size_t(k)];
        BatchStitcher::Settings stitch;
        for (int photo : group)
            stitch.photos << photos[photo];
        stitch.output = outputFor(settings.outputFolder, stitch.photos.first());
        stitch.surface = settings.surface;
        stitch.crop = settings.crop;
        stitch.quality = settings.quality;
        stitch.force = settings.force;
        stitch.memoryBudget = settings.memoryBudget;
        say(tr("Panorama %1 of %2").arg(k + 1).arg(count));
        if (BatchStitcher(stitch, log).run() != 0)
            ++failed;
    }
    if (failed > 0) {
        say(tr("%1 of %2 panoramas could not be written.").arg(failed).arg(count));
        return 1;
    }
    return 0;
}

// Every panorama's file is looked at before the first is stitched: a refusal is
// no use after an hour of stitching. A panorama may replace no photo of the folder
// (a photo named like an earlier run's panorama is one), nor one written before it.
bool BatchDetector::outputsSafe(const GroupFinder::Result &result, const QStringList &photos) const
{
    OutputGuard guard(settings.force);
    // BatchStitcher later guards only the photos of its own group, so the whole folder's photos
    // are protected here.
    for (const QString &photo : photos)
        guard.protect(photo, OutputGuard::Role::Photo);
    bool safe = true;
    for (const std::vector<int> &group : result.grouping.panoramas) {
        // Must be the name stitchAll() builds: the same folder and the group's first photo.
        const QString output = outputFor(settings.outputFolder, photos[group.front()]);
        const QString refusal = guard.refusal(output);
        // The loop goes on after a refusal, so one run names every conflict.
        if (!refusal.isEmpty()) {
            say(refusal);
            safe = false;
        }
        // Protected only after its own check; a later group with the same name is then checked
        // against it.
        guard.protect(output, OutputGuard::Role::Output);
    }
    return safe;
}

void BatchDetector::say(const QString &line) const
{
    std::fprintf(log, "%s\n", line.toLocal8Bit().constData());
    std::fflush(log);
}
