#pragma once

#include <QUrl>

#include <functional>

struct MenuControls;

// The screens the window switches between and its hover feedback.
namespace screens {

// What the pointer is over, for the hover handlers.
enum class Hover { Casopis, CD, DVD, Entry, LetterI, LetterH, Logo, WebLink, InfoPanel };

void showInformace(MenuControls &c);                    // click on lblI
void showNapoveda(MenuControls &c);                     // click on lblH
void showHledat(MenuControls &c);                       // click on imgHledat
void bareSurface(MenuControls &c);                      // move over the window's bare surface
void hover(MenuControls &c, Hover over, int entry = 0); // entry: 1 to 14 for Hover::Entry
void optionClicked(MenuControls &c);                    // click on an option button
void openWebLink(MenuControls &c);                      // click on Label8

// The magazine's web address, scheme included.
QUrl webAddress();
// Hands an address to the desktop's URL opener; replaceable for tests.
void setUrlOpener(std::function<void(const QUrl &)> opener);

} // namespace screens
