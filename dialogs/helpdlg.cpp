/*
 * Finds an installed HTML page for a locale and shows it in a text browser within a resizable
 * window. showPage() asks pageFile() for the file, which tries the names in each of folders(), and
 * leaves the window untouched if none is found.
 */
#include "dialogs/helpdlg.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

HelpDlg::HelpDlg(QWidget *parent) : QDialog(parent)
{
    view = new QTextBrowser(this);
    view->setOpenExternalLinks(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, Qt::Horizontal, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(view);
    layout->addWidget(buttons);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(760, 680);
}

QStringList HelpDlg::folders()
{
    return {QDir(QCoreApplication::applicationDirPath()).filePath("../share/lumivane/help"),
            QStringLiteral(LUMIVANE_HELP_DIR), QStringLiteral(LUMIVANE_SOURCE_HELP_DIR)};
}

QString HelpDlg::pageFile(const QLocale &locale)
{
    // "de_DE" gives "de", so the regional variants of a language share one page.
    const QString language = locale.name().section('_', 0, 0);
    // The folder outranks the language: index.html in an earlier folder wins over index.de.html in
    // a later one.
    for (const QString &folder : folders()) {
        for (const QString &name :
             {QStringLiteral("index.%1.html").arg(language), QStringLiteral("index.html")}) {
            const QFileInfo page(QDir(folder).filePath(name));
            if (page.isFile() && page.isReadable())
                return page.canonicalFilePath();
        }
    }
    return QString();
}

bool HelpDlg::showPage(const QLocale &locale)
{
    const QString file = pageFile(locale);
    if (file.isEmpty())
        return false;
    view->setSource(QUrl::fromLocalFile(file));
    // The title comes from the loaded page, so this has to follow setSource().
    setWindowTitle(view->documentTitle());
    show();
    // Brings the window forward when it is already open behind another.
    raise();
    activateWindow();
    return true;
}
