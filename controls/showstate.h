#pragma once

#include "core/WindowState.h"

struct MenuControls;
class Grid;

// Shows state on the window's controls. Controls that are already as the
// state wants them are left alone. Controls are hidden in one fixed order,
// the section table before the search screen's controls and these before
// the results table, so that a focused control that hides passes the focus
// on as the window always has.
void showState(MenuControls &c, const WindowState &state);

// Lays out grid as the layout table says. The current cell ends at row 0 when a
// header cell was formatted, and at column 0 when anything was laid out.
void layOut(Grid *grid, const TableSpec &table);
