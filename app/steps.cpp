#include "app/steps.h"

#include "app/Menu.h"
#include "app/accessibility.h"
#include "browse/browse.h"
#include "controls/BackgroundWork.h"
#include "controls/Grid.h"
#include "controls/ProgressBar.h"
#include "controls/RowsAside.h"
#include "search/search.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include <memory>

namespace steps {
namespace {

// Shows a work's progress on the bar through show; once the reading is
// over the bar is painted at once with the value it keeps while the rows
// are sorted, its whole value. A screen reader that heard the reading's
// progress then hears its full value and that the rows are being sorted,
// so that the full bar is not taken for the end of the work.
std::function<void(qint64, BackgroundWork::Phase)> onBar(MenuControls &c, std::function<void(qint64)> show)
{
    return [&c, show = std::move(show), sortingShown = false](qint64 value,
                                                              BackgroundWork::Phase phase) mutable {
        const bool progressTold = c.Bar->toldValue() > 0;
        show(value);
        if (phase == BackgroundWork::Phase::Sorting && !sortingShown) {
            sortingShown = true;
            c.Bar->repaint();
            if (progressTold) {
                c.Bar->tellPending();
                accessibility::announce(c, QStringLiteral("Řazení"));
            }
        }
    };
}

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
    task.work = [way, entry](const std::atomic<bool> &stop, BackgroundWork::Progress &) {
        *way = search::wayForward(entry, stop);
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
    task.work = [listing, entry](const std::atomic<bool> &stop, BackgroundWork::Progress &progress) {
        search::Vypis(entry, *listing, progress.value, stop, [&progress] { progress.sorting(); });
    };
    task.progressShown = onBar(c, showProgress);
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
    task.work = [found, entry](const std::atomic<bool> &stop, BackgroundWork::Progress &) {
        search::Hledati(entry, *found, stop);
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
    browse::Click click = browse::openEntry(menu.state(), n);
    menu.apply(click.state);
    if (!click.opening)
        return;

    // The table is laid out at once; the records load on the worker while
    // the bar shows how far they got.
    const browse::Opening opening = *click.opening;
    before.aside->take(c.Seznam);
    WindowState laidOut = menu.state();
    laidOut.bar.setMax(opening.barMax);
    laidOut.seznam.apply(opening.layout);
    menu.apply(laidOut);

    auto loaded = std::make_shared<opening::Rows>();
    BackgroundWork::Task task;
    task.work = [loaded, section = opening.section](const std::atomic<bool> &stop,
                                                    BackgroundWork::Progress &progress) {
        *loaded = browse::load(section, progress.value, stop, [&progress] { progress.sorting(); });
    };
    const auto showProgress = [&menu](qint64 lines) {
        WindowState next = menu.state();
        next.bar.show(lines);
        menu.apply(next);
    };
    task.progressShown = onBar(c, showProgress);
    task.finished = [&menu, &c, loaded, showProgress] {
        RowStore &rows = *loaded->rows;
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

} // namespace steps
