#ifndef LUMIVANE_STITCHRUNNER_H
#define LUMIVANE_STITCHRUNNER_H

// Runs the Stitch command of a real window to its end without a person: it lets an
// unsaved panorama go when asked, picks the surface in the properties dialog,
// records and confirms every message box, and leaves the busy dialog alone, as a
// user who can only wait would.

#include "mainwindowtester.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

class StitchRunner
{
public:
    struct Outcome
    {
        bool finished = false; // the window took the result back within the time
        QImage *result = nullptr;
        QStringList messages;
        int unsavedQuestions = 0; // "The panorama has not been saved..." answered No
        bool busyUpDuringMessage = true;
    };

    explicit StitchRunner(MainWindow *window) : window(window), t(window)
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] { poll(); });
        timer.start();
    }

    // Calls the command's slot directly, so a list the action would refuse can run too.
    Outcome run(const QString &surface = QStringLiteral("spherical"), int timeoutMs = 180000)
    {
        chosenSurface = surface;
        current = Outcome();
        QMetaObject::invokeMethod(window, "stitch");
        QElapsedTimer clock;
        clock.start();
        while (t.stitching() && clock.elapsed() < timeoutMs)
            QTest::qWait(10);
        current.finished = !t.stitching() && !t.stitcherThread()->isRunning();
        current.result = t.resultImage();
        return current;
    }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == t.progressDlg())
            return;
        if (auto *box = qobject_cast<QMessageBox *>(modal);
            box && !t.progressDlg()->isVisible() &&
            (box->text().startsWith("The panorama has not been saved") ||
             box->text().startsWith("The image has been modified"))) {
            ++current.unsavedQuestions;
            for (QAbstractButton *button : box->buttons())
                if (button->text() == "No")
                    button->click();
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            current.messages << box->text();
            current.busyUpDuringMessage =
                current.busyUpDuringMessage && t.progressDlg()->isVisible();
            box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->reject();
        } else if (auto *dlg = qobject_cast<StitcherDlg *>(modal)) {
            auto *combo = dlg->findChild<QComboBox *>();
            combo->setCurrentIndex(combo->findData(chosenSurface));
            dlg->accept();
        } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
            dialog->reject();
        }
    }

    MainWindow *window;
    MainWindowTester t;
    QString chosenSurface;
    Outcome current;
    QTimer timer;
};

#endif // LUMIVANE_STITCHRUNNER_H
