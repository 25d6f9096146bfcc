#pragma once

#include "controls/Grid.h"
#include "core/RowStore.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

// The data rows taken out of a window's tables for long work, with where a
// person left each table's view and the focus. The work's cancellation
// shows the window's state from before it again, and these put back what
// that state does not hold.
class RowsAside
{
public:
    explicit RowsAside(QWidget *window);
    ~RowsAside();

    // Empties grid of its data rows, as setRows(1) does, keeping them here
    // for putBack().
    void take(Grid *grid);

    // Puts the rows taken back into their tables, once these have the
    // columns they had when the rows were taken.
    void putBack();

    // Brings back where each shown table was scrolled to and its current
    // cell; once the tables show again.
    void restoreViews();

    // Gives the focus back to the control that had it, once it shows again.
    void restoreFocus();

private:
    struct Table
    {
        QPointer<Grid> grid;
        Grid::ViewPlace view;
        std::unique_ptr<RowStore> rows; // the data rows taken out, if any
    };

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
    std::vector<Table> m_tables;
};
