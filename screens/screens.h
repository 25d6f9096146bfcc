#pragma once

#include "state/WindowState.h"

#include <QUrl>

// The screens the window switches between and its hover feedback: each
// step makes the window's next state from the last, with no widget.
namespace screens {

// What the pointer is over, for the hover handlers.
enum class Hover { Entry, Logo, WebLink, InfoPanel };

WindowState showPanel(WindowState s, Panel panel); // click on the panel's letter
WindowState showHledat(WindowState s);             // click on imgHledat; the search box then takes the focus
WindowState bareSurface(WindowState s);            // move over the window's bare surface
WindowState hover(WindowState s, Hover over, int entry = 0); // entry: 1 to 14 for Hover::Entry
WindowState hoverLetter(WindowState s, Panel panel);         // move over a panel's letter
WindowState hoverTab(WindowState s, Medium medium);          // move over a medium's tab
// A key chose a tab or a menu entry: it lights up as under the pointer,
// and every other tab and entry goes out, until the pointer comes to a
// control or another key chooses.
WindowState chooseTabByKey(WindowState s, Medium medium);
WindowState chooseEntryByKey(WindowState s, int entry);

// Escape: the search screen and the panels go; a section table and its
// count stay when no search screen shows.
WindowState leaveToStart(WindowState s);

// The magazine's web address, scheme included: what a click on the
// information panel's link (Label8) opens.
QUrl webAddress();

} // namespace screens
