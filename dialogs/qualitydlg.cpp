/*
 * Offers a slider from 10 to 100 with a percentage label that follows it, and OK and Cancel
 * buttons. Nothing is stored apart from the slider's own position, which callers read after the
 * dialog ends.
 */
#include "dialogs/qualitydlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

QualityDlg::QualityDlg(QWidget *parent) : QDialog(parent)
{
    slider = new QSlider(Qt::Horizontal);
    slider->setMinimum(10);
    slider->setMaximum(100);
    slider->setValue(80);
    slider->setTickInterval(10);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTracking(true);
    // Connected only after setValue(80), because the slot writes to valueLabel, which does not
    // exist yet. The label's first text is therefore set by hand below and has to match the
    // starting value.
    connect(slider, &QSlider::valueChanged, this, &QualityDlg::valueChanged);

    auto *buttonBox =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));

    valueLabel = new QLabel("80%");

    auto *sliderRow = new QHBoxLayout;
    sliderRow->addWidget(new QLabel(tr("Quality")));
    sliderRow->addWidget(slider);
    sliderRow->addWidget(valueLabel);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(buttonBox);
    auto *mainLayout = new QVBoxLayout;
    mainLayout->addLayout(sliderRow);
    mainLayout->addLayout(buttonRow);
    setLayout(mainLayout);

    setWindowTitle(tr("Quality"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Keeps the dialog at its size hint; layout() is null before setLayout().
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void QualityDlg::valueChanged(int value)
{
    valueLabel->setText(QString::number(value) + "%");
}
