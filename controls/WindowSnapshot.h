#pragma once

#include "controls/Grid.h"
#include "core/RowStore.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class ProgressBar;

// What a window shows besides its state, kept so that it can be shown
// again: the tables' columns, header rows, sizes and rows, the progress
// bar and the focus. Taken before long work begins, so that the work's
// cancellation brings back, with the window's state from before it, the
// screen from before it.
class WindowSnapshot
{
public:
    explicit WindowSnapshot(QWidget *window);
    ~WindowSnapshot();

    // Empties grid of its data rows, as setRows(1) does, keeping them here
    // for restoreTables().
    void takeRows(Grid *grid);

    // Brings back the tables and the bar as they were when the snapshot
    // was taken.
    void restoreTables();

    // Brings back where each shown table was scrolled to and its current
    // cell; once the tables show again.
    void restoreViews();

    // Gives the focus back to the control that had it, once it shows again.
    void restoreFocus();

private:
    struct Bar
    {
        QPointer<ProgressBar> bar;
        int max = 0;
        int value = 0;
    };
    struct Table
    {
        QPointer<Grid> grid;
        int cols = 0;
        std::vector<int> widths;
        QStringList header;
        std::vector<int> headerAlignment;
        std::vector<bool> headerBold;
        std::vector<int> columnAlignment;
        QString tag;
        int height = 0;
        int scrollBars = 0;
        int row = 0;
        int col = 0;
        Grid::ViewPlace view;
        std::unique_ptr<RowStore> rows; // the data rows taken out, if any
    };

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
    std::vector<Bar> m_bars;
    std::vector<Table> m_tables;
};
