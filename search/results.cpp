// The search of a medium in the window: the search core runs on a worker
// into a fresh row store; the hit steps and the closing steps show what it
// found once it is done.

#include "search/search_steps.h"

#include "controls/BackgroundWork.h"
#include "controls/Grid.h"
#include "controls/WindowSnapshot.h"
#include "controls/controls.h"
#include "core/RowSort.h"

namespace search {
namespace {

using namespace detail;

// A search's rows and what it found besides them.
struct Search
{
    RowStore rows;
    searchcore::Ending ending = searchcore::Ending::Normal;
    qint64 hits = 0;
    searchcore::ColumnWidths widths{};
    std::optional<qint64> resume;
};

// Hears on the worker what the search finds besides its rows.
struct Found : public searchcore::SearchObserver
{
    Found(const std::atomic<bool> &stop, Search &search) : stop(stop), search(search) {}

    void sectionHits(qint64 n, const searchcore::ColumnWidths &w, const QString &) override
    {
        search.hits += n;
        search.widths = w;
    }
    void resumePoint(qint64 n) override { search.resume = n; }
    bool stopRequested() const override { return stop.load(std::memory_order_relaxed); }

    const std::atomic<bool> &stop;
    Search &search;
};

// The hit steps: the results table gets the headers, widths and bold header
// cells of the last section with hits, and the count label the hits. The
// resume point goes to the table's Tag.
void showHits(MenuControls &c, const Search &s, Medium medium)
{
    if (s.resume)
        c.Hledat->setTag(QString::number(*s.resume));
    if (s.hits == 0)
        return;
    Grid *grid = c.Hledat;
    writeHeaders(c, s.widths, medium, false);
    grid->setRow(0);
    for (int col = 0; col < searchcore::ResultColumns; ++col) {
        if (searchcore::ResultTable[col].boldInSearch) {
            grid->setCol(col);
            grid->setCellFontBold(true);
        }
    }
    c.lblPolozek->setText(QString::number(countOf(c.lblPolozek->text()) + s.hits));
    c.lblPolozek->show();
    c.lblPolozeks->setText(QStringLiteral("Nalezeno položek:"));
    c.lblPolozeks->show();
}

// The closing steps: the data rows' alignment (columns 1 and 2 centred, or
// every cell left after a recovery), the rows sorted by column 0, the
// outcome and the height.
void closeSearch(MenuControls &c, Search &s)
{
    Grid *grid = c.Hledat;
    std::vector<int> alignment;
    for (const searchcore::ResultColumn &column : searchcore::ResultTable)
        alignment.push_back(column.centred && s.ending == searchcore::Ending::Normal ? 4 : 1);
    grid->setColumnAlignment(alignment);
    grid->setCol(0);
    grid->swapDataRows(s.rows);
    if (grid->Rows() > 1) {
        c.lblNenalezeno->hide();
        grid->show();
    } else {
        grid->hide();
        c.lblNenalezeno->setText(QStringLiteral("Nenalezeno!"));
        c.lblNenalezeno->show();
    }
    sizeResults(c, countOf(c.lblPolozek->text()));
}

} // namespace

void Hledati(MenuControls &c, const Entry &entry)
{
    entry.before->takeRows(c.Hledat);
    c.Hledat->setCols(searchcore::ResultColumns);
    entry.before->takeRows(c.Seznam);
    if (!entry.medium)
        return;

    const Medium medium = *entry.medium;
    const searchcore::Needle needle(entry.text);
    auto search = std::make_shared<Search>();
    search->rows.setCols(searchcore::ResultColumns);
    BackgroundWork::Task task;
    task.work = [search, medium, needle](const std::atomic<bool> &stop, std::atomic<qint64> &) {
        Found found(stop, *search);
        search->ending = medium == Medium::Casopis
                             ? searchcore::searchMagazine(needle, search->rows, found)
                             : searchcore::searchDisc(medium, needle, search->rows, found);
        if (!stop)
            rowsort::sortRows(search->rows, 0, &stop);
    };
    task.finished = [&c, search, medium] {
        showHits(c, *search, medium);
        closeSearch(c, *search);
    };
    task.cancelled = [before = entry.before] { before->restore(); };
    BackgroundWork::start(c.window, std::move(task));
}

namespace detail {

void writeHeaders(MenuControls &c, const searchcore::ColumnWidths &widths, Medium medium, bool listing)
{
    Grid *grid = c.Hledat;
    grid->setCols(searchcore::ResultColumns);
    for (int col = 0; col < searchcore::ResultColumns; ++col)
        grid->setColWidth(col, widths[size_t(col)]);
    for (int col = 0; col < searchcore::ResultColumns; ++col)
        grid->setTextMatrix(0, col, searchcore::resultHeader(col, medium, listing));
}

qint64 countOf(const QString &caption)
{
    return caption.trimmed().toLongLong();
}

int barValue(qint64 progress, int maximum)
{
    return int(std::clamp<qint64>(progress, 0, maximum));
}

void sizeResults(MenuControls &c, qint64 n)
{
    // Worked out in 64 bits: ten million rows would overflow an int.
    const qint64 height = (n + 1) * 245;
    if (height > 5535) {
        c.Hledat->setHeight(5535);
        c.Hledat->setScrollBars(2);
    } else {
        c.Hledat->setHeight(int(height));
        c.Hledat->setScrollBars(0);
    }
}

} // namespace detail
} // namespace search
