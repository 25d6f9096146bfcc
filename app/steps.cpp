#include "app/steps.h"

#include "app/Menu.h"
#include "app/accessibility.h"
#include "browse/browse.h"
#include "controls/BackgroundWork.h"
#include "controls/showstate.h"
#include "controls/Grid.h"
#include "controls/ProgressBar.h"
#include "controls/WindowSnapshot.h"
#include "search/search.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include <limits>
#include <memory>

namespace steps {
namespace {

int clampToInt(qint64 n)
{
    return int(qMin<qint64>(n, std::numeric_limits<int>::max()));
}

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

// What Escape brings back: the window's state and its tables, bar and
// focus as they were before the click.
struct Before
{
    Before(Menu &menu) : state(menu.state()), snapshot(std::make_shared<WindowSnapshot>(&menu)) {}
    WindowState state;
    std::shared_ptr<WindowSnapshot> snapshot;
};

std::function<void()> cancelTo(Menu &menu, const Before &before)
{
    return [&menu, before] {
        before.snapshot->restoreTables();
        menu.apply(before.state);
        before.snapshot->restoreViews();
        before.snapshot->restoreFocus();
        accessibility::announce(menu.controls(), QStringLiteral("Zastaveno"));
    };
}

void search(Menu &menu, const search::Entry &entry, const Before &before);

void list(Menu &menu, const search::Entry &entry, const Before &before)
{
    MenuControls &c = menu.controls();
    before.snapshot->takeRows(c.Hledat);
    const Medium medium = *entry.medium;
    auto listing = std::make_shared<search::Listing>();
    const auto showProgress = [&c, listing](qint64 records) {
        const int maximum = listing->maximum.load(std::memory_order_relaxed);
        if (maximum < 0)
            return;
        c.Bar->setMax(maximum);
        c.Bar->setValue(search::barValue(records, maximum));
    };
    BackgroundWork::Task task;
    task.work = [listing, medium](const std::atomic<bool> &stop, BackgroundWork::Progress &progress) {
        search::Vypis(medium, *listing, progress.value, stop, [&progress] { progress.sorting(); });
    };
    task.progressShown = onBar(c, showProgress);
    task.finished = [&menu, &c, entry, before, listing, medium, showProgress] {
        // The bar shows its whole value before the table.
        showProgress(listing->records);
        c.Bar->repaint();
        const qint64 count = listing->rows.rows() - 1;
        layOut(c.Hledat, search::listedTable(*listing, medium, count));
        c.Hledat->swapDataRows(listing->rows);
        menu.apply(search::listed(menu.state(), count));
        // Emptied once hidden: an empty bar never shows before the table.
        c.Bar->setValue(0);
        if (!listing->began)
            search(menu, entry, before);
    };
    task.cancelled = cancelTo(menu, before);
    BackgroundWork::start(&menu, std::move(task));
}

void search(Menu &menu, const search::Entry &entry, const Before &before)
{
    MenuControls &c = menu.controls();
    before.snapshot->takeRows(c.Hledat);
    layOut(c.Hledat, TableSpec{.cols = searchcore::ResultColumns});
    before.snapshot->takeRows(c.Seznam);
    if (!entry.medium)
        return;

    const Medium medium = *entry.medium;
    auto found = std::make_shared<search::Found>();
    BackgroundWork::Task task;
    task.work = [found, entry](const std::atomic<bool> &stop, BackgroundWork::Progress &) {
        search::Hledati(entry, *found, stop);
    };
    task.finished = [&menu, &c, found, medium] {
        const WindowState next = search::searched(menu.state(), *found);
        layOut(c.Hledat, search::searchedTable(*found, medium, next.count));
        c.Hledat->swapDataRows(found->rows);
        menu.apply(next);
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
    before.snapshot->takeRows(c.Seznam);
    c.Bar->setMax(opening.barMax);
    layOut(c.Seznam, opening.layout);

    auto loaded = std::make_shared<opening::Rows>();
    BackgroundWork::Task task;
    task.work = [loaded, section = opening.section](const std::atomic<bool> &stop,
                                                    BackgroundWork::Progress &progress) {
        *loaded = browse::load(section, progress.value, stop, [&progress] { progress.sorting(); });
    };
    task.progressShown = onBar(c, [&c](qint64 lines) { c.Bar->setValue(clampToInt(lines)); });
    task.finished = [&menu, &c, loaded] {
        RowStore &rows = *loaded->rows;
        const qint64 count = rows.rows() - 1;
        // The bar shows its whole value before the table does.
        c.Bar->setValue(clampToInt(count));
        c.Bar->repaint();
        c.Seznam->swapDataRows(rows);
        layOut(c.Seznam, browse::openedTable(count));
        menu.apply(browse::opened(menu.state(), count));
        // Emptied once hidden: an empty bar never shows before the table.
        c.Bar->setValue(0);
    };
    task.cancelled = cancelTo(menu, before);
    BackgroundWork::start(&menu, std::move(task));
}

void enterPressed(Menu &menu)
{
    MenuControls &c = menu.controls();
    const Before before(menu);
    search::Entry entry;
    entry.text = c.txtHledat->text();
    entry.loose = c.chkPriblizne->isChecked();
    // The buttons are one group, so at most one is checked.
    for (Medium m : Media) {
        if (c.tab(m).option->isChecked())
            entry.medium = m;
    }

    const search::Start start = search::enter(menu.state(), entry);
    menu.apply(start.state);
    if (start.work == search::Work::Listing)
        list(menu, entry, before);
    else if (start.work == search::Work::Search)
        search(menu, entry, before);
}

} // namespace steps
