#pragma once

// The steps of the catalogue search in the window: the search entry
// (search_entry.cpp) runs the magazine search, the disc searches and the
// full listing of the search core on a worker, and shows what they find
// through the steps below once they are done.

#include "catalogue/index.h"
#include "core/CatalogueSearch.h"

#include <QString>

#include <memory>
#include <optional>

struct MenuControls;
class WindowSnapshot;

namespace search {

// One Enter in the search box: the text and medium it was given, and the
// window as it was before it, for Escape.
struct Entry
{
    QString text;
    std::optional<Medium> medium; // the checked option button
    std::shared_ptr<WindowSnapshot> before;
};

// Hledati: empties both tables and runs the search of the chosen medium.
void Hledati(MenuControls &c, const Entry &entry);

// Lists every record of a medium. When the listing begins no section, the
// text is searched for like any other, as Hledati does.
void Vypis(MenuControls &c, const Entry &entry);

namespace detail {

// The results table's columns with their widths and the headers of a
// search or of a listing of medium.
void writeHeaders(MenuControls &c, const searchcore::ColumnWidths &widths, Medium medium, bool listing);

// Sizes the results table to n data rows and its header row.
void sizeResults(MenuControls &c, qint64 n);

// The number that a count label shows.
qint64 countOf(const QString &caption);

// The bar's value for a progress count: the count, at most the maximum.
int barValue(qint64 progress, int maximum);

} // namespace detail
} // namespace search
