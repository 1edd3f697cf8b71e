#include "shell/startup.h"

#include <QCoreApplication>
#include <QFile>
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

QString styleSheet()
{
    QFile file(":/style.css");
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace Startup
