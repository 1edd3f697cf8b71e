/*
 * Maps the outcome of a stitcher result to one translated sentence, or to an empty string for Ok.
 * Each sentence is looked up first and given its figures afterwards, so the catalogue holds the
 * pattern with its placeholders.
 */
#include "batch/failurereason.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

namespace FailureReason {

QString windowText(const char *text)
{
    return QCoreApplication::translate("MainWindow", text);
}

QString of(const PhotoStitcher::Result &result)
{
    // LibraryError alone breaks out, to the sentence after the switch that quotes the library's
    // own text.
    switch (result.outcome) {
    case StitchJob::Outcome::Ok:
        return QString();
    case StitchJob::Outcome::NeedMoreImages:
    case StitchJob::Outcome::Cancelled:
        return result.onlyCopies()
                   ? windowText("Cannot stitch, the photos are copies of one another: a "
                                "panorama needs two different photos.")
                   : windowText("Cannot stitch, not enough key points.");
    case StitchJob::Outcome::NotEnoughMemory:
        return windowText("Cannot stitch, not enough memory for a panorama this large.");
    case StitchJob::Outcome::NotEnoughDisk:
        // Both values go into one arg() call, so a folder whose name contains %1 or %2 is not
        // taken for a placeholder.
        return windowText("Cannot stitch, not enough free disk space for a panorama this "
                          "large: it needs %1 in %2.")
            .arg(QLocale().formattedDataSize(result.diskBytesNeeded),
                 QDir::toNativeSeparators(result.cacheFolder));
    case StitchJob::Outcome::TooManyPhotos:
        // The L in %L1 and %L2 makes arg() write the numbers the way the default locale does.
        return windowText("Cannot stitch, matching this many photos at once would need about "
                          "%L1 MB of memory, more than the %L2 MB free. Stitch them in smaller "
                          "sets.")
            .arg(result.registrationMegabytes())
            .arg(result.memoryLimitMegabytes());
    case StitchJob::Outcome::TooLarge:
        return windowText("Cannot stitch, the panorama is too large.");
    case StitchJob::Outcome::LibraryError:
        break;
    }
    return windowText("Cannot stitch, the stitching library failed: %1").arg(result.errorText);
}

} // namespace FailureReason
