#pragma once

#include <QtGlobal>

#include <atomic>
#include <vector>

class RowStore;

namespace rowsort {

// The order of the data rows of store sorted by column col, as RowStore's
// reorder() takes it: cells that read as numbers first and by value, texts
// in Czech order (the keys of GridSortKey.h), equal cells in their present
// order; descending reverses the cells' order but keeps equal cells in
// theirs. Empty for a store with fewer than two data rows or a column
// outside it, and when stop (read now and then, so that the sort may run on
// another thread) turned true before the sort was done.
//
// progress, when given, tells another thread how far the sort got while it
// runs: the share of its work done (its keys made, its rows put in their
// places, and in a sort in runs, the runs merged), in thousandths. It is
// set to 0 when the sort begins, only grows, and reads 1000 once the sort
// is done.
std::vector<quint32> sortedOrder(const RowStore &store, int col, bool descending = false,
                                 const std::atomic<bool> *stop = nullptr,
                                 std::atomic<int> *progress = nullptr);

// Puts the data rows of store in the order of sortedOrder(store, col). Up
// to a run's size (see sortRowsInRuns) the order is worked out whole, the
// rows made anew in it and put in place at once; more rows are sorted in
// runs. False when stop turned true before the rows were in order: the rows
// keep their cells, and they are as they were, but that a sort in runs may
// have put some of its runs in order already.
bool sortRows(RowStore &store, int col, const std::atomic<bool> *stop = nullptr,
              std::atomic<int> *progress = nullptr);

// sortRows for more rows than runRows: runs of runRows consecutive rows are
// sorted one at a time, each put in its order in place, and then merged into
// the order of all, so that the sort's memory beyond one run's is 8 bytes a
// row.
// sortRows takes the run size that measured best; a test takes small ones.
bool sortRowsInRuns(RowStore &store, int col, int runRows, const std::atomic<bool> *stop = nullptr,
                    std::atomic<int> *progress = nullptr);

} // namespace rowsort
