#pragma once

#include "state/WindowState.h"

#include <functional>

struct MenuControls;
class Grid;

// Shows state on the window's controls. Controls that are already as the
// state wants them are left alone. The tables are laid out and the bar
// given its maximum first; then rowsIn, if given, puts rows into the tables
// laid out for them; then controls show and hide, in one fixed order, the
// section table before the search screen's controls and these before the
// results table, so that a focused control that hides passes the focus on
// as the window always has; the bar's value comes last, so that a bar
// emptied at the end of a work is empty only once hidden.
void showState(MenuControls &c, const WindowState &state, const std::function<void()> &rowsIn = {});

// A table's layout as grid shows it, and grid made to show layout: only
// what differs is changed.
TableLayout layoutOf(const Grid &grid);
void showLayout(Grid &grid, const TableLayout &layout);
