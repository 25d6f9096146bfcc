#pragma once

struct MenuControls;

namespace accessibility {

// While long work runs, a change that a tool makes to the search box's
// text, to the option buttons or to the focus (through their standard
// interfaces, which set them at once) is undone and made again after the
// work, in order with the input held meanwhile: what the work began with
// stays as it was until it is done.
void holdChangesWhileBusy(MenuControls &c);

} // namespace accessibility
