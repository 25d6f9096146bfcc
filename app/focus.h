#pragma once

#include <functional>

class QObject;
class QWidget;
struct MenuControls;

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

} // namespace focus
