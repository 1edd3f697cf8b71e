/*
 * Builds a fixed-size box of rich-text labels beside an icon, with one button that closes it. The
 * constructor does nearly all the work: it fills the labels, decides whether a support address is
 * shown, then nests the layouts and installs them. The base address comes in at build time through
 * webSite(), and an empty one hides the support line.
 */
#include "dialogs/aboutdlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AboutDlg::AboutDlg(QWidget *parent) : QDialog(parent)
{
    titleLabel = new QLabel("<b>Lumivane " LUMIVANE_VERSION "</b> <br>"
                            "Copyright &copy; 2026 Quendrik. Licensed under the GNU GPL, "
                            "version 3 or later.<br>");
    // The notices the licence asks an interactive program to show: that it is free
    // to share, that it comes without warranty, and where the licence can be read.
    secondLineLabel = new QLabel("Joins overlapping photographs into one panorama.<br>"
                                 "Built with <a href='https://www.qt.io/' style='color: "
                                 "#307AD3;'>Qt</a> and <a href='https://opencv.org/' "
                                 "style='color: #307AD3;'>OpenCV</a>.<br>"
                                 "This is free software with ABSOLUTELY NO WARRANTY; see the "
                                 "<a href='https://www.gnu.org/licenses/gpl-3.0.html' "
                                 "style='color: #307AD3;'>GNU General Public License</a>.");
    // Without this a click on a link would only emit linkActivated, which nothing here handles.
    secondLineLabel->setOpenExternalLinks(true);
    // Only a web site that exists is named; a build without one shows no address.
    const QString support = webSite().isEmpty() ? QString() : webSite() + "support.html";
    // The single arg() fills both %1 places, so the link's target and its visible text are the
    // same. Escaping keeps a quote or ampersand in the address from breaking the markup.
    supportLabel = new QLabel(QString("Support: <a href='%1' style='color: #307AD3;'>%1</a>")
                                  .arg(support.toHtmlEscaped()));
    supportLabel->setOpenExternalLinks(true);
    // A hidden widget takes no room in a layout, so the column closes up.
    supportLabel->setVisible(!support.isEmpty());
    iconLabel = new QLabel;
    iconLabel->setPixmap(QPixmap(":/img/app-icon.png"));
    okButton = new QPushButton("OK");
    connect(okButton, &QPushButton::clicked, this, &AboutDlg::okClicked);

    auto *textColumn = new QVBoxLayout;
    textColumn->addWidget(titleLabel);
    textColumn->addWidget(secondLineLabel);
    textColumn->addWidget(supportLabel);
    textColumn->addSpacing(50);
    auto *iconColumn = new QVBoxLayout;
    iconColumn->addWidget(iconLabel);
    auto *topRow = new QHBoxLayout;
    topRow->addLayout(iconColumn);
    topRow->addLayout(textColumn);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch(0);
    buttonRow->addWidget(okButton);
    auto *mainLayout = new QVBoxLayout;
    mainLayout->addLayout(topRow);
    mainLayout->addLayout(buttonRow);
    // The labels and the button were made without a parent; installing the layout hands them to
    // the dialog, which deletes them with itself.
    setLayout(mainLayout);

    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

QString AboutDlg::webSite()
{
    // The macro must expand to a string literal. The constructor appends the page name directly,
    // so a base that is not empty has to end in a slash.
    return QStringLiteral(LUMIVANE_WEBSITE);
}

void AboutDlg::okClicked()
{
    close();
}
