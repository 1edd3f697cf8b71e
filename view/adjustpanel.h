#ifndef LUMIVANE_ADJUSTPANEL_H
#define LUMIVANE_ADJUSTPANEL_H

#include "stitching/model/panoramaprojection.h"

#include <QWidget>

class QComboBox;
class QDoubleSpinBox;
class QPushButton;

// The controls of the adjust mode: the surface, the view's angles in degrees, and
// the commands that turn the panorama. It holds no state of its own beyond what
// it shows; the window hands it every new projection.
class AdjustPanel : public QWidget
{
    Q_OBJECT

public:
    explicit AdjustPanel(QWidget *parent = nullptr);

    // Shows the projection without offering it back as an edit.
    void setProjection(const PanoramaProjection &projection);
    void setStraightening(bool on);

    QComboBox *surfaceCombo = nullptr;
    QDoubleSpinBox *yawSpin = nullptr;
    QDoubleSpinBox *pitchSpin = nullptr;
    QDoubleSpinBox *rollSpin = nullptr;
    QPushButton *levelButton = nullptr;
    QPushButton *turnLeftButton = nullptr;
    QPushButton *turnRightButton = nullptr;
    QPushButton *fitButton = nullptr;
    QPushButton *straightenButton = nullptr;
    QPushButton *applyButton = nullptr;
    QPushButton *cancelButton = nullptr;

signals:
    void projectionEdited(const PanoramaProjection &projection);
    void levelRequested();
    void turnRequested(int quarters);
    void fitRequested();
    void straightenToggled(bool on);
    void applyRequested();
    void cancelRequested();

private:
    QDoubleSpinBox *angleSpin(double limit);
    void offerEdit();

    PanoramaProjection shown;
};

#endif // LUMIVANE_ADJUSTPANEL_H
