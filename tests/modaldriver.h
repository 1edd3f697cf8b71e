#ifndef LUMIVANE_MODALDRIVER_H
#define LUMIVANE_MODALDRIVER_H

// Answers the modal dialogs a command opens, one scripted answer per dialog in the
// order they appear, and records what each dialog said. A dialog that has no answer
// left is recorded and rejected, so a test never waits on a person. Drivers nest:
// only the newest one alive answers, so a fixture can keep one that catches any
// dialog a test did not script.

#include "dialogs/qualitydlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QQueue>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <functional>

class ModalDriver
{
public:
    using Answer = std::function<void(QWidget *modal)>;

    struct Seen
    {
        QString className;
        QString title;
        QString text;
        QStringList buttons;
    };

    ModalDriver()
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] { poll(); });
        timer.start();
        drivers.append(this);
    }
    ~ModalDriver() { drivers.removeOne(this); }
    ModalDriver(const ModalDriver &) = delete;
    ModalDriver &operator=(const ModalDriver &) = delete;

    void then(const Answer &answer) { answers.enqueue(answer); }
    bool allAnswered() const { return answers.isEmpty(); }
    const QList<Seen> &seen() const { return seenDialogs; }

    QStringList classNames() const
    {
        QStringList names;
        for (const Seen &s : seenDialogs)
            names << s.className;
        return names;
    }

    // Clicks the message box button that carries this text.
    static Answer click(const QString &text)
    {
        return [text](QWidget *modal) {
            for (QAbstractButton *button : modal->findChildren<QAbstractButton *>()) {
                if (button->text() == text && button->isVisible()) {
                    button->click();
                    return;
                }
            }
            QFAIL(qPrintable("no button " + text));
        };
    }

    static Answer key(Qt::Key key)
    {
        return [key](QWidget *modal) { QTest::keyClick(modal, key); };
    }

    static Answer closeBox()
    {
        return [](QWidget *modal) { modal->close(); };
    }

    // Moves the quality slider, then presses OK or Cancel of the quality dialog.
    static Answer quality(int value, bool accept)
    {
        return [value, accept](QWidget *modal) {
            auto *dlg = qobject_cast<QualityDlg *>(modal);
            QVERIFY(dlg);
            dlg->slider->setValue(value);
            auto *box = dlg->findChild<QDialogButtonBox *>();
            QVERIFY(box);
            box->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        };
    }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (drivers.last() != this || !modal || !modal->isVisible())
            return;
        // The busy dialog has nothing to answer and goes away when the stitch ends.
        if (qobject_cast<QProgressDialog *>(modal))
            return;
        Seen seen{modal->metaObject()->className(), modal->windowTitle(), QString(), {}};
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            seen.text = box->text();
            for (QAbstractButton *button : box->buttons())
                seen.buttons << button->text();
        }
        seenDialogs << seen;
        if (answers.isEmpty()) {
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
            return;
        }
        answers.dequeue()(modal);
    }

    inline static QList<ModalDriver *> drivers;
    QTimer timer;
    QQueue<Answer> answers;
    QList<Seen> seenDialogs;
};

#endif // LUMIVANE_MODALDRIVER_H
