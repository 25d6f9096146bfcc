#pragma once

#include <QLocale>

class QCoreApplication;

// Qt's own texts (the context menu of a text box, the file dialog) in the
// language of the window's user.
namespace qttranslation {

// Loads Qt's translation (qtbase) for locale from Qt's translations folder
// and installs it in app. Returns false when there is none (English, or the
// translations are not installed); Qt's texts then stay English.
bool install(QCoreApplication *app, const QLocale &locale = QLocale());

} // namespace qttranslation
