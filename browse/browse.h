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
// opening's loading on its worker.
namespace browse {

// A click on a medium tab: the 14-entry menu lists the medium's sections
// and the medium becomes the one whose sections the entries open.
WindowState chooseMedium(WindowState state, Medium medium);

// The opening of a section into the section table.
struct Opening
{
    opening::Section section;
    TableSpec layout; // laid out at once, before the records load
    int barMax = 0;   // the bar's maximum while they load
};

// What a click on menu entry n (1 to 14) does: the state shown at once and,
// unless the entry lists the medium's special sections, the opening of its
// section.
struct Click
{
    WindowState state;
    std::optional<Opening> opening;
};
Click openEntry(const WindowState &state, int n);

// On the worker: the section's records read and sorted; their count is
// stored in the index when the record file was read to its end.
// readingDone is called once the reading is over, before the sort.
opening::Rows load(const opening::Section &section, std::atomic<qint64> &progress,
                   const std::atomic<bool> &stop, const std::function<void()> &readingDone = {});

// Once the records are loaded, count of them: the state that shows the
// table with its count, and the table's closing layout.
WindowState opened(WindowState state, qint64 count);
TableSpec openedTable(qint64 count);

} // namespace browse
