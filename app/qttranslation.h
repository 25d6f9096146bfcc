#pragma once

#include <QLocale>

class QCoreApplication;

// Qt's own texts (the context menu of a text box, the file dialog) in the
// window's language: the window is Czech whatever the system's locale, and
// Qt's texts beside it are Czech too.
namespace qttranslation {

// The window's language.
inline QLocale windowLocale()
{
    return QLocale(QLocale::Czech, QLocale::CzechRepublic);
}

// Loads Qt's translation (qtbase) for locale from Qt's translations folder
// and installs it in app. Returns false when there is none (English, or the
// translations are not installed: qt6-translations-l10n); Qt's texts then
// stay English.
bool install(QCoreApplication *app, const QLocale &locale = windowLocale());

} // namespace qttranslation
