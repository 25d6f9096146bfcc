#pragma once

class Grid;
class Menu;

// The clicks whose work runs on the window's worker: the state they show
// at once, the work, and the state and table they show once it is done.
// Escape during the work brings back the state and tables from before.
namespace steps {

// A click on menu entry n (1 to 14).
void openEntry(Menu &menu, int n);

// Enter in the search box.
void enterPressed(Menu &menu);

// A click on column col's header of grid: the rows in that column's order,
// or in the reverse of it when they are in it already. The sort runs on
// the worker with the bar full; Escape leaves the rows as they were. The
// header shows the order with an arrow and screen readers hear it.
void sortTable(Menu &menu, Grid &grid, int col);

// A click on piece n (from 0) of the way forward below "Nenalezeno!": the
// search box, check box or option button set as the link says, then the
// search as Enter runs it.
void followOffer(Menu &menu, int n);

} // namespace steps
