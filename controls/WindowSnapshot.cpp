/*
 * Reads, at construction, each Grid under the window (columns, widths, header cells, tag, height,
 * scroll bars, current cell, view place), each ProgressBar's maximum and value, and the focused
 * widget. takeRows() swaps a grid's data rows into a RowStore of its own. restoreTables() writes
 * the read values back and swaps the rows in; restoreViews() and restoreFocus() follow once the
 * tables show.
 */
#include "controls/WindowSnapshot.h"

#include "controls/Grid.h"
#include "controls/ProgressBar.h"
#include "controls/controls.h"

WindowSnapshot::WindowSnapshot(QWidget *window) : m_window(window), m_focus(window->focusWidget())
{
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (auto *grid = qobject_cast<Grid *>(w)) {
            Table t;
            t.grid = grid;
            t.cols = grid->Cols();
            for (int col = 0; col < t.cols; ++col) {
                t.widths.push_back(grid->ColWidth(col));
                t.header << grid->TextMatrix(0, col);
                t.headerAlignment.push_back(grid->cellAlignment(0, col));
                t.headerBold.push_back(grid->cellFontBold(0, col));
            }
            t.columnAlignment = grid->columnAlignment();
            t.tag = grid->Tag();
            t.height = grid->Height();
            t.scrollBars = grid->ScrollBars();
            t.row = grid->Row();
            t.col = grid->Col();
            t.view = grid->viewPlace();
            m_tables.push_back(std::move(t));
        }
        if (auto *bar = qobject_cast<ProgressBar *>(w))
            m_bars.push_back({bar, bar->Max(), bar->Value()});
    }
}

WindowSnapshot::~WindowSnapshot() = default;

void WindowSnapshot::takeRows(Grid *grid)
{
    for (Table &t : m_tables) {
        // Only the first take of a grid known here keeps rows; a second take, or a grid unknown
        // here, is just emptied.
        if (t.grid != grid || t.rows)
            continue;
        t.rows = std::make_unique<RowStore>();
        t.rows->setCols(grid->Cols());
        grid->swapDataRows(*t.rows);
        return;
    }
    grid->setRows(1);
}

void WindowSnapshot::restoreTables()
{
    for (Table &t : m_tables) {
        Grid *grid = t.grid;
        if (!grid)
            continue;
        // The column count goes back before the rows are swapped in and before the loop below
        // indexes widths and header cells by the snapshot's count.
        grid->setCols(t.cols);
        if (t.rows)
            grid->swapDataRows(*t.rows);
        for (int col = 0; col < t.cols; ++col) {
            grid->setColWidth(col, t.widths[size_t(col)]);
            grid->setTextMatrix(0, col, t.header.value(col));
            // Alignment and bold act on the current cell, so each header cell is made current
            // first; the saved current cell is set only after the loop.
            grid->setRow(0);
            grid->setCol(col);
            grid->setCellAlignment(t.headerAlignment[size_t(col)]);
            grid->setCellFontBold(t.headerBold[size_t(col)]);
        }
        grid->setColumnAlignment(t.columnAlignment);
        grid->setTag(t.tag);
        grid->setHeight(t.height);
        grid->setScrollBars(t.scrollBars);
        grid->setRow(t.row);
        grid->setCol(t.col);
    }
    for (const Bar &b : m_bars) {
        if (b.bar) {
            b.bar->setMax(b.max);
            b.bar->setValue(b.value);
        }
    }
}

void WindowSnapshot::restoreViews()
{
    for (const Table &t : m_tables) {
        if (t.grid && t.grid->isVisible())
            t.grid->setViewPlace(t.view);
    }
}

void WindowSnapshot::restoreFocus()
{
    if (m_focus && m_focus->isVisibleTo(m_window))
        m_focus->setFocus();
}
