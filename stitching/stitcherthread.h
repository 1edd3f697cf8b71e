#ifndef LUMIVANE_STITCHERTHREAD_H
#define LUMIVANE_STITCHERTHREAD_H

#include <QThread>

class MainWindow;

// The worker that runs one stitch job per start. The main window keeps one for
// its whole life and starts it again for every stitch.
class StitcherThread : public QThread
{
    Q_OBJECT

public:
    explicit StitcherThread(MainWindow *mainWindow);

protected:
    void run() override;

private:
    MainWindow *mainWindow;
};

#endif // LUMIVANE_STITCHERTHREAD_H
