// The full listing in the window: every record of a medium's own sections
// in the results table, read on a worker, with the progress bar sized from
// the cached record counts.

#include "search/search_steps.h"

#include "controls/BackgroundWork.h"
#include "controls/Grid.h"
#include "controls/ProgressBar.h"
#include "controls/WindowSnapshot.h"
#include "controls/controls.h"
#include "core/RowSort.h"

#include <algorithm>

namespace search {
namespace {

using namespace detail;

// A listing's rows and what it did besides: the bar's maximum once a
// section began (read by the window's thread as the work goes), the records
// listed, whether a section began and whether a row was listed.
struct Listing
{
    RowStore rows;
    std::atomic<int> maximum{-1};
    qint64 records = 0;
    bool began = false;
    bool anyRow = false;
};

// Hears the listing on the worker; the records listed are its progress.
struct Listed : public searchcore::ListingObserver
{
    Listed(const std::atomic<bool> &stop, std::atomic<qint64> &progress, Listing &listing)
        : stop(stop), progress(progress), listing(listing)
    {
    }

    void sectionBegun(int barMaximum) override
    {
        listing.maximum.store(barMaximum, std::memory_order_relaxed);
        listing.began = true;
    }
    void firstRow() override { listing.anyRow = true; }
    void recordListed() override
    {
        if ((++listing.records & 1023) == 0)
            progress.store(listing.records, std::memory_order_relaxed);
    }
    void sectionListed() override { progress.store(listing.records, std::memory_order_relaxed); }
    bool stopRequested() const override { return stop.load(std::memory_order_relaxed); }

    const std::atomic<bool> &stop;
    std::atomic<qint64> &progress;
    Listing &listing;
};

// The bar follows the records listed, up to its maximum.
void showProgress(MenuControls &c, const Listing &l, qint64 records)
{
    const int maximum = l.maximum.load(std::memory_order_relaxed);
    if (maximum < 0)
        return;
    c.Bar->setMax(maximum);
    c.Bar->setValue(barValue(records, maximum));
}

void showListing(MenuControls &c, const Entry &entry, Listing &l)
{
    Grid *grid = c.Hledat;
    // The bar shows its whole value before the table.
    showProgress(c, l, l.records);
    c.Bar->repaint();
    // Every record writes the same columns, widths and headers; a listing
    // that adds no row leaves them as they were.
    if (l.anyRow)
        writeHeaders(c, searchcore::NormalWidths, *entry.medium, true);
    // The header row's alignment, then the data rows' by column. A table
    // that never had a row listed into it may still have its first three
    // columns only; the fourth is then left out.
    const int cols = std::min(grid->Cols(), searchcore::ResultColumns);
    std::vector<int> alignment;
    grid->setRow(0);
    for (int col = 0; col < cols; ++col) {
        alignment.push_back(searchcore::ResultTable[col].centred ? 4 : 1);
        grid->setCol(col);
        grid->setCellAlignment(alignment.back());
    }
    grid->setColumnAlignment(alignment);
    grid->setCol(0);
    grid->swapDataRows(l.rows);
    c.lblPolozek->setText(QString::number(grid->Rows() - 1));
    c.lblNenalezeno->hide();
    grid->show();
    c.lblPolozek->show();
    c.lblPolozeks->setText(QStringLiteral("Celkem položek:"));
    c.lblPolozeks->show();
    c.Bar->setValue(0);
    c.Bar->hide();
    sizeResults(c, countOf(c.lblPolozek->text()));
}

} // namespace

void Vypis(MenuControls &c, const Entry &entry)
{
    entry.before->takeRows(c.Hledat);
    c.Bar->show();

    const Medium medium = *entry.medium;
    auto listing = std::make_shared<Listing>();
    listing->rows.setCols(searchcore::ResultColumns);
    BackgroundWork::Task task;
    task.work = [listing, medium](const std::atomic<bool> &stop, std::atomic<qint64> &progress) {
        Listed listed(stop, progress, *listing);
        searchcore::listMedium(medium, listing->rows, listed);
        if (!stop)
            rowsort::sortRows(listing->rows, 0, &stop);
    };
    task.progressShown = [&c, listing](qint64 records) { showProgress(c, *listing, records); };
    task.finished = [&c, entry, listing] {
        showListing(c, entry, *listing);
        if (!listing->began)
            Hledati(c, entry);
    };
    task.cancelled = [before = entry.before] { before->restore(); };
    BackgroundWork::start(c.window, std::move(task));
}

} // namespace search
