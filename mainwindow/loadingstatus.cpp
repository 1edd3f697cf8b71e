/*
 * Shows a label, a bar and a stop button only for loading that outlasts a delay: begin() starts
 * the timer, its timeout shows the widget, and end() cancels both.
 */
#include "mainwindow/loadingstatus.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

LoadingStatus::LoadingStatus(QAction *stopAction, QWidget *parent) : QWidget(parent)
{
    label = new QLabel(this);
    bar = new QProgressBar(this);
    bar->setTextVisible(false);
    bar->setFixedWidth(160);
    auto *stop = new QToolButton(this);
    stop->setDefaultAction(stopAction);
    stop->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(bar);
    layout->addWidget(stop);
    delay.setSingleShot(true);
    delay.setInterval(showDelay);
    connect(&delay, &QTimer::timeout, this, &QWidget::show);
    hide();
}

void LoadingStatus::begin()
{
    // Repeated calls must not restart the wait, or frequent ones could postpone showing
    // indefinitely.
    if (!isVisible() && !delay.isActive())
        delay.start();
}

void LoadingStatus::setProgress(const QString &text, int done, int total)
{
    label->setText(text);
    // A range of 0 to 0 would turn the bar into a busy indicator.
    bar->setRange(0, qMax(1, total));
    bar->setValue(done);
}

void LoadingStatus::end()
{
    // A timer left running would show the widget after loading ended.
    delay.stop();
    hide();
}
