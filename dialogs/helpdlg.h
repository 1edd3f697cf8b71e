#ifndef LUMIVANE_HELPDLG_H
#define LUMIVANE_HELPDLG_H

#include <QDialog>
#include <QLocale>
#include <QStringList>

class QTextBrowser;

// The help page installed with the program, in a window of its own beside the main
// window: it needs neither a browser nor a network. Links to other sites go to the
// desktop's browser.
class HelpDlg : public QDialog
{
    Q_OBJECT

public:
    explicit HelpDlg(QWidget *parent);

    // Shows the page for the interface's language; false when no page is installed.
    bool showPage(const QLocale &locale);
    QTextBrowser *browser() const { return view; }

    // Where the page is looked for, in this order: beside the program as installed
    // (bin/../share/lumivane/help), the folder the build installs to, and the
    // source tree's docs/help for a program run from its build folder.
    static QStringList folders();
    // The page for the language (index.de.html) where there is one, else the
    // English page (index.html); empty when neither is found.
    static QString pageFile(const QLocale &locale);

private:
    QTextBrowser *view = nullptr;
};

#endif // LUMIVANE_HELPDLG_H
