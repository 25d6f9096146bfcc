/*
 * Puts a WindowState on the window's controls, and reads and writes a table's layout. Each setter
 * here is called only when the control differs from what is wanted, save the bar's value.
 * showOffer() places the offer's pieces in the lblNabidka labels in two passes: the first sets
 * each label's look and finds its line and x in pixels, the second centres each line in the area
 * under lblNenalezeno and sets the geometry.
 */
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
    // isHidden() equal to shown means the control is the other way round: a hidden control asked
    // to show gives true == true.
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

// The way forward below "Nenalezeno!": each piece's caption, colour (a
// link white as the window's other links, plain text as "Nenalezeno!"),
// focus (links only) and accessible name, laid out in reading order, each
// line centred under "Nenalezeno!", a line too long going on below.
void showOffer(MenuControls &c, const WindowState &s)
{
    // Index 0 of the label array is unused, so one label fewer than the array's size is available.
    constexpr int Pieces = int(std::size(MenuControls{}.lblNabidka)) - 1;
    // A title longer than this (in pixels) shows its beginning.
    constexpr int LongestTitle = 150;
    const bool shown = s.notFound;
    // Pieces past the last label are dropped; with no miss, none are placed and the last loop
    // hides every label.
    const int pieces = shown ? std::min(int(s.offer.size()), Pieces) : 0;
    // Lines are as wide as lblNenalezeno, start at the first offer label's top and are as tall as
    // that label.
    const QRect area(c.lblNenalezeno->x(), c.lblNabidka[1]->y(), c.lblNenalezeno->width(),
                     c.lblNabidka[1]->height());
    struct Placed
    {
        int line;
        int x;
        int width;
    };
    std::vector<Placed> placed;
    std::vector<int> lineWidth;
    int line = 0;
    int lastOfferLine = 0;
    int x = 0;
    for (int i = 0; i < pieces; ++i) {
        const OfferPiece &piece = s.offer[size_t(i)];
        Caption *label = c.lblNabidka[size_t(i) + 1];
        const QFontMetrics metrics = label->fontMetrics();
        const QString text = piece.action == OfferPiece::Action::Title
                                 ? metrics.elidedText(piece.text, Qt::ElideRight, LongestTitle)
                                 : piece.text;
        setCaption(label, text);
        setColor(label, piece.link() ? VbColor::White : VbColor::Light);
        label->setFocusPolicy(piece.link() ? Qt::TabFocus : Qt::NoFocus);
        label->setCursor(piece.link() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        label->setAccessibleName(piece.link() ? piece.spoken : QString());
        // Each link's name says all it means: the plain text between them
        // is no object of its own for a screen reader.
        label->setProperty("zorvikMerged", !piece.link());
        const int width = metrics.horizontalAdvance(text) + 1;
        // A piece starting with a comma sits right against the one before it.
        const int gap = text.startsWith(QLatin1Char(',')) ? 0 : metrics.horizontalAdvance(QLatin1Char(' '));
        if (i == 0 || piece.line != lastOfferLine) {
            if (i > 0)
                ++line;
            x = 0;
        } else if (x + gap + width > area.width()) {
            ++line;
            x = 0;
        } else {
            x += gap;
        }
        lastOfferLine = piece.line;
        placed.push_back({line, x, width});
        x += width;
        // Each line's width ends up as the right end of its last piece.
        lineWidth.resize(size_t(line) + 1);
        lineWidth[size_t(line)] = x;
    }
    for (int i = 0; i < pieces; ++i) {
        const Placed &p = placed[size_t(i)];
        const int left = area.x() + std::max(0, (area.width() - lineWidth[size_t(p.line)]) / 2);
        // Line n lies n label heights below the first.
        const QRect geometry(left + p.x, area.y() + p.line * area.height(), p.width, area.height());
        Caption *label = c.lblNabidka[size_t(i) + 1];
        if (label->geometry() != geometry)
            label->setGeometry(geometry);
    }
    for (int i = 1; i <= Pieces; ++i)
        setShown(c.lblNabidka[size_t(i)], i <= pieces);
}

} // namespace

void showState(MenuControls &c, const WindowState &s, const std::function<void()> &rowsIn)
{
    showLayout(*c.Seznam, s.seznam);
    showLayout(*c.Hledat, s.hledat);
    if (c.Bar->Max() != s.bar.max)
        c.Bar->setMax(s.bar.max);
    if (rowsIn)
        rowsIn();

    // What hides goes first, in the order that passes a focused control's
    // focus on: the section table, the search screen, the results table.
    setShown(c.Seznam, s.sectionTable);
    setShown(c.obrHledat, s.searchScreen);
    for (Medium m : Media)
        setShown(c.tab(m).option, s.searchScreen);
    setShown(c.chkPriblizne, s.searchScreen);
    setShown(c.chkVsechnaMedia, s.searchScreen);
    setShown(c.lblHledany, s.promptShown);
    setShown(c.txtHledat, s.searchScreen);
    setShown(c.lblNapoveda, s.searchScreen);
    setShown(c.Hledat, s.resultsTable);
    setShown(c.lblNenalezeno, s.notFound);
    showOffer(c, s);

    // Each panel's pane shows only where its panel is the state's panel.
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

    // Every entry's caption and colour are set even when hidden; the lit picture follows litEntry
    // alone, not entriesShown.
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
    c.Bar->setValue(s.bar.value);
}

TableLayout layoutOf(const Grid &grid)
{
    TableLayout layout;
    // Row 0 is the header row: each column's header text, bold and alignment are read from it.
    layout.columns.resize(size_t(grid.Cols()));
    for (int col = 0; col < grid.Cols(); ++col) {
        TableLayout::Column &column = layout.columns[size_t(col)];
        column.width = grid.ColWidth(col);
        column.header = grid.TextMatrix(0, col);
        column.bold = grid.cellFontBold(0, col);
        column.alignment = grid.cellAlignment(0, col);
    }
    layout.columnAlignment = grid.columnAlignment();
    layout.tag = grid.Tag();
    layout.height = grid.Height();
    layout.scrollBars = grid.ScrollBars();
    return layout;
}

void showLayout(Grid &grid, const TableLayout &layout)
{
    if (grid.Tag() != layout.tag)
        grid.setTag(layout.tag);
    // Columns are set first, so the per-column loop reads and writes only columns that exist.
    if (grid.Cols() != layout.cols())
        grid.setCols(layout.cols());
    for (int col = 0; col < layout.cols(); ++col) {
        const TableLayout::Column &column = layout.columns[size_t(col)];
        if (grid.ColWidth(col) != column.width)
            grid.setColWidth(col, column.width);
        if (grid.TextMatrix(0, col) != column.header)
            grid.setTextMatrix(0, col, column.header);
        // Bold and alignment act on the current cell, so row 0 and the column are made current;
        // the current cell stays there afterwards.
        if (grid.cellFontBold(0, col) != column.bold || grid.cellAlignment(0, col) != column.alignment) {
            grid.setRow(0);
            grid.setCol(col);
            grid.setCellFontBold(column.bold);
            grid.setCellAlignment(column.alignment);
        }
    }
    if (grid.columnAlignment() != layout.columnAlignment)
        grid.setColumnAlignment(layout.columnAlignment);
    if (grid.Height() != layout.height)
        grid.setHeight(layout.height);
    if (grid.ScrollBars() != layout.scrollBars)
        grid.setScrollBars(layout.scrollBars);
}
