#pragma once

#include "catalogue/index.h"
#include "state/WindowState.h"
#include "core/SectionOpening.h"

#include <QString>

#include <atomic>
#include <functional>
#include <optional>

// Browsing the catalogue: the medium tabs fill the section menu, a menu
// entry opens its section into the section table. Each click makes the
// window's next state from the last; the window shows it and runs the
// opening on its worker: everything that reads the catalogue's files (the
// index's words of the section, its record file) is done there, and the
// window's thread gets values.
namespace browse {

// A click on a medium tab: the 14-entry menu lists the medium's sections
// and the medium becomes the one whose sections the entries open.
WindowState chooseMedium(WindowState state, const Catalogue &catalogue, Medium medium);

// The opening of a section into the section table: which section, known
// without reading a file.
struct Opening
{
    QString profileSection; // the list section L
    qint64 n = 0;
    QString middle; // what stands in the path line between the medium and the section's name
};

// What a click on menu entry n (1 to 14) does: the state shown at once and,
// unless the entry lists the medium's special sections, the opening of its
// section.
struct Click
{
    WindowState state;
    std::optional<Opening> opening;
};
Click openEntry(const WindowState &state, const Catalogue &catalogue, int n);

// On the worker, first: what the index says of the section, and the table's
// layout from it, laid out before the records load.
struct Described
{
    opening::Section section; // its record file not looked for yet
    TableSpec layout;
    int barMax = 0; // the bar's maximum while the records load
};
Described describe(const Catalogue &catalogue, const Opening &opening);

// Once described: the path line names the section, the bar is sized for
// its stored count and the hidden section table is laid out.
WindowState described(WindowState state, const Opening &opening, const Described &described);

// On the worker, then: the section's record file looked for and its records
// read and sorted; their count is stored in the index when the record file
// was read to its end. readingDone is called once the reading is over,
// before the sort; sorted, when given, tells how far the sort got (see
// rowsort::sortRows).
opening::Rows load(const Catalogue &catalogue, const opening::Section &section, std::atomic<qint64> &progress,
                   const std::atomic<bool> &stop, const std::function<void()> &readingDone = {},
                   std::atomic<int> *sorted = nullptr);

// Once the records are loaded, count of them: the state that shows the
// table with its count, and the table's closing layout.
WindowState opened(WindowState state, qint64 count);
TableSpec openedTable(qint64 count);

} // namespace browse
