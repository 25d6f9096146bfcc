#pragma once

#include <functional>

class QObject;
class QWidget;
struct MenuControls;
struct WindowState;

// The keyboard's focus on the window: Tab and Shift+Tab go through the
// controls in reading order (the medium tabs, the shown menu entries, "I",
// "N", the search button, the search box, the option buttons as one stop
// whose arrows choose, the tables, the web address); Enter or Space on a
// focused tab, entry or button runs its click; a frame shows where the focus
// is. The frame shows only while the keyboard moves the focus: a mouse
// press hides it, and a click gives none of these controls the focus, so
// the window looks to a mouse user as it always did.
namespace focus {

// Sets the order and the focus policies, and watches the window's input.
// chosen hears of a control whose click Enter or Space runs, just before
// the click.
void install(MenuControls &c, std::function<void(QWidget *control)> chosen);

// True from a Tab, Shift+Tab or arrow key (or a focus an assistive tool
// gives) until the next mouse press in the window.
bool keyboardMode();
void setKeyboardMode(bool on);

// The control around which the focus frame shows, or nullptr.
QWidget *framed();

// True for the frame itself, which is no control of the window.
bool isFrame(const QObject *o);

// True when the window's focus is on a control that is hidden: a control
// hid under the focus, which handOn() then hands on.
bool hiddenUnderFocus(const QWidget *window);

// When the focused control has hidden, the focus goes at once to what
// stands for it in state: the panel that shows, the table that shows, the
// search box, the letter of the panel that went, the current medium's tab
// (for a menu entry too), or the search button. While a section loads it
// waits on the hidden table, which comes back. Without the keyboard leading,
// the window takes it.
void handOn(MenuControls &c, const WindowState &state);

// A panel shown by a key takes the focus: a screen reader reads the panel,
// and its review starts there. The frame shows there once the keyboard
// leads (a key shows no frame of its own, as a click shows none).
void intoPanel(MenuControls &c, const WindowState &state);

// The focus on the first medium tab, the keyboard leading (after the
// catalogue dialog).
void toFirstTab(MenuControls &c);

} // namespace focus
