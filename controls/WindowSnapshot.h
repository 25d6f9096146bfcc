#pragma once

#include "core/RowStore.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class Grid;

// What a window shows, kept so that it can be shown again: which controls
// are shown, the captions and their colours, the progress bar, the focus,
// and the tables' columns, header rows, sizes and rows. Taken before long
// work begins, so that the work's cancellation brings back the screen from
// before it.
class WindowSnapshot
{
public:
    explicit WindowSnapshot(QWidget *window);
    ~WindowSnapshot();

    // Empties grid of its data rows, as setRows(1) does, keeping them here
    // for restore().
    void takeRows(Grid *grid);

    // Shows the window as it was when the snapshot was taken.
    void restore();

private:
    struct Control
    {
        QPointer<QWidget> widget;
        bool hidden = false;
        QString text;
        quint32 color = 0;
        int barMax = 0;
        int barValue = 0;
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
        std::unique_ptr<RowStore> rows; // the data rows taken out, if any
    };

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
    std::vector<Control> m_controls;
    std::vector<Table> m_tables;
};
