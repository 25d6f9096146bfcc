#include "browse/layout.h"

#include "catalogue/index.h"

#include <algorithm>

namespace browse {
namespace {

// Column widths in twips and the order in which the header cells are made
// bold, for the 3-column layout and for every other column count.
struct Layout
{
    int widths[3];
    int columns;        // columns that get a width, a header and alignment
    int formatOrder[3]; // cells are formatted in this order
};

constexpr Layout threeColumns{{4000, 1000, 1000}, 3, {1, 0, 2}};
constexpr Layout twoColumns{{4800, 1500, 0}, 2, {1, 0, 0}};

const Layout &layoutFor(int cols)
{
    return cols == 3 ? threeColumns : twoColumns;
}

} // namespace

TableSpec Zarovnani(const Catalogue &catalogue, int columns, const QString &L, qint64 n)
{
    const Layout &layout = layoutFor(columns);
    // A narrower table only gets the columns it has.
    const int used = std::min(layout.columns, columns);
    TableSpec table;
    // Columns past the laid-out ones start afresh, with no header text and
    // the grid's default width, not with what an earlier section left there.
    table.cols = columns;
    table.freshColumns = true;
    for (int col = 0; col < used; ++col) {
        table.widths.push_back(layout.widths[col]);
        table.headers.push_back(Index::value(catalogue, L, Index::headerKey(n, col)));
    }
    for (int i = 0; i < layout.columns; ++i) {
        if (layout.formatOrder[i] < used)
            table.boldHeaders.push_back(layout.formatOrder[i]);
    }
    return table;
}

TableSpec Zarovnani1()
{
    TableSpec table;
    table.columnAlignment = std::vector<int>{};
    return table;
}

} // namespace browse
