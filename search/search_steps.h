#pragma once

// The steps of the catalogue search in the window: the search entry
// (search_entry.cpp) runs the magazine search, the disc searches and the
// full listing of the search core, and shows what they find through the
// helpers below.

#include "catalogue/index.h"
#include "core/CatalogueSearch.h"

#include <QString>

struct MenuControls;

namespace search {

// Hledati: empties both tables and runs the search of the selected medium.
void Hledati(MenuControls &c);

// The magazine search over every section of "Casopis".
void Casopis(MenuControls &c);

// The disc searches, with the recovery through the special sections.
void CD(MenuControls &c);
void DVD(MenuControls &c);

// Lists every record of a medium; true when it began at least one section.
bool Vypis(MenuControls &c, Medium medium);

namespace detail {

// The hit steps, run once for each section with hits: the results table
// gets the headers, widths and bold header cells, and the count label grows
// by the hits. Each hit would write the same, so once a section leaves the
// table as they would. The resume point goes to the table's Tag.
class HitSteps : public searchcore::SearchObserver
{
public:
    explicit HitSteps(MenuControls &c) : m_c(c) {}
    void sectionHits(qint64 hits, const searchcore::ColumnWidths &widths,
                     const QString &column2Header) override;
    void resumePoint(qint64 n) override;
    void blockRead() override;

private:
    MenuControls &m_c;
};

// The results table's four columns with their widths and headers: the
// title column's header, "Číslo ZK:", the column-2 header and "Sekce:".
void writeHeaders(MenuControls &c, const searchcore::ColumnWidths &widths, const QString &titleHeader,
                  const QString &column2Header);

// Runs the search of a medium on the text in the box: the section table
// emptied, the core's search into the results table with the hit steps,
// then the closing steps.
void runSearch(MenuControls &c, Medium medium);

// The closing steps of a search: alignment of the data rows (columns 1 and
// 2 centred, or every cell left for the ending after a recovery), the sort
// by column 0, the outcome and the height.
void closeSearch(MenuControls &c, searchcore::Ending ending);

// Sizes the results table to n data rows and its header row.
void sizeResults(MenuControls &c, qint64 n);

// The number that a count label shows.
qint64 countOf(const QString &caption);

} // namespace detail
} // namespace search
