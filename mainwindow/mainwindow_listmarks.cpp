// Marks in the image list for the photos a stitch left out, with the reason.

#include "mainwindow/listentry.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/photolistdelegate.h"
#include "stitching/photostitcher.h"

#include <QFileInfo>
#include <QListWidget>

// Stores in the list entries why a photo is missing from the panorama, under the role
// PhotoListDelegate defines for it. stitchRows, stitchFates and stitchCopyOf run in parallel:
// position k means the same photo in each, and stitchRows gives its row in the list.
// markLeftOutPhotos() handles the fates and then calls markCopies() for the duplicates.
void MainWindow::markLeftOutPhotos()
{
    for (int k = 0; k < stitchRows.size() && k < stitchFates.size(); ++k) {
        const int row = stitchRows[k];
        if (row >= imageList->count())
            break;
        QString reason;
        switch (PhotoStitcher::Fate(stitchFates[k])) {
        case PhotoStitcher::Fate::Joined:
            // This continues the loop, not just the switch, so a joined photo is never written to.
            // A mark from an earlier stitch would stay unless clearListMarks() has run.
            continue;
        case PhotoStitcher::Fate::NoOverlap:
            reason = tr("Not in the panorama: it overlaps none of the others");
            break;
        case PhotoStitcher::Fate::LittleTexture:
            reason = tr("Not in the panorama: it holds too little texture to match (sky, water "
                        "or a plain wall)");
            break;
        case PhotoStitcher::Fate::SmallOverlap:
            reason = tr("Not in the panorama: the overlap found with the others is too small "
                        "to place it");
            break;
        case PhotoStitcher::Fate::FailedCheck:
            reason = tr("Not in the panorama: it matched another photo, but the matches do not "
                        "fit a turn of the camera");
            break;
        case PhotoStitcher::Fate::OtherGroup:
            reason = tr("Not in the panorama: it overlaps only photos that are left out too");
            break;
        case PhotoStitcher::Fate::TooSmall:
            reason = tr("Not in the panorama: it is too small to match (less than %1 pixels "
                        "on a side)")
                         .arg(PhotoStitcher::minimumSide);
            break;
        case PhotoStitcher::Fate::Unexplained:
            reason = tr("Not in the panorama the project was saved with");
            break;
        case PhotoStitcher::Fate::Copy:
            continue; // see markCopies()
        }
        imageList->item(row)->setData(PhotoListDelegate::LeftOutRole, reason);
    }
    markCopies();
}

// Copies are left out before the stitch begins, so they are marked however it ends.
void MainWindow::markCopies()
{
    // Both the copy and its original are named by their place among the stitched
    // photos, which stitchRows turns into rows of the list.
    for (int k = 0; k < stitchRows.size() && k < stitchCopyOf.size(); ++k) {
        const int of = stitchCopyOf[k];
        // A negative value marks a photo that is no copy. With stitchRows 4, 5, 7 and stitchCopyOf
        // -1, -1, 0, only row 7 is marked, as a copy of photo 5: position 0 is row 4, and the text
        // counts from 1.
        if (of < 0 || of >= stitchRows.size())
            continue;
        const int row = stitchRows[k];
        const int original = stitchRows[of];
        // Entries may have been removed since the rows were noted, and item() gives null beyond
        // the end.
        if (row >= imageList->count() || original >= imageList->count())
            continue;
        const QString file = imageList->item(original)->data(ListEntry::FilePathRole).toString();
        imageList->item(row)->setData(
            PhotoListDelegate::LeftOutRole,
            tr("Not in the panorama again: a copy of photo %1 in the list (%2)")
                .arg(original + 1)
                .arg(QFileInfo(file).fileName()));
    }
}

// An invalid QVariant empties the role, which leaves the entry without a reason.
void MainWindow::clearListMarks()
{
    for (int row = 0; row < imageList->count(); ++row)
        imageList->item(row)->setData(PhotoListDelegate::LeftOutRole, QVariant());
}
