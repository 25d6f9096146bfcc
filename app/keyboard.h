#pragma once

#include "work/BackgroundWork.h"

#include <QString>

#include <functional>

class QKeyEvent;
class QWidget;
struct MenuControls;

// Keys that reach every function of the window without a mouse. They need
// no focus: each one runs the click handler of the control a person would
// click, exactly as the click does. A tab or menu entry so chosen lights up
// as under the pointer (see Handlers::chosen).
//
//   F2, F3, F4          the medium tabs "časopis", "cd", "dvd" (each medium's
//                       key is in its row of catalogue/index.h)
//   1 .. 9, 0           menu entries 1 to 10 (also the numeric keypad and,
//                       on the Czech layout, the top row + ě š č ř ž ý á í é;
//                       while a table has the focus those letters jump to
//                       a title as any other letter does)
//   Alt+1 .. Alt+4      menu entries 11 to 14
//   Ctrl+F              the search screen (the logo's search button)
//   Alt+P               on the search screen: checks or clears the loose
//                       search's check box "přibližně"
//   F1 or Alt+N         the help panel ("N")
//   Alt+I               the information panel ("I")
//                       (each panel's keys are in its row of state/panels.h)
//   Escape              leaves the search screen or a panel: the right-hand
//                       side empty as at start, and the menu hidden after a
//                       panel (during long work it stops the work instead,
//                       see duringWork)
//   Ctrl+O              the folder dialog: another catalogue, kept for the
//                       next start
//   Ctrl+Q              closes the window
//
// Digits and letters typed into the search box stay in the box; Enter
// there still searches.
namespace keyboard {

// What the window does for its keys besides the clicks they run.
struct Handlers
{
    std::function<void()> escape;          // Escape, when no long work runs
    std::function<void()> chooseCatalogue; // Ctrl+O
    // A key chose control (a tab or a menu entry caption), just before its
    // click runs.
    std::function<void(QWidget *control)> chosen;
};

// Watches the key presses of the window and its controls.
void install(MenuControls &c, Handlers handlers);

// What a key press does, as the name of the control whose click it runs
// ("lbl(3)", "lblCasopis", ...), "escape", "catalogue", "quit", or an empty string when
// the key is not one of the window's keys. textInput: the focus is in a
// text box, where plain keys type; table: the focus is in a table, where
// the letters of the Czech top row jump to a title.
QString target(const QKeyEvent &event, bool textInput, bool table = false);

// What a key press or release does while a long work runs: Escape stops
// the work, Ctrl+Q closes the window, Ctrl+O waits for the work once, any
// other key waits for the work.
BackgroundWork::Key duringWork(const QKeyEvent &event);

// The key that clicks a control, as a key sequence text ("F2", "Alt+1"),
// or an empty string.
QString keyOf(const QString &control);

} // namespace keyboard
