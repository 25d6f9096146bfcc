#pragma once

#include <QString>

struct MenuControls;
struct BrowseState;

namespace browse {

// Lays out the section table for the section being opened, before its
// records are loaded: column widths, the header row from "Sloupec<n>_<c>"
// of list section L (n = state.CisloSekce), and bold header cells. A table
// of 3 columns gets widths 4000/1000/1000 twips, any other count 4800/1500.
void Zarovnani(MenuControls &c, const BrowseState &state, const QString &L);

// After the records are loaded: every data cell of the first three (3
// columns) or two (any other count) columns left-aligned.
void Zarovnani1(MenuControls &c);

} // namespace browse
