#ifndef LUMIVANE_QUALITYDLG_H
#define LUMIVANE_QUALITYDLG_H

#include <QDialog>

class QLabel;
class QSlider;

// Asks for the JPEG quality. The main window reads and sets the slider directly;
// its position survives Cancel and is offered again at the next save.
class QualityDlg : public QDialog
{
    Q_OBJECT

public:
    explicit QualityDlg(QWidget *parent);

    QSlider *slider;

public slots:
    void valueChanged(int value);

private:
    QLabel *valueLabel;
};

#endif // LUMIVANE_QUALITYDLG_H
