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
            m_tables.push_back(std::move(t));
        }
        // The parts of a table (its viewport, headers and scroll bars) come
        // back with the table.
        if (w->parentWidget() != window && !qobject_cast<QLabel *>(w) && !qobject_cast<Picture *>(w))
            continue;
        Control c;
        c.widget = w;
        c.hidden = w->isHidden();
        if (auto *caption = qobject_cast<Caption *>(w)) {
            c.text = caption->text();
            c.color = caption->foreColor();
        } else if (auto *bar = qobject_cast<ProgressBar *>(w)) {
            c.barMax = bar->Max();
            c.barValue = bar->Value();
        }
        m_controls.push_back(std::move(c));
    }
}

WindowSnapshot::~WindowSnapshot() = default;

void WindowSnapshot::takeRows(Grid *grid)
{
    for (Table &t : m_tables) {
        if (t.grid != grid || t.rows)
            continue;
        t.rows = std::make_unique<RowStore>();
        t.rows->setCols(grid->Cols());
        grid->swapDataRows(*t.rows);
        return;
    }
    grid->setRows(1);
}

void WindowSnapshot::restore()
{
    for (Table &t : m_tables) {
        Grid *grid = t.grid;
        if (!grid)
            continue;
        grid->setCols(t.cols);
        if (t.rows)
            grid->swapDataRows(*t.rows);
        for (int col = 0; col < t.cols; ++col) {
            grid->setColWidth(col, t.widths[size_t(col)]);
            grid->setTextMatrix(0, col, t.header.value(col));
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
    for (const Control &c : m_controls) {
        if (!c.widget)
            continue;
        if (auto *caption = qobject_cast<Caption *>(c.widget.data())) {
            caption->setText(c.text);
            caption->setForeColor(c.color);
        } else if (auto *bar = qobject_cast<ProgressBar *>(c.widget.data())) {
            bar->setMax(c.barMax);
            bar->setValue(c.barValue);
        }
    }
    for (const Control &c : m_controls) {
        if (c.widget && c.widget->isHidden() != c.hidden)
            c.widget->setVisible(!c.hidden);
    }
    if (m_focus && m_focus->isVisibleTo(m_window))
        m_focus->setFocus();
}
