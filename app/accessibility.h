#pragma once

class QString;
struct BrowseState;
struct MenuControls;
struct WindowState;

// What assistive tools (screen readers, the desktop's accessibility bus)
// see of the window: the clickable captions and pictures as named tabs,
// buttons and a link whose press action runs their click handler, the
// current medium's tab selected and the opened entry checked, the tables
// named by their path line and described by their count, the count as one
// label, the search box and the information panel's values named by their
// captions, the progress bar with its values, and one announcement of each
// outcome. Nothing of it draws.
namespace accessibility {

// Makes the interfaces of the window's own control classes; called before
// the window builds its controls, since an interface made earlier stays.
void install();

// Names the clickable controls and gives them their press action; state
// is what the menu shows, which says the current medium.
void describe(MenuControls &c, const BrowseState &state);

// Tells assistive tools text as one announcement: an object of the
// notification role, named text, shows.
void announce(MenuControls &c, const QString &text);

// Announces a menu that a choice filled: chosen ("cd", "speciál") with
// the number of its entries.
void announceMenu(MenuControls &c, const QString &chosen);

// The window has shown after in place of before: a panel that shows is
// announced with its heading and first text, the special sections' menu
// as a menu.
void shown(MenuControls &c, const WindowState &before, const WindowState &after);

// Escape left the screen of before ("Hledání zavřeno", ...).
void left(MenuControls &c, const WindowState &before, const WindowState &after);

// What a key that needs a catalogue says while none is open.
inline constexpr const char *noCatalogue = "Není otevřen žádný katalog. Ctrl+O vybere složku.";

// Says noCatalogue when no catalogue is open (at start, after the message
// box).
void tellWhetherCatalogue(MenuControls &c);
// Whether the window now has a catalogue; without one, choices and searches
// say noCatalogue.
void setCatalogueOpen(bool open);

// A catalogue was chosen in the dialog: "Katalog ve složce … otevřen", said
// once the window is active again, so that the reader's reading of the
// window and its focus does not cut it off.
void catalogueOpened(MenuControls &c, const QString &folder);

} // namespace accessibility
