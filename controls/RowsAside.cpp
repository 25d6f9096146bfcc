/*
 * Keeps each Grid found under the window at construction with its view place, and the focused
 * widget; take() swaps a grid's data rows into its own RowStore, putBack() swaps them back, and
 * the restore calls bring back view and focus.
 */
#include "controls/RowsAside.h"

RowsAside::RowsAside(QWidget *window) : m_window(window), m_focus(window->focusWidget())
{
    for (Grid *grid : window->findChildren<Grid *>())
        m_tables.push_back({grid, grid->viewPlace(), nullptr});
}

RowsAside::~RowsAside() = default;

void RowsAside::take(Grid *grid)
{
    for (Table &t : m_tables) {
        // A grid unknown at construction, or taken a second time, is only emptied and keeps
        // nothing here.
        if (t.grid != grid || t.rows)
            continue;
        t.rows = std::make_unique<RowStore>();
        t.rows->setCols(grid->Cols());
        grid->swapDataRows(*t.rows);
        return;
    }
    grid->setRows(1);
}

void RowsAside::putBack()
{
    for (Table &t : m_tables) {
        if (t.grid && t.rows)
            t.grid->swapDataRows(*t.rows);
    }
}

void RowsAside::restoreViews()
{
    for (const Table &t : m_tables) {
        if (t.grid && t.grid->isVisible())
            t.grid->setViewPlace(t.view);
    }
}

void RowsAside::restoreFocus()
{
    if (m_focus && m_focus->isVisibleTo(m_window))
        m_focus->setFocus();
}
