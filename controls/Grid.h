#pragma once

#include <QByteArrayView>
#include <QString>
#include <QTableView>

#include <vector>

class GridModel;
class RowStore;

// A table in the manner of a flex grid: row 0 is the fixed header row, which
// stays on top while the data rows scroll; sizes are in twips, 15 to a
// pixel. Starts with 3 columns and the header row alone.
//
// Calls with a row or column outside the table do nothing (reads give
// empty text, 0 or false). Rows added while the grid is hidden or within
// one event handler reach the view as one batch after the handler, or
// earlier when the grid is shown, sorted or given a height.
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

    // A new last row: the line split at tabs fills the cells from column 0;
    // fields beyond the last column are dropped, missing ones stay empty.
    void AddItem(const QString &line);
    // The same for a record line in windows-1250.
    void AddItem(QByteArrayView cp1250Line);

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

    // 1: data rows ascending by column Col(), 2: descending; numbers as
    // numbers before texts in Czech order; equal cells keep their order;
    // the header row stays first. Other values do nothing.
    void setSort(int how);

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

    // Hands rows added since the last batch to the view now.
    void flushRows();

    // Exchanges the data rows with those of a row store filled elsewhere;
    // the header row, columns and widths stay.
    void swapDataRows(RowStore &rows);

    // Makes room for n rows in all ahead of a load of known size.
    void reserveRows(qint64 n);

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

    static constexpr int TwipsPerPixel = 15;
    static constexpr int RowPixels = 16; // grid line included
    static constexpr int DefaultColTwips = 960;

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
