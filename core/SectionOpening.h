#pragma once

// Opening a section without a window: what the index says of a section,
// and its record file read into a row store and sorted by the first
// column, as the section table shows it. The window and the command-line
// search both run it.

#include "catalogue/Catalogue.h"
#include "core/RowStore.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace opening {

// The most columns a section table gets: columns beyond the third have no
// layout of their own, and a larger count read from a damaged index would
// only cost memory.
constexpr int MaxColumns = 64;

// What the index says of section n of the profile section L.
struct Section
{
    QString profileSection;
    qint64 n = 0;
    QString name;           // "Sekce<n>"
    QString pathValue;      // "Cesta<n>" as the index holds it
    QString recordPath;     // the record file as this system opens it (resolved())
    int columns = 2;        // "Sloupcu<n>" when a whole number of 2 or more, else 2
    qint64 storedCount = 1; // "Polozek<n>" when a whole number of 0 or more, else 1
};
Section describe(const Catalogue &catalogue, const QString &L, qint64 n);

// What the index alone says of the section: its record file is not looked
// for yet (recordPath empty), so that nothing beyond the index is touched.
Section describeFromIndex(const Catalogue &catalogue, const QString &L, qint64 n);

// The section with its record file looked for in catalogue
// (Catalogue::recordFile): empty, which opens nothing, for a path that leads
// out of the catalogue.
Section resolved(const Catalogue &catalogue, Section section);

// The rows of a section, sorted as its table shows them.
struct Rows
{
    std::unique_ptr<RowStore> rows; // the header row empty; columns() columns
    bool readWhole = false;         // the record file was opened and read to its end
    QString error;                  // why not, when it was not
};

// Reads the record file of section into a fresh row store, one row a
// non-empty line, and sorts the rows by column 0. progress, when given,
// counts the lines read as they are read. When stop turns true the reading
// or sorting ends soon and the rows are left out (readWhole false).
// readingDone, when given, is called once the reading is over and before
// the rows are sorted; sorted, when given, tells how far the sort got (see
// rowsort::sortRows).
Rows read(const Section &section, std::atomic<qint64> *progress = nullptr,
          const std::atomic<bool> *stop = nullptr, const std::function<void()> &readingDone = {},
          std::atomic<int> *sorted = nullptr);

} // namespace opening
