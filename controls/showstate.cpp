#include "controls/showstate.h"

#include "controls/Grid.h"
#include "controls/ProgressBar.h"
#include "controls/controls.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Shows or hides w unless it already is so: showing a table hands it its
// pending rows, and a shown control need not hear it again.
void setShown(QWidget *w, bool shown)
{
    if (w->isHidden() == shown)
        w->setVisible(shown);
}

void setCaption(Caption *label, const QString &text)
{
    if (label->text() != text)
        label->setText(text);
}

void setColor(Caption *label, quint32 color)
{
    if (label->foreColor() != color)
        label->setForeColor(color);
}

} // namespace

void showState(MenuControls &c, const WindowState &s)
{
    // What hides goes first, in the order that passes a focused control's
    // focus on: the section table, the search screen, the results table.
    setShown(c.Seznam, s.sectionTable);
    setShown(c.obrHledat, s.searchScreen);
    for (Medium m : Media)
        setShown(c.tab(m).option, s.searchScreen);
    setShown(c.chkPriblizne, s.searchScreen);
    setShown(c.lblHledany, s.promptShown);
    setShown(c.txtHledat, s.searchScreen);
    setShown(c.lblNapoveda, s.searchScreen);
    setShown(c.Hledat, s.resultsTable);
    setShown(c.lblNenalezeno, s.notFound);

    for (const MenuControls::PanelControls &p : c.panels)
        setShown(p.pane, s.panel == p.panel);
    setCaption(c.lblHledany, s.prompt);
    setShown(c.imgNadpis, s.heading);
    setCaption(c.lblCesta, s.path);
    setShown(c.lblCesta, s.pathShown);
    setShown(c.Bar, s.barShown);
    setCaption(c.lblPolozeks, s.countCaption);
    setCaption(c.lblPolozek, QString::number(s.count));
    setShown(c.lblPolozeks, s.countShown);
    setShown(c.lblPolozek, s.countShown);

    for (int i = 1; i <= 14; ++i) {
        const bool shown = i <= s.entriesShown;
        setCaption(c.lbl[i], s.entries[size_t(i)]);
        setColor(c.lbl[i], s.lights.darkEntry == i ? VbColor::Hover : VbColor::White);
        setShown(c.lbl[i], shown);
        setShown(c.img1[i], shown);
        setShown(c.img2[i], s.lights.litEntry == i);
    }

    const Lights &l = s.lights;
    for (Medium m : Media) {
        setShown(c.tab(m).light, l.tabLit(m));
        setColor(c.tab(m).caption, l.darkTab == m ? VbColor::Hover : VbColor::White);
    }
    for (const MenuControls::PanelControls &p : c.panels)
        setShown(p.light, l.letter == p.panel);
    setShown(c.imgHledat, l.searchButton);
    setColor(c.Label8, l.webLink);
}

void layOut(Grid *grid, const TableSpec &table)
{
    if (table.tag)
        grid->setTag(*table.tag);
    if (table.cols) {
        if (table.freshColumns && *table.cols > 3)
            grid->setCols(2);
        grid->setCols(*table.cols);
    }
    const int cols = grid->Cols();
    for (int col = 0; col < int(table.widths.size()) && col < cols; ++col)
        grid->setColWidth(col, table.widths[size_t(col)]);
    for (int col = 0; col < int(table.headers.size()) && col < cols; ++col)
        grid->setTextMatrix(0, col, table.headers[size_t(col)]);
    const bool formatsHeader = !table.boldHeaders.empty() || !table.headerAlignment.empty();
    if (formatsHeader)
        grid->setRow(0);
    for (int col : table.boldHeaders) {
        if (col < cols) {
            grid->setCol(col);
            grid->setCellFontBold(true);
        }
    }
    for (int col = 0; col < int(table.headerAlignment.size()) && col < cols; ++col) {
        grid->setCol(col);
        grid->setCellAlignment(table.headerAlignment[size_t(col)]);
    }
    if (table.columnAlignment) {
        std::vector<int> alignment = *table.columnAlignment;
        if (int(alignment.size()) > cols)
            alignment.resize(size_t(cols));
        grid->setColumnAlignment(alignment);
    }
    if (formatsHeader || table.columnAlignment)
        grid->setCol(0);
    if (table.sizedFor) {
        // Worked out in 64 bits: ten million rows would overflow an int.
        constexpr int MaxHeight = 5535;
        const qint64 height = (*table.sizedFor + 1) * Grid::RowTwips;
        if (height > MaxHeight) {
            grid->setHeight(MaxHeight);
            grid->setScrollBars(2);
        } else {
            grid->setHeight(int(height));
            grid->setScrollBars(0);
        }
    }
}
