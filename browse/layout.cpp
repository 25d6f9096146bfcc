#include "browse/layout.h"

#include "controls/Grid.h"
#include "controls/controls.h"
#include "browse/browse.h"

namespace browse {
namespace {

// Column widths in twips and the order in which the header cells are made
// bold, for the 3-column layout and for every other column count.
struct Layout
{
    int widths[3];
    int columns;        // columns that get a width, a header and alignment
    int formatOrder[3]; // cells are formatted in this order
};

constexpr Layout threeColumns{{4000, 1000, 1000}, 3, {1, 0, 2}};
constexpr Layout twoColumns{{4800, 1500, 0}, 2, {1, 0, 0}};

const Layout &layoutFor(int cols)
{
    return cols == 3 ? threeColumns : twoColumns;
}

} // namespace

void Zarovnani(MenuControls &c, const BrowseState &state, const QString &L)
{
    Grid *grid = c.Seznam;
    const int cols = grid->Cols();
    const Layout &layout = layoutFor(cols);
    // The caller keeps at least two columns; a narrower table only gets the
    // columns it has.
    const int used = qMin(layout.columns, cols);

    for (int col = 0; col < used; ++col)
        grid->setColWidth(col, layout.widths[col]);
    for (int col = 0; col < used; ++col) {
        grid->setTextMatrix(0, col, Index::value(L, Index::headerKey(state.CisloSekce, col)));
    }
    grid->setRow(0);
    for (int i = 0; i < layout.columns; ++i) {
        if (layout.formatOrder[i] >= used)
            continue;
        grid->setCol(layout.formatOrder[i]);
        grid->setCellFontBold(true);
    }
}

void Zarovnani1(MenuControls &c)
{
    // Every data cell of a section table is left-aligned.
    c.Seznam->setColumnAlignment({});
}

} // namespace browse
