#include "mainwindow/adjustmenthistory.h"

#include <utility>

void AdjustmentHistory::applied(State before, State after)
{
    if (states.empty()) {
        states.push_back(std::move(before));
        current = 0;
    } else {
        states.resize(current + 1);
        states[current] = std::move(before);
    }
    states.push_back(std::move(after));
    current = states.size() - 1;
    trim();
}

const AdjustmentHistory::State &AdjustmentHistory::undo(State present)
{
    states[current] = std::move(present);
    --current;
    trim();
    return states[current];
}

const AdjustmentHistory::State &AdjustmentHistory::redo(State present)
{
    states[current] = std::move(present);
    ++current;
    trim();
    return states[current];
}

void AdjustmentHistory::clear()
{
    states.clear();
    current = 0;
}

qint64 AdjustmentHistory::bytes() const
{
    qint64 total = 0;
    for (const State &state : states)
        total += state.image.sizeInBytes();
    return total;
}

// The shown state shares its pixels with the viewer and costs nothing more; the
// others are let go from the end with more steps, oldest first on a tie, down to
// one step each way.
void AdjustmentHistory::trim()
{
    const auto kept = [this] { return bytes() - states[current].image.sizeInBytes(); };
    while (kept() > budget) {
        const size_t behind = current, ahead = states.size() - current - 1;
        if (behind <= 1 && ahead <= 1)
            break;
        if (behind >= ahead) {
            states.erase(states.begin());
            --current;
        } else {
            states.pop_back();
        }
    }
}
