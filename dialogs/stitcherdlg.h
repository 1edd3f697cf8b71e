#ifndef LUMIVANE_STITCHERDLG_H
#define LUMIVANE_STITCHERDLG_H

#include <QDialog>

class QCheckBox;
class QComboBox;

// Asks for the warp surface of the next panorama. The choice lives in the combo
// box and lasts as long as the dialog, which the main window keeps for its lifetime.
class StitcherDlg : public QDialog
{
    Q_OBJECT

public:
    explicit StitcherDlg(QWidget *parent);

    // The key of the chosen surface ("plane", "cylindrical", ...), never a display text.
    QString warpSurface() const;
    // Whether a new panorama's crop starts on its filled area (remembered in the settings).
    bool cropToFilledArea() const;
    void setCropToFilledArea(bool crop);

    void setVisible(bool visible) override;

private:
    int titleWidth() const;
    void fitSurfaceNames();

    QComboBox *surfaceCombo;
    QCheckBox *cropCheck;
};

#endif // LUMIVANE_STITCHERDLG_H
