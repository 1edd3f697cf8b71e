#ifndef LUMIVANE_LOADINGSTATUS_H
#define LUMIVANE_LOADINGSTATUS_H

#include <QTimer>
#include <QWidget>

class QAction;
class QLabel;
class QProgressBar;

// The status bar's account of a load that takes a while: what it is doing, how far
// it got, and a button that stops it. A short load finishes before it shows.
class LoadingStatus : public QWidget
{
    Q_OBJECT

public:
    // Long enough that adding a photo or two never flickers it into view.
    static constexpr int showDelay = 400;

    LoadingStatus(QAction *stopAction, QWidget *parent);

    void begin();
    void setProgress(const QString &text, int done, int total);
    void end();

private:
    QLabel *label = nullptr;
    QProgressBar *bar = nullptr;
    QTimer delay;
};

#endif // LUMIVANE_LOADINGSTATUS_H
