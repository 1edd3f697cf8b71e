/*
 * Times a stitch and estimates the rest of its blending stage from the pace so far. start() begins
 * a run, report() notes when blending began and how far it has got, and text() works out the line
 * afresh at each call. The timer only signals that a second has passed.
 */
#include "mainwindow/stitchclock.h"

#include <QCoreApplication>

#include <cmath>

StitchClock::StitchClock(QObject *parent) : QObject(parent)
{
    ticker.setInterval(1000);
    connect(&ticker, &QTimer::timeout, this, &StitchClock::ticked);
}

void StitchClock::start()
{
    run.start();
    blending = false;
    blendingSince = 0;
    blendingShare = 0;
    ticker.start();
}

void StitchClock::stop()
{
    // The run's clock is not invalidated, so text() still gives an elapsed time after this.
    ticker.stop();
}

void StitchClock::report(StitchProgress::Stage stage, double stageFraction)
{
    if (!run.isValid())
        return;
    if (stage != StitchProgress::Stage::Blending) {
        blending = false;
        return;
    }
    if (!blending) {
        blending = true;
        blendingSince = run.elapsed();
        blendingShare = 0;
    }
    // A report lower than an earlier one is ignored, so the share never falls within a stage.
    blendingShare = std::max(blendingShare, stageFraction);
}

QString StitchClock::text() const
{
    if (!run.isValid())
        return QString();
    const QString elapsed = tr("Elapsed %1").arg(duration(double(run.elapsed()) / 1000.0));
    const double left =
        blending ? secondsLeft(double(run.elapsed() - blendingSince) / 1000.0, blendingShare) : -1;
    if (left < 0)
        return elapsed;
    return tr("%1, about %2 left").arg(elapsed, duration(left));
}

double StitchClock::secondsLeft(double stageSeconds, double share)
{
    if (share < minimumShare || stageSeconds < minimumSeconds || share > 1.0)
        return -1;
    // A quarter done in 10 s gives 10 * 0.75 / 0.25 = 30 s left. The minimum share also keeps the
    // divisor above zero.
    return stageSeconds * (1.0 - share) / share;
}

QString StitchClock::duration(double seconds)
{
    const qint64 whole = qint64(std::ceil(std::max(0.0, seconds)));
    const qint64 hours = whole / 3600, minutes = whole / 60 % 60, rest = whole % 60;
    const QString mmss = QStringLiteral("%1:%2")
                             .arg(minutes, hours ? 2 : 1, 10, QLatin1Char('0'))
                             .arg(rest, 2, 10, QLatin1Char('0'));
    return hours ? QStringLiteral("%1:%2").arg(hours).arg(mmss) : mmss;
}
