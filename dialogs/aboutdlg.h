#ifndef LUMIVANE_ABOUTDLG_H
#define LUMIVANE_ABOUTDLG_H

#include <QDialog>

class QLabel;
class QPushButton;

// The About box: built once with the main window and shown again on every request.
class AboutDlg : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDlg(QWidget *parent);

    // Base address of the product web site, from the build settings; empty while
    // there is none.
    static QString webSite();

public slots:
    void okClicked();

private:
    QLabel *titleLabel;
    QLabel *secondLineLabel;
    QLabel *supportLabel;
    QLabel *iconLabel;
    QPushButton *okButton;
};

#endif // LUMIVANE_ABOUTDLG_H
