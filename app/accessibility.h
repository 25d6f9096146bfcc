#pragma once

struct MenuControls;

// What assistive tools (screen readers, the desktop's accessibility bus)
// see of the window: the clickable captions and pictures as named tabs,
// buttons and a link whose press action runs their click handler, the
// search box named by its label, the progress bar with its values. Nothing
// of it draws.
namespace accessibility {

// Makes the interfaces of the window's own control classes; called before
// the window builds its controls, since an interface made earlier stays.
void install();

// Names the clickable controls and gives them their press action.
void describe(MenuControls &c);

// While long work runs, a change that a tool makes to the search box's
// text, to the option buttons or to the focus (through their standard
// interfaces, which set them at once) is undone and made again after the
// work, in order with the input held meanwhile: what the work began with
// stays as it was until it is done.
void holdChangesWhileBusy(MenuControls &c);

} // namespace accessibility
