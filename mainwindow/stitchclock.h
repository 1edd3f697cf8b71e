#ifndef LUMIVANE_STITCHCLOCK_H
#define LUMIVANE_STITCHCLOCK_H

#include "stitching/stitchprogress.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// The busy dialog's account of time: how long the stitch has run, and once blending
// (the stage that takes most of a large stitch) is far enough along to tell, about
// how long it has left. It ticks every second while a stitch runs.
class StitchClock : public QObject
{
    Q_OBJECT

public:
    // Blending must have done this share of its work, for this long, before the
    // time left is worth saying: earlier the pace is not known.
    static constexpr double minimumShare = 0.05;
    static constexpr double minimumSeconds = 3.0;

    explicit StitchClock(QObject *parent);

    void start();
    void stop();
    // A report from the job: where the stitch is and how much of the stage is done.
    void report(StitchProgress::Stage stage, double stageFraction);

    // "Elapsed 1:05", and "about 0:40 left" when it can be said.
    QString text() const;

    // Seconds left of a stage that has run this long and done this share of its
    // work, going on at the same pace; negative when it is too early to say.
    static double secondsLeft(double stageSeconds, double share);
    // "0:07", "1:05", "1:02:03".
    static QString duration(double seconds);

signals:
    void ticked();

private:
    QElapsedTimer run;
    QTimer ticker;
    bool blending = false;
    qint64 blendingSince = 0; // on the run's clock, milliseconds
    double blendingShare = 0;
};

#endif // LUMIVANE_STITCHCLOCK_H
