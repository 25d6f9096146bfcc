#pragma once

// A table's layout as a value: its columns, header row, height and Tag.
// The window's state holds one for each table, and the steps that open,
// search and list change it through a TableSpec; the table shows it.

#include <QString>

#include <optional>
#include <vector>

// How a table's columns and header row are laid out: the parts given are
// applied to the table, the rest left as they are.
struct TableSpec
{
    // Column count; with freshColumns, columns past the first two start
    // anew (no header text, default width) rather than keep what an earlier
    // layout left.
    std::optional<int> cols;
    bool freshColumns = false;
    std::vector<int> widths;                         // twips, from column 0
    std::vector<QString> headers;                    // header texts, from column 0
    std::vector<int> boldHeaders;                    // header cells made bold, in this order
    std::vector<int> headerAlignment;                // header cells' alignment, from column 0
    std::optional<std::vector<int>> columnAlignment; // data cells, by column
    std::optional<QString> tag;
    // Height for this many data rows and the header row, one grid row's
    // height a row, at most MaxHeight twips, then with the vertical scroll bar.
    std::optional<qint64> sizedFor;
};

// Everything a table shows besides its data rows, whole. A table made anew
// has the default value but for its height, that of its control.
struct TableLayout
{
    // Every row's height, the header row's too, grid line included.
    static constexpr int RowTwips = 245;
    // The width of a column that was given none.
    static constexpr int DefaultColTwips = 960;
    // The tallest a table is sized for its rows; more rows scroll.
    static constexpr int MaxHeight = 5535;
    // A header cell's alignment: 1 left and vertically centred, 4 centred.
    static constexpr int Left = 1;
    static constexpr int Centred = 4;
    // The most columns a table has (and at least one).
    static constexpr int MaxCols = 4096;

    // One entry a column, as many as cols().
    struct Column
    {
        int width = DefaultColTwips;
        QString header;
        bool bold = false;
        int alignment = Left; // the header cell's
        bool operator==(const Column &) const = default;
    };
    std::vector<Column> columns = std::vector<Column>(3);
    // The data cells' alignment by column, Left or Centred; columns past
    // its end are left aligned.
    std::vector<int> columnAlignment;
    QString tag;
    int height = 0;     // twips; a window's table starts as its control is made
    int scrollBars = 0; // 0 none, 2 vertical

    int cols() const { return int(columns.size()); }
    bool operator==(const TableLayout &) const = default;

    // The layout after the given parts are applied, as a table applies them.
    void apply(const TableSpec &parts);
};
