#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <atomic>
#include <vector>

class RowStore;

// The order of a table's rows by any one of its columns, as a header click
// asks for it. Cells compare by what they hold: those that read as numbers
// ("70", "1.29") first and by value, then issue numbers ("9/2002") by year
// and then month, then texts in Czech order (the keys of GridSortKey.h).
// Equal cells keep the order the rows were filled in (the title order).
namespace columnsort {

struct Result
{
    // order[i] is the present data row (0 for the first row after the
    // header) that becomes data row i, as RowStore::reorder() takes it.
    std::vector<quint32> order;
    // fillOrder[i] is the place data row i had when the rows were filled,
    // once they are in the new order.
    std::vector<quint32> fillOrder;
};

// Sorts the data rows of store by column col, ascending or descending.
// fillOrder tells where each present data row stood when the table was
// filled (empty: the rows stand as filled). The store is only read, so
// that this may run on another thread while the window paints it. An
// empty result for a column outside the store, fewer than two data rows,
// or when stop (read now and then) turned true.
Result sort(const RowStore &store, const std::vector<quint32> &fillOrder, int col, bool descending,
            const std::atomic<bool> *stop = nullptr);

// Whether a cell reads as an issue number "month/year" (1 or 2 digits, a
// slash, 4 digits, blanks around allowed); its year and month go to *year
// and *month.
bool readsAsIssue(QByteArrayView cell, int *year = nullptr, int *month = nullptr);

} // namespace columnsort
