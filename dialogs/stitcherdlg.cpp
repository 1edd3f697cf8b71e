#include "dialogs/stitcherdlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

StitcherDlg::StitcherDlg(QWidget *parent) : QDialog(parent)
{
    surfaceCombo = new QComboBox(this);
    surfaceCombo->addItem(tr("Plane"), "plane");
    surfaceCombo->addItem(tr("Cylindrical"), "cylindrical");
    surfaceCombo->addItem(tr("Spherical"), "spherical");
    surfaceCombo->addItem(tr("Fisheye"), "fisheye");
    surfaceCombo->addItem(tr("Stereographic"), "stereographic");
    surfaceCombo->setCurrentIndex(2);

    auto *formLayout = new QFormLayout;
    formLayout->addRow(tr("Warp surface"), surfaceCombo);

    auto *buttonBox =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));

    auto *mainLayout = new QVBoxLayout;
    mainLayout->addLayout(formLayout, 0);
    mainLayout->addWidget(buttonBox, 0);
    setLayout(mainLayout);

    setWindowTitle(tr("Stitcher Properties"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

QString StitcherDlg::warpSurface() const
{
    return surfaceCombo->itemData(surfaceCombo->currentIndex(), Qt::UserRole).toString();
}
