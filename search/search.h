#pragma once

struct MenuControls;

// The catalogue search, entered by Enter in the search box.
namespace search {

// Enter pressed in txtHledat.
void enterPressed(MenuControls &c);

} // namespace search
