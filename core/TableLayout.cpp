/*
 * Applies a TableSpec to the layout: its optional parts only when they are set, and its per-column
 * lists only up to the column count.
 */
#include "core/TableLayout.h"

#include "core/RowStore.h"

#include <algorithm>

static_assert(TableLayout::MaxCols == RowStore::MaxCols);

void TableLayout::apply(const TableSpec &spec)
{
    if (spec.tag)
        tag = *spec.tag;
    if (spec.cols) {
        // With freshColumns, the columns past the second are dropped first, so the resize refills
        // them with defaults; cols 5 keeps columns 0 and 1 and adds three new ones.
        if (spec.freshColumns && *spec.cols > 3)
            columns.resize(2);
        columns.resize(size_t(std::clamp(*spec.cols, 1, MaxCols)));
    }
    const size_t n = columns.size();
    // A negative width stands for DefaultColTwips.
    for (size_t col = 0; col < spec.widths.size() && col < n; ++col)
        columns[col].width = spec.widths[col] < 0 ? DefaultColTwips : spec.widths[col];
    for (size_t col = 0; col < spec.headers.size() && col < n; ++col)
        columns[col].header = spec.headers[col];
    for (const int col : spec.boldHeaders) {
        if (col >= 0 && size_t(col) < n)
            columns[size_t(col)].bold = true;
    }
    for (size_t col = 0; col < spec.headerAlignment.size() && col < n; ++col)
        columns[col].alignment = spec.headerAlignment[col] == Centred ? Centred : Left;
    if (spec.columnAlignment) {
        columnAlignment = *spec.columnAlignment;
        if (columnAlignment.size() > n)
            columnAlignment.resize(n);
    }
    if (spec.sizedFor) {
        // Worked out in 64 bits: ten million rows would overflow an int.
        const qint64 needed = (*spec.sizedFor + 1) * RowTwips;
        // One row more than sizedFor is counted, so sizedFor 9 needs 10 * RowTwips, and the height
        // stops at MaxHeight.
        height = needed > MaxHeight ? MaxHeight : int(needed);
        scrollBars = needed > MaxHeight ? 2 : 0;
    }
}
