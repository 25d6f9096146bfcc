#include "app/steps.h"

#include "app/Menu.h"
#include "app/accessibility.h"
#include "browse/browse.h"
#include "work/BackgroundWork.h"
#include "controls/Grid.h"
#include "controls/GridModel.h"
#include "core/column_sort.h"
#include "controls/ProgressBar.h"
#include "controls/RowsAside.h"
#include "core/sort_progress.h"
#include "search/search.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>

#include <atomic>
#include <memory>

namespace steps {
namespace {

// Shows a work's progress on the bar through show; once the reading is
// over the bar is painted at once with the value it keeps while the rows
// are sorted, its whole value. A screen reader that heard the reading's
// progress then hears its full value and that the rows are being sorted,
// so that the full bar is not taken for the end of the work. A long sort
// then tells how far it got (sorted, the sort's own measure), the bar
// staying full.
std::function<void(qint64, BackgroundWork::Phase)> onBar(MenuControls &c, std::function<void(qint64)> show,
                                                         std::shared_ptr<const std::atomic<int>> sorted)
{
    return [&c, show = std::move(show), sorted = std::move(sorted), sortingShown = false,
            sortClock = QElapsedTimer(),
            told = sortprogress::Told()](qint64 value, BackgroundWork::Phase phase) mutable {
        const bool progressTold = c.Bar->toldValue() > 0;
        show(value);
        if (phase != BackgroundWork::Phase::Sorting)
            return;
        if (!sortingShown) {
            sortingShown = true;
            sortClock.start();
            c.Bar->repaint();
            if (progressTold) {
                c.Bar->tellPending();
                accessibility::announce(c, QStringLiteral("Řazení"));
                told.at = 0;
            }
        }
        const sortprogress::Step step =
            sortprogress::tell(told, sortClock.elapsed(), sorted->load(std::memory_order_relaxed));
        told = step.told;
        if (!step.say.isEmpty())
            accessibility::announce(c, step.say);
    };
}

// An opening's results, made on the worker: the section's description (read
// by the window once ready is set) and then its rows.
struct Loading
{
    browse::Described described;
    std::atomic<bool> ready{false};
    bool shown = false; // on the window's thread: the description is shown
    opening::Rows rows;
};

// What Escape brings back: the window's state from before the click, and
// the tables' rows that the work took out.
struct Before
{
    Before(Menu &menu) : state(menu.state()), aside(std::make_shared<RowsAside>(&menu)) {}
    WindowState state;
    std::shared_ptr<RowsAside> aside;
};

std::function<void()> cancelTo(Menu &menu, const Before &before)
{
    return [&menu, before] {
        menu.apply(before.state, [&before] { before.aside->putBack(); });
        before.aside->restoreViews();
        before.aside->restoreFocus();
        accessibility::announce(menu.controls(), QStringLiteral("Zastaveno"));
    };
}

void search(Menu &menu, const search::Entry &entry, const Before &before);

// After a miss, with "Nenalezeno!" shown: the way forward, worked out on the
// worker as a work of its own and shown below it as links (the miss is
// announced with them once the work is over).
// Escape leaves the miss as it shows, without them.
void offerWayForward(Menu &menu, const search::Entry &entry)
{
    const Before before(menu);
    auto way = std::make_shared<searchcore::WayForward>();
    BackgroundWork::Task task;
    task.work = [catalogue = menu.catalogue(), way, entry](const std::atomic<bool> &stop,
                                                           BackgroundWork::Progress &) {
        *way = search::wayForward(*catalogue, entry, stop);
    };
    task.finished = [&menu, way] {
        WindowState next = menu.state();
        next.offer = search::offerOf(*way);
        menu.apply(next);
    };
    task.cancelled = cancelTo(menu, before);
    BackgroundWork::start(&menu, std::move(task));
}

void list(Menu &menu, const search::Entry &entry, const Before &before)
{
    MenuControls &c = menu.controls();
    before.aside->take(c.Hledat);
    const Medium medium = *entry.medium;
    auto listing = std::make_shared<search::Listing>();
    auto sorted = std::make_shared<std::atomic<int>>(0);
    const auto showProgress = [&menu, listing](qint64 records) {
        const int maximum = listing->maximum.load(std::memory_order_relaxed);
        if (maximum < 0)
            return;
        WindowState next = menu.state();
        next.bar.setMax(maximum);
        next.bar.show(records);
        menu.apply(next);
    };
    BackgroundWork::Task task;
    task.work = [catalogue = menu.catalogue(), listing, entry, sorted](const std::atomic<bool> &stop,
                                                                       BackgroundWork::Progress &progress) {
        search::Vypis(
            *catalogue, entry, *listing, progress.value, stop, [&progress] { progress.sorting(); },
            sorted.get());
    };
    task.progressShown = onBar(c, showProgress, sorted);
    task.finished = [&menu, &c, entry, before, listing, medium, showProgress] {
        // The bar shows its whole value before the table.
        showProgress(listing->records);
        c.Bar->repaint();
        const qint64 count = listing->rows.rows() - 1;
        WindowState next = search::listed(menu.state(), count);
        next.hledat.apply(search::listedTable(*listing, medium, count));
        // Emptied once hidden: an empty bar never shows before the table.
        next.bar.value = 0;
        menu.apply(next, [&c, listing] { c.Hledat->swapDataRows(listing->rows); });
        if (!listing->began)
            search(menu, entry, before);
    };
    task.cancelled = cancelTo(menu, before);
    BackgroundWork::start(&menu, std::move(task));
}

void search(Menu &menu, const search::Entry &entry, const Before &before)
{
    MenuControls &c = menu.controls();
    before.aside->take(c.Hledat);
    before.aside->take(c.Seznam);
    WindowState emptied = menu.state();
    emptied.hledat.apply(TableSpec{.cols = searchcore::ResultColumns});
    menu.apply(emptied);
    if (!entry.medium || entry.options().mediaCount() == 0)
        return;

    const Medium medium = *entry.medium;
    auto found = std::make_shared<search::Found>();
    BackgroundWork::Task task;
    task.work = [catalogue = menu.catalogue(), found, entry](const std::atomic<bool> &stop,
                                                             BackgroundWork::Progress &) {
        search::Hledati(*catalogue, entry, *found, stop);
    };
    task.finished = [&menu, &c, found, medium, entry] {
        WindowState next = search::searched(menu.state(), *found);
        next.hledat.apply(search::searchedTable(*found, medium, next.count));
        menu.apply(next, [&c, found] { c.Hledat->swapDataRows(found->rows); });
        if (next.notFound)
            offerWayForward(menu, entry);
    };
    task.cancelled = cancelTo(menu, before);
    BackgroundWork::start(&menu, std::move(task));
}

} // namespace

void openEntry(Menu &menu, int n)
{
    MenuControls &c = menu.controls();
    const Before before(menu);
    browse::Click click = browse::openEntry(menu.state(), *menu.catalogue(), n);
    menu.apply(click.state);
    if (!click.opening)
        return;

    // The worker reads what the index says of the section first: the path
    // line, the bar and the table's layout show it as soon as the window
    // hears of it; then the records load while the bar shows how far they
    // got. Nothing of the catalogue's files is touched on this thread.
    const browse::Opening opening = *click.opening;
    before.aside->take(c.Seznam);
    auto loading = std::make_shared<Loading>();
    auto sorted = std::make_shared<std::atomic<int>>(0);
    BackgroundWork::Task task;
    task.work = [catalogue = menu.catalogue(), loading, opening, sorted](const std::atomic<bool> &stop,
                                                                         BackgroundWork::Progress &progress) {
        loading->described = browse::describe(*catalogue, opening);
        loading->ready.store(true, std::memory_order_release);
        if (stop)
            return;
        loading->rows = browse::load(
            *catalogue, loading->described.section, progress.value, stop, [&progress] { progress.sorting(); },
            sorted.get());
    };
    // Shows the section's description once the worker has read it; false
    // while it has not.
    const auto laidOut = [&menu, loading, opening] {
        if (loading->shown)
            return true;
        if (!loading->ready.load(std::memory_order_acquire))
            return false;
        loading->shown = true;
        menu.apply(browse::described(menu.state(), opening, loading->described));
        return true;
    };
    const auto showProgress = [&menu, laidOut](qint64 lines) {
        if (!laidOut())
            return;
        WindowState next = menu.state();
        next.bar.show(lines);
        menu.apply(next);
    };
    task.progressShown = onBar(c, showProgress, sorted);
    task.finished = [&menu, &c, loading, showProgress] {
        if (!loading->rows.rows)
            return;
        RowStore &rows = *loading->rows.rows;
        const qint64 count = rows.rows() - 1;
        // The bar shows its whole value before the table does.
        showProgress(count);
        c.Bar->repaint();
        WindowState next = browse::opened(menu.state(), count);
        next.seznam.apply(browse::openedTable(count));
        // Emptied once hidden: an empty bar never shows before the table.
        next.bar.value = 0;
        menu.apply(next, [&c, &rows] { c.Seznam->swapDataRows(rows); });
    };
    task.cancelled = cancelTo(menu, before);
    BackgroundWork::start(&menu, std::move(task));
}

namespace {

// What the search box, the check boxes and the option buttons ask for.
search::Entry entryShown(const MenuControls &c)
{
    search::Entry entry;
    entry.text = c.txtHledat->text();
    entry.loose = c.chkPriblizne->isChecked();
    entry.allMedia = c.chkVsechnaMedia->isChecked();
    // The buttons are one group, so at most one is checked.
    for (Medium m : Media) {
        if (c.tab(m).option->isChecked())
            entry.medium = m;
    }
    return entry;
}

} // namespace

void followOffer(Menu &menu, int n)
{
    MenuControls &c = menu.controls();
    const std::vector<OfferPiece> &offer = menu.state().offer;
    if (!menu.state().notFound || n < 0 || n >= int(offer.size()) || !offer[size_t(n)].link())
        return;
    // The controls show what the search that follows asks for.
    const search::Entry entry = search::followed(entryShown(c), offer[size_t(n)]);
    c.txtHledat->setText(entry.text);
    c.chkPriblizne->setChecked(entry.loose);
    c.chkVsechnaMedia->setChecked(entry.allMedia);
    if (entry.medium)
        c.tab(*entry.medium).option->setChecked(true);
    enterPressed(menu);
}

void enterPressed(Menu &menu)
{
    MenuControls &c = menu.controls();
    const Before before(menu);
    const search::Entry entry = entryShown(c);

    const search::Start start = search::enter(menu.state(), entry);
    menu.apply(start.state);
    if (start.work == search::Work::Listing)
        list(menu, entry, before);
    else if (start.work == search::Work::Search)
        search(menu, entry, before);
}

void sortTable(Menu &menu, Grid &grid, int col)
{
    if (col < 0 || col >= grid.Cols())
        return;
    MenuControls &c = menu.controls();
    const bool descending = grid.sortColumn() == col && !grid.sortDescending();
    const quint64 generation = grid.generation();
    const bool barShown = menu.state().barShown;
    const BarState bar = menu.state().bar;
    struct Sorted
    {
        columnsort::Result result;
        RowStore::Reordered rows;
    };
    auto sorted = std::make_shared<Sorted>();
    const RowStore *store = &grid.gridModel()->store();
    BackgroundWork::Task task;
    task.work = [sorted, store, fill = grid.fillOrder(), col,
                 descending](const std::atomic<bool> &stop, BackgroundWork::Progress &progress) {
        progress.sorting();
        sorted->result = columnsort::sort(*store, fill, col, descending, &stop);
        if (!sorted->result.order.empty())
            sorted->rows = store->reordered(sorted->result.order, &stop);
    };
    // A sort that lasts shows the bar full, as the sort after a reading does.
    task.progressShown = [&menu](qint64, BackgroundWork::Phase) {
        if (menu.state().barShown)
            return;
        WindowState next = menu.state();
        next.barShown = true;
        next.bar.setMax(1);
        next.bar.show(1);
        menu.apply(next);
    };
    const auto barBack = [&menu, barShown, bar] {
        WindowState next = menu.state();
        next.barShown = barShown;
        next.bar = bar;
        menu.apply(next);
    };
    task.finished = [&menu, &c, &grid, sorted, col, descending, generation, barBack] {
        barBack();
        if (grid.generation() != generation)
            return;
        if (sorted->result.order.empty() && grid.Rows() > 2)
            return;
        grid.applySort(std::move(sorted->result), std::move(sorted->rows), col, descending);
        QString header = grid.TextMatrix(0, col).trimmed();
        if (header.endsWith(QLatin1Char(':')))
            header.chop(1);
        accessibility::announce(
            c, QStringLiteral("Seřazeno podle %1, %2")
                   .arg(header, descending ? QStringLiteral("sestupně") : QStringLiteral("vzestupně")));
    };
    task.cancelled = [&c, barBack] {
        barBack();
        accessibility::announce(c, QStringLiteral("Zastaveno"));
    };
    BackgroundWork::start(&menu, std::move(task));
}

} // namespace steps
