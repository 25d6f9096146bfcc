#include "browse/browse.h"

#include "browse/layout.h"
#include "browse/menu.h"
#include "catalogue/index.h"

#include <limits>

namespace browse {
namespace {

const QString SpecialZdroj = QStringLiteral("Special");

// The medium section whose special sections the menu lists while Zdroj is
// "Special", from the medium's display name.
QString mediumSectionOfName(const QString &koren)
{
    for (Medium m : Media) {
        if (Index::mediumName(m) == koren)
            return Index::mediumSection(m);
    }
    return koren;
}

// Every click on an entry begins so: the bar, the heading and the path
// line show, the count hides and every other screen goes.
WindowState startClick(WindowState s)
{
    s.barShown = true;
    s.heading = true;
    s.pathShown = true;
    s.countShown = false;
    s.count = 0;
    s.panel = WindowState::Panel::None;
    s.searchScreen = false;
    s.promptShown = false;
    s.resultsTable = false;
    // "Nenalezeno!" stands in the results table's place and goes with it.
    s.notFound = false;
    return s;
}

// Lists the sub-sections of the special section P in the menu.
WindowState listSpecial(WindowState s, const Catalogue &catalogue)
{
    const QString P = Index::specialSection(s.browse.Zdroj);
    s.barShown = false;
    s.pathShown = false;
    s.entries = {};
    s.lights.litEntry = 0;
    s.listEntries(sectionEntries(catalogue, P));
    s.browse.Zdroj = SpecialZdroj;
    return s;
}

// Section n of list section L opens into the section table: described and
// laid out on the worker, then its records loaded there while the bar shows
// how far. The path line keeps what it showed until the section's name is
// read.
Click openSection(const WindowState &before, WindowState s, int n, const QString &L, const QString &middle)
{
    s.sectionTable = false;
    s.browse.CisloSekce = qint16(n);
    s.pathShown = before.pathShown;
    return {std::move(s), Opening{L, n, middle}};
}

} // namespace

Click openEntry(const WindowState &state, const Catalogue &catalogue, int n)
{
    if (n < 1 || n > 14)
        return {state, std::nullopt};
    const WindowState s = startClick(state);
    if (s.browse.Zdroj == SpecialZdroj) {
        const QString L = Index::specialSection(mediumSectionOfName(s.browse.Koren));
        return openSection(state, s, n, L, QStringLiteral(" > Speciál > "));
    }
    if (s.entries[size_t(n)] == QStringLiteral(" speciál"))
        return {listSpecial(s, catalogue), std::nullopt};
    return openSection(state, s, n, s.browse.Zdroj, QStringLiteral(" > "));
}

Described describe(const Catalogue &catalogue, const Opening &o)
{
    Described d;
    d.section = opening::describeFromIndex(catalogue, o.profileSection, o.n);
    d.barMax = int(qMin<qint64>(d.section.storedCount, std::numeric_limits<int>::max()));
    d.layout = Zarovnani(catalogue, d.section.columns, o.profileSection, o.n);
    return d;
}

WindowState described(WindowState s, const Opening &o, const Described &d)
{
    s.path = s.browse.Koren + o.middle + d.section.name;
    s.pathShown = true;
    s.bar.setMax(d.barMax);
    s.seznam.apply(d.layout);
    return s;
}

opening::Rows load(const Catalogue &catalogue, const opening::Section &section, std::atomic<qint64> &progress,
                   const std::atomic<bool> &stop, const std::function<void()> &readingDone,
                   std::atomic<int> *sorted)
{
    opening::Rows opened =
        opening::read(opening::resolved(catalogue, section), &progress, &stop, readingDone, sorted);
    // The count is stored only for a record file read to its end. Where it
    // is not stored (a read-only catalogue, a failed save), the index keeps
    // its old count and the table is sized by its rows all the same. The
    // save reads the stop flag again while it waits for the index's lock and
    // before its new file replaces the index: an opening called off (Escape,
    // a close request) stores nothing and waits for no other instance.
    if (opened.readWhole && !stop)
        Index::write(catalogue, section.profileSection, Index::countKey(section.n),
                     QString::number(opened.rows->rows() - 1), &stop);
    return opened;
}

WindowState opened(WindowState s, qint64 count)
{
    // The count is hidden while the records load; it is set once, to the
    // number of rows the table holds.
    s.count = count;
    s.sectionTable = true;
    s.countShown = true;
    s.countCaption = QStringLiteral("Celkem položek:");
    s.barShown = false;
    return s;
}

TableSpec openedTable(qint64 count)
{
    TableSpec table = Zarovnani1();
    table.sizedFor = count;
    return table;
}

} // namespace browse
