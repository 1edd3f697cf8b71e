#include "shell/startup.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerBuiltInResources()
{
    Q_INIT_RESOURCE(resources);
    Q_INIT_RESOURCE(translations);
}

namespace Startup {

void registerResources()
{
    registerBuiltInResources();
}

void setIdentity()
{
    QCoreApplication::setApplicationName("Lumivane");
    QCoreApplication::setOrganizationName("Quendrik");
    QCoreApplication::setApplicationVersion(LUMIVANE_FULL_VERSION);
}

bool loadTranslation(QTranslator &translator, const QLocale &locale)
{
    if (translator.load("lumivane_" + locale.name(), ":/translations"))
        return true;
    // Every other language reads English, which still needs its plural forms.
    return translator.load("lumivane_en", ":/translations");
}

bool loadToolkitTranslation(QTranslator &translator, const QLocale &locale)
{
    // A language the program does not speak reads English: the toolkit's dialogs
    // must not speak it either, beside English buttons and menus.
    QTranslator own;
    if (!own.load("lumivane_" + locale.name(), ":/translations"))
        return false;
    return translator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::location(QLibraryInfo::TranslationsPath));
}

QString styleSheet()
{
    QFile file(":/style.css");
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace Startup
