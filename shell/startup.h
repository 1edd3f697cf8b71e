#ifndef LUMIVANE_STARTUP_H
#define LUMIVANE_STARTUP_H

#include <QLocale>
#include <QString>

class QTranslator;

// Start-up steps shared by the program's entry point and the tests.
namespace Startup {

// Registers the built-in resources (icons, style sheet, catalogues).
void registerResources();

// Names the application, its organisation (they decide where the settings live)
// and its version.
void setIdentity();

// Loads the catalogue for a locale from ":/translations"; German of any country
// finds lumivane_de.qm, and a language without a catalogue gets the English one,
// which holds only plural forms. Returns whether a catalogue was found.
bool loadTranslation(QTranslator &translator, const QLocale &locale);

// Loads the toolkit's own catalogue for a locale (qtbase_XX from Qt's translations
// folder): the file dialog's labels, key names such as Ctrl and Del in menus, and
// the lines --help adds; only for a language the program has a catalogue of its
// own for. Returns whether one was loaded.
bool loadToolkitTranslation(QTranslator &translator, const QLocale &locale);

// The application style sheet; empty when it cannot be read.
QString styleSheet();

} // namespace Startup

#endif // LUMIVANE_STARTUP_H
