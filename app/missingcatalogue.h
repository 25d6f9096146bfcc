#pragma once

#include "catalogue/Catalogue.h"

#include <QString>
#include <QStringList>

class QWidget;

// The program's one dialog: when the look-up finds no catalogue, a message
// box over the window names the folders tried and offers to choose a
// catalogue folder or to go on without one.
namespace missingcatalogue {

// The message box's buttons, by their captions.
inline constexpr const char *chooseCaption = "Vybrat složku katalogu…";
inline constexpr const char *goOnCaption = "Pokračovat bez katalogu";

// Shows the message box over window (modal) until a folder that holds
// Sekce.ini is chosen or the user goes on without one. A chosen folder
// becomes the catalogue (useChosen); returns it, or null. kept, when given,
// is the folder chosen last, not reachable now: the box says so, and the
// folder dialog offers it first; it stays kept unless another is chosen.
CatalogueRef ask(QWidget *window, const QStringList &tried, const QString &kept = QString());

// The folder dialog alone, at any time (Ctrl+O): until a folder that holds
// Sekce.ini is chosen, which becomes the catalogue (useChosen), or the
// dialog is cancelled. A folder without Sekce.ini is named in a message
// box, and the dialog comes back. Returns the chosen catalogue, or null.
// The dialog starts in the folder of current.
CatalogueRef choose(QWidget *window, const Catalogue &current);

// The catalogue in folder (Catalogue::inFolder), kept in the user's
// settings for the next start (Location::store); tells on stderr when its
// counts will not be stored, or when the settings cannot keep it.
CatalogueRef useChosen(const QString &folder);

} // namespace missingcatalogue
