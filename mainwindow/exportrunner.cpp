#include "mainwindow/exportrunner.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <thread>

bool ExportRunner::run(QWidget *parent, const QString &label, const Job &job)
{
    std::atomic<int> permille{0};
    std::atomic_bool cancelled{false};
    std::atomic_bool done{false};
    bool result = false;

    // The toolkit's own Cancel button, in the toolkit's translation.
    QProgressDialog dialog(parent);
    dialog.setLabelText(label);
    dialog.setRange(0, 1000);
    dialog.setWindowModality(Qt::WindowModal);
    // Up at once: the window must not take commands while the save reads from it.
    dialog.setMinimumDuration(0);
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    QObject::connect(&dialog, &QProgressDialog::canceled, [&] { cancelled = true; });

    dialog.show();

    std::thread worker([&] {
        result = job([&](double fraction) {
            permille = int(qBound(0.0, fraction, 1.0) * 1000);
            return !cancelled.load();
        });
        done = true;
    });

    // The dialog follows the worker until it has ended, Cancel or not.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done) {
            loop.quit();
            return;
        }
        if (!cancelled)
            dialog.setValue(permille);
    });
    poll.start(50);
    loop.exec();
    worker.join();
    return result && !cancelled;
}
