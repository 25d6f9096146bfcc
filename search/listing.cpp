// The full listing: every record of a medium's own sections, read on the
// window's worker, with the progress bar sized from the cached record
// counts.

#include "search/search.h"

#include "core/RowSort.h"

#include <algorithm>

namespace search {
namespace {

// Hears the listing on the worker; the records listed are its progress.
struct Observer : public searchcore::ListingObserver
{
    Observer(const std::atomic<bool> &stop, std::atomic<qint64> &progress, Listing &listing)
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

} // namespace

void Vypis(const Catalogue &catalogue, Medium medium, Listing &listing, std::atomic<qint64> &progress,
           const std::atomic<bool> &stop, const std::function<void()> &readingDone, std::atomic<int> *sorted)
{
    Entry entry;
    entry.medium = medium;
    Vypis(catalogue, entry, listing, progress, stop, readingDone, sorted);
}

void Vypis(const Catalogue &catalogue, const Entry &entry, Listing &listing, std::atomic<qint64> &progress,
           const std::atomic<bool> &stop, const std::function<void()> &readingDone, std::atomic<int> *sorted)
{
    const searchcore::SearchOptions options = entry.options();
    listing.rows.setCols(searchcore::ResultColumns);
    listing.severalMedia = options.several();
    Observer observer(stop, progress, listing);
    searchcore::listMedia(catalogue, options, listing.rows, observer);
    if (!stop) {
        progress.store(listing.records, std::memory_order_relaxed);
        if (readingDone)
            readingDone();
        rowsort::sortRows(listing.rows, 0, &stop, sorted);
    }
}

WindowState listed(WindowState s, qint64 count)
{
    s.count = count;
    s.notFound = false;
    s.resultsTable = true;
    s.countShown = true;
    s.countCaption = QStringLiteral("Celkem položek:");
    s.barShown = false;
    return s;
}

TableSpec listedTable(const Listing &listing, Medium medium, qint64 count)
{
    TableSpec table;
    // Every record writes the same columns, widths and headers; a listing
    // that adds no row leaves them as they were.
    if (listing.anyRow) {
        table.cols = searchcore::ResultColumns;
        for (int col = 0; col < searchcore::ResultColumns; ++col) {
            table.widths.push_back(listing.severalMedia ? searchcore::SeveralMediaWidths[size_t(col)]
                                                        : searchcore::NormalWidths[size_t(col)]);
            table.headers.push_back(listing.severalMedia ? searchcore::severalMediaHeader(col)
                                                         : searchcore::resultHeader(col, medium, true));
        }
    }
    // The header row's alignment, then the data rows' by column. A table
    // that never had a row listed into it may still have its first three
    // columns only; the fourth is then left out.
    std::vector<int> alignment;
    for (const searchcore::ResultColumn &column : searchcore::ResultTable)
        alignment.push_back(column.centred ? 4 : 1);
    table.headerAlignment = alignment;
    table.columnAlignment = alignment;
    table.sizedFor = count;
    return table;
}

} // namespace search
