#pragma once

#include "controls/twips.h"
#include "state/TableLayout.h"

#include <QString>
#include <QTableView>

#include <vector>

class GridModel;
class RowStore;

// A table in the manner of a flex grid: row 0 is the fixed header row, which
// stays on top while the data rows scroll; sizes are in twips. Starts with
// 3 columns and the header row alone. Its data rows are filled elsewhere,
// in a row store, and swapped in (swapDataRows).
//
// Calls with a row or column outside the table do nothing (reads give
// empty text, 0 or false). Rows swapped in reach the view at once; rows
// added by setRows while the grid is hidden or within one event handler
// reach it as one batch after the handler, or earlier when the grid is
// shown or given a height.
class Grid : public QTableView
{
    Q_OBJECT

public:
    // When the view takes the rows and its header row: at once, or when
    // the grid is first shown. A window that starts with its tables hidden
    // makes them WhenShown and leaves that work until a table is needed;
    // until then the view has no model and its header is Qt's own, while
    // every call of this class works on the rows as before.
    enum class ViewSetUp { Now, WhenShown };

    explicit Grid(QWidget *parent = nullptr, ViewSetUp setUp = ViewSetUp::Now);
    ~Grid() override;

    // Header row plus data rows. 1 removes every data row; more adds empty
    // rows. Values below 1 count as 1.
    int Rows() const;
    void setRows(int n);

    // Columns are added or dropped at the right; the other cells keep their
    // text. Values below 1 count as 1, above GridModel::MaxCols as that.
    int Cols() const;
    void setCols(int n);

    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString &text);

    // Width in twips; the view shows it rounded to whole pixels.
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);

    // The current cell, which CellAlignment and CellFontBold act on.
    int Row() const;
    void setRow(int r);
    int Col() const;
    void setCol(int c);

    // 1: left and vertically centred; 4: centred both ways. Any other value
    // is taken as 1.
    int CellAlignment() const;
    void setCellAlignment(int a);
    bool CellFontBold() const;
    void setCellFontBold(bool b);

    // In twips; reads back what was given while the height stays so.
    int Height() const;
    void setHeight(int twips);

    // 0 none, 1 horizontal, 2 vertical, 3 both. The vertical bar shows
    // always when asked for, the horizontal one when the columns need it.
    int ScrollBars() const;
    void setScrollBars(int s);

    QString Tag() const;
    void setTag(const QString &t);

    // The data rows' alignment by column, 1 or 4 each (see
    // GridModel::setCentredColumns); columns not given are left as they are.
    void setColumnAlignment(const std::vector<int> &alignment);
    std::vector<int> columnAlignment() const { return m_columnAlignment; }

    // Any cell's alignment (1 or 4) and boldness.
    int cellAlignment(int row, int col) const;
    bool cellFontBold(int row, int col) const;

    GridModel *gridModel() const { return m_model; }

    // Exchanges the data rows with those of a row store filled elsewhere;
    // the header row, columns and widths stay.
    void swapDataRows(RowStore &rows);

    // Where a person left the view: its scroll bars and its current and
    // selected cell (where the arrow keys go on from), so that it can be
    // brought back after its rows were exchanged and back again.
    struct ViewPlace
    {
        int vertical = 0;
        int horizontal = 0;
        int currentRow = -1; // -1: no current cell
        int currentCol = -1;
        int selectedRow = -1; // -1: nothing selected
        int selectedCol = -1;
    };
    ViewPlace viewPlace() const;
    // Call once the rows are back and the table shows.
    void setViewPlace(const ViewPlace &place);

    void setVisible(bool visible) override;

    // Typing over the table does not search its rows (a flex grid has no
    // such search, and over a million rows it would stall the window).
    void keyboardSearch(const QString &search) override;

    // Every row's height, the header row's too, grid line included; a
    // table is sized by the twips, its rows drawn by the pixels.
    static constexpr int RowTwips = TableLayout::RowTwips;
    static constexpr int RowPixels = twipsToPixels(RowTwips);
    static constexpr int DefaultColTwips = TableLayout::DefaultColTwips;

protected:
    void changeEvent(QEvent *event) override;

private:
    void setUpView();
    void rowsChanged(int headerRowsBefore);

    GridModel *m_model = nullptr;
    std::vector<int> m_colTwips;
    std::vector<int> m_columnAlignment;
    int m_row = 0;
    int m_col = 0;
    int m_heightTwips = -1;  // as given to setHeight ...
    int m_heightPixels = -1; // ... and the height that it became
    int m_scrollBars = 0;
    QString m_tag;
    bool m_viewSetUp = false;
};
