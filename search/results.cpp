// The search of a medium: the search core fills a fresh row store on the
// window's worker; what it found makes the state and the table's layout.

#include "search/search.h"

#include "core/RowSort.h"

namespace search {
namespace {

// Hears on the worker what the search finds besides its rows.
struct Observer : public searchcore::SearchObserver
{
    Observer(const std::atomic<bool> &stop, Found &found) : stop(stop), found(found) {}

    void sectionHits(qint64 n, const searchcore::ColumnWidths &w, const QString &) override
    {
        found.hits += n;
        found.widths = w;
    }
    void resumePoint(qint64 n) override { found.resume = n; }
    bool stopRequested() const override { return stop.load(std::memory_order_relaxed); }

    const std::atomic<bool> &stop;
    Found &found;
};

} // namespace

void Hledati(const Catalogue &catalogue, const Entry &entry, Found &found, const std::atomic<bool> &stop)
{
    const Medium medium = *entry.medium;
    const searchcore::Needle needle(entry.text,
                                    entry.loose ? searchcore::Match::Loose : searchcore::Match::Exact);
    found.rows.setCols(searchcore::ResultColumns);
    Observer observer(stop, found);
    found.ending = medium == Medium::Casopis
                       ? searchcore::searchMagazine(catalogue, needle, found.rows, observer)
                       : searchcore::searchDisc(catalogue, medium, needle, found.rows, observer);
    if (!stop)
        rowsort::sortRows(found.rows, 0, &stop);
}

WindowState searched(WindowState s, const Found &found)
{
    if (found.hits > 0) {
        s.count += found.hits;
        s.countShown = true;
        s.countCaption = QStringLiteral("Nalezeno položek:");
    }
    const bool any = found.rows.rows() > 1;
    s.resultsTable = any;
    s.notFound = !any;
    return s;
}

TableSpec searchedTable(const Found &found, Medium medium, qint64 count)
{
    TableSpec table;
    if (found.resume)
        table.tag = QString::number(*found.resume);
    if (found.hits > 0) {
        table.cols = searchcore::ResultColumns;
        for (int col = 0; col < searchcore::ResultColumns; ++col) {
            table.widths.push_back(found.widths[size_t(col)]);
            table.headers.push_back(searchcore::resultHeader(col, medium, false));
            if (searchcore::ResultTable[col].boldInSearch)
                table.boldHeaders.push_back(col);
        }
    }
    std::vector<int> alignment;
    for (const searchcore::ResultColumn &column : searchcore::ResultTable)
        alignment.push_back(column.centred && found.ending == searchcore::Ending::Normal ? 4 : 1);
    table.columnAlignment = alignment;
    table.sizedFor = count;
    return table;
}

} // namespace search
