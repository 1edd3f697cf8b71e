/*
 * Lays out one row of controls for a panorama's projection and turns what the user does with them
 * into signals; the panorama itself is changed elsewhere. A projection comes in through
 * setProjection, which keeps a copy in shown and fills the controls silently. A user's change goes
 * out through offerEdit, which lays the surface and the three angles over that copy. Sending an
 * edit leaves shown as it was, so the receiver has to hand the new projection back.
 */
#include "view/adjustpanel.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

AdjustPanel::AdjustPanel(QWidget *parent) : QWidget(parent)
{
    surfaceCombo = new QComboBox;
    // The second argument is the key that setProjection looks up and offerEdit sends, so it stays
    // untranslated.
    surfaceCombo->addItem(tr("Plane"), "plane");
    surfaceCombo->addItem(tr("Cylindrical"), "cylindrical");
    surfaceCombo->addItem(tr("Spherical"), "spherical");
    surfaceCombo->addItem(tr("Fisheye"), "fisheye");
    surfaceCombo->addItem(tr("Stereographic"), "stereographic");
    surfaceCombo->addItem(tr("Mercator"), "mercator");
    surfaceCombo->addItem(tr("Panini"), "panini");
    yawSpin = angleSpin(180);
    pitchSpin = angleSpin(90);
    rollSpin = angleSpin(180);
    levelButton = new QPushButton(tr("Level"));
    levelButton->setToolTip(tr("Level the horizon from the cameras"));
    turnLeftButton = new QPushButton(tr("Turn Left"));
    turnRightButton = new QPushButton(tr("Turn Right"));
    fitButton = new QPushButton(tr("Fit"));
    fitButton->setToolTip(tr("Centre the photos and fit the surface to them"));
    straightenButton = new QPushButton(tr("Straighten"));
    straightenButton->setToolTip(tr("Draw a line along something that should be level or upright"));
    straightenButton->setCheckable(true);
    applyButton = new QPushButton(tr("Apply"));
    applyButton->setDefault(true);
    cancelButton = new QPushButton(tr("Cancel"));

    // The controls are made without a parent; adding them to this layout makes the panel their
    // owner.
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(new QLabel(tr("Surface:")));
    layout->addWidget(surfaceCombo);
    layout->addWidget(new QLabel(tr("Yaw:")));
    layout->addWidget(yawSpin);
    layout->addWidget(new QLabel(tr("Pitch:")));
    layout->addWidget(pitchSpin);
    layout->addWidget(new QLabel(tr("Roll:")));
    layout->addWidget(rollSpin);
    for (QPushButton *button :
         {levelButton, turnLeftButton, turnRightButton, fitButton, straightenButton})
        layout->addWidget(button);
    layout->addStretch();
    layout->addWidget(applyButton);
    layout->addWidget(cancelButton);

    // Connected only after the items are in: the first addItem moves the index from -1 to 0, and
    // offerEdit would then read spin boxes not yet made.
    connect(surfaceCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &AdjustPanel::offerEdit);
    for (QDoubleSpinBox *spin : {yawSpin, pitchSpin, rollSpin})
        connect(spin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                &AdjustPanel::offerEdit);
    connect(levelButton, &QPushButton::clicked, this, &AdjustPanel::levelRequested);
    connect(turnLeftButton, &QPushButton::clicked, this, [this] { emit turnRequested(-1); });
    connect(turnRightButton, &QPushButton::clicked, this, [this] { emit turnRequested(1); });
    connect(fitButton, &QPushButton::clicked, this, &AdjustPanel::fitRequested);
    // Unlike clicked, toggled also fires on setChecked, hence the blocker in setStraightening.
    connect(straightenButton, &QPushButton::toggled, this, &AdjustPanel::straightenToggled);
    connect(applyButton, &QPushButton::clicked, this, &AdjustPanel::applyRequested);
    connect(cancelButton, &QPushButton::clicked, this, &AdjustPanel::cancelRequested);
}

QDoubleSpinBox *AdjustPanel::angleSpin(double limit)
{
    auto *spin = new QDoubleSpinBox;
    spin->setRange(-limit, limit);
    // The box rounds what it is given: 12.34 is held as 12.3.
    spin->setDecimals(1);
    spin->setSingleStep(1.0);
    spin->setSuffix(QStringLiteral("\u00b0"));
    // A value typed digit by digit is one edit, not one per key.
    spin->setKeyboardTracking(false);
    return spin;
}

void AdjustPanel::setProjection(const PanoramaProjection &projection)
{
    shown = projection;
    // Unblocked, the first setter to change a value would emit an edit mixing the new surface with
    // the old angles.
    const QSignalBlocker blockCombo(surfaceCombo);
    const QSignalBlocker blockYaw(yawSpin);
    const QSignalBlocker blockPitch(pitchSpin);
    const QSignalBlocker blockRoll(rollSpin);
    // An unknown surface gives index -1, which leaves nothing selected.
    surfaceCombo->setCurrentIndex(surfaceCombo->findData(projection.surface));
    yawSpin->setValue(projection.yaw);
    pitchSpin->setValue(projection.pitch);
    rollSpin->setValue(projection.roll);
}

void AdjustPanel::setStraightening(bool on)
{
    const QSignalBlocker block(straightenButton);
    straightenButton->setChecked(on);
}

void AdjustPanel::offerEdit()
{
    // Starting from the copy carries along the fields that have no control here.
    PanoramaProjection edited = shown;
    edited.surface = surfaceCombo->currentData().toString();
    edited.yaw = yawSpin->value();
    edited.pitch = pitchSpin->value();
    edited.roll = rollSpin->value();
    emit projectionEdited(edited);
}
