// The full listing in the window: every record of a medium's own sections
// in the results table, with the progress bar sized from the cached record
// counts.
#include "search/search_steps.h"

#include "controls/Grid.h"
#include "controls/GridModel.h"
#include "controls/LongWork.h"
#include "controls/ProgressBar.h"
#include "controls/controls.h"

#include <algorithm>

namespace search {
namespace {

using namespace detail;

// Shows the listing as it goes: the bar steps by one per record while it
// is short of its maximum, the headers come with the first row, and the
// count label follows each section that added rows. The bar shows a new
// value at most every few tens of milliseconds, so the steps reach it in
// small groups rather than one call per record, and whole before the window
// repaints.
class ListingSteps : public searchcore::ListingObserver
{
public:
    ListingSteps(MenuControls &c, Medium medium) : m_c(c), m_medium(medium) {}

    void sectionBegun(int barMaximum) override
    {
        // Room for the rows that the cached counts announce, so that the row
        // table does not grow by copying midway.
        if (!m_begun)
            m_c.Hledat->reserveRows(qint64(barMaximum) + 1);
        m_begun = true;
        flush();
        m_c.Bar->setMax(barMaximum);
        m_value = m_c.Bar->Value();
    }

    void firstRow() override
    {
        // Every record writes the same columns, widths and headers; a
        // listing that adds no row leaves them as they were.
        writeHeaders(m_c, searchcore::NormalWidths, QStringLiteral("Název:"),
                     searchcore::column2Header(m_medium));
    }

    void recordListed() override
    {
        if (m_value != m_c.Bar->Max())
            ++m_value;
        if (++m_pending == 1024) {
            flush();
            LongWork::keepAlive();
        }
    }

    void blockRead() override
    {
        // The bar shows its whole value before the window repaints.
        flush();
        LongWork::keepAlive();
    }

    void sectionListed() override
    {
        flush();
        m_c.lblPolozek->setText(QString::number(m_c.Hledat->Rows() - 1));
    }

    void flush()
    {
        if (m_pending == 0)
            return;
        m_pending = 0;
        m_c.Bar->setValue(m_value);
    }

private:
    MenuControls &m_c;
    Medium m_medium;
    int m_value = 0;
    int m_pending = 0;
    bool m_begun = false;
};

} // namespace

bool Vypis(MenuControls &c, Medium medium)
{
    Grid *grid = c.Hledat;
    grid->setRows(1);
    c.Bar->show();

    ListingSteps steps(c, medium);
    const bool began = searchcore::listMedium(medium, *grid->gridModel(), steps);
    steps.flush();

    // Alignment of every row, the header row included, then the sort. A
    // table that never had a row listed into it may still have its first
    // three columns only; the fourth is then left out.
    const int rows = grid->Rows();
    const int cols = std::min(grid->Cols(), searchcore::ResultColumns);
    static constexpr int alignment[searchcore::ResultColumns] = {1, 4, 4, 1};
    for (int r = 0; r < rows; ++r) {
        if ((r & 0xFFF) == 0)
            LongWork::keepAlive();
        grid->setRow(r);
        for (int col = 0; col < cols; ++col) {
            grid->setCol(col);
            grid->setCellAlignment(alignment[col]);
        }
        grid->setCol(0);
    }
    grid->setSort(1);

    c.lblNenalezeno->hide();
    grid->show();
    c.lblPolozek->show();
    c.lblPolozeks->setText(QStringLiteral("Celkem položek:"));
    c.lblPolozeks->show();
    c.Bar->setValue(0);
    c.Bar->hide();
    sizeResults(c, countOf(c.lblPolozek->text()));
    return began;
}

} // namespace search
