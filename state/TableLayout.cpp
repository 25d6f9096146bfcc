/*
 * Applies the parts a TableSpec gives to the layout and leaves the absent parts as they were. The
 * column count comes first, because the widths, headers, bold cells and alignments that follow are
 * cut to it.
 */
#include "state/TableLayout.h"

#include "core/RowStore.h"

#include <algorithm>

static_assert(TableLayout::MaxCols == RowStore::MaxCols);

void TableLayout::apply(const TableSpec &parts)
{
    if (parts.tag)
        tag = *parts.tag;
    if (parts.cols) {
        // Cutting to two first makes every column past the second a default one: a fresh count of
        // 5 keeps two columns and adds three new ones.
        if (parts.freshColumns && *parts.cols > 3)
            columns.resize(2);
        // A count of 0 becomes 1, and 5000 becomes 4096.
        columns.resize(size_t(std::clamp(*parts.cols, 1, MaxCols)));
    }
    const size_t n = columns.size();
    for (size_t col = 0; col < parts.widths.size() && col < n; ++col)
        columns[col].width = parts.widths[col] < 0 ? DefaultColTwips : parts.widths[col];
    for (size_t col = 0; col < parts.headers.size() && col < n; ++col)
        columns[col].header = parts.headers[col];
    for (const int col : parts.boldHeaders) {
        if (col >= 0 && size_t(col) < n)
            columns[size_t(col)].bold = true;
    }
    for (size_t col = 0; col < parts.headerAlignment.size() && col < n; ++col)
        columns[col].alignment = parts.headerAlignment[col] == Centred ? Centred : Left;
    if (parts.columnAlignment) {
        columnAlignment = *parts.columnAlignment;
        if (columnAlignment.size() > n)
            columnAlignment.resize(n);
    }
    if (parts.sizedFor) {
        // Worked out in 64 bits: ten million rows would overflow an int.
        const qint64 needed = (*parts.sizedFor + 1) * RowTwips;
        // A count of 20 needs 21·245 = 5145 twips, which fits with no bar; a count of 22 needs
        // 5635, so the height is 5535 with the vertical bar.
        height = needed > MaxHeight ? MaxHeight : int(needed);
        scrollBars = needed > MaxHeight ? 2 : 0;
    }
}
