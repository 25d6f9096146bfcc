#pragma once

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
// becomes the catalogue of this run (Location::use), nothing remembers it;
// returns it, or an empty string.
QString ask(QWidget *window, const QStringList &tried);

} // namespace missingcatalogue
