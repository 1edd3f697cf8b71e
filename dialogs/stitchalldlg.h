#ifndef LUMIVANE_STITCHALLDLG_H
#define LUMIVANE_STITCHALLDLG_H

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks once, for every panorama of the list, where Stitch All saves them and in
// which format. The choice lasts as long as the dialog, which the main window
// keeps for its lifetime.
class StitchAllDlg : public QDialog
{
    Q_OBJECT

public:
    explicit StitchAllDlg(QWidget *parent);

    // How many panoramas are about to be stitched, for the dialog to say.
    void setPanoramaCount(int count);
    QString folder() const;
    void setFolder(const QString &folder);
    // The file name extension of the chosen format: "jpg", "png", "tif" or "bmp".
    QString extension() const;
    void setExtension(const QString &extension);

private slots:
    void browse();
    void folderEdited();

private:
    QLabel *introLabel;
    QLineEdit *folderEdit;
    QComboBox *formatCombo;
    QPushButton *okButton;
};

#endif // LUMIVANE_STITCHALLDLG_H
