#ifndef LUMIVANE_ADJUSTMENTHISTORY_H
#define LUMIVANE_ADJUSTMENTHISTORY_H

#include "stitching/model/panoramadocument.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>

#include <vector>

// The panoramas Undo and Redo move between: each adjustment applied adds one,
// Undo steps back, Redo forward again, and an adjustment applied after an Undo
// drops what could have been redone. Every state keeps its panorama, so both are
// instant; once the kept panoramas pass the byte budget, those farthest from the
// one shown are let go (one step back and one forward always stay).
class AdjustmentHistory
{
public:
    // Besides the panorama shown: a step each way for a 16-photo loop of 12 MP
    // photos (265 MB a panorama), dozens of steps for panoramas of a few megapixels.
    static constexpr qint64 kDefaultBudget = 512LL * 1024 * 1024;

    // What the window shows of a panorama, and what it was drawn from.
    struct State
    {
        PanoramaDocument document;
        QImage image;
        QRect cropRect;
        QPoint origin;        // where the image's corner lies in the drawing
        QString documentFile; // the file it was last saved to
        QVector<int> fates;   // what became of each photo (PhotoStitcher::Fate)
    };

    explicit AdjustmentHistory(qint64 budget = kDefaultBudget) : budget(budget) {}

    // An adjustment turned the panorama shown (before) into after.
    void applied(State before, State after);
    bool canUndo() const { return current > 0; }
    bool canRedo() const { return current + 1 < states.size(); }
    // The state to show instead of present, which is kept to come back to (the
    // user may have cropped since). Only when canUndo() or canRedo().
    const State &undo(State present);
    const State &redo(State present);
    void clear();

    int undoSteps() const { return int(current); }
    int redoSteps() const { return int(states.size() - current - 1); }
    qint64 bytes() const;

private:
    void trim();

    qint64 budget;
    std::vector<State> states; // oldest first; empty until an adjustment is applied
    size_t current = 0;
};

#endif // LUMIVANE_ADJUSTMENTHISTORY_H
