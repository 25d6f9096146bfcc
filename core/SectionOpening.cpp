/*
 * Reads what a catalogue's index says of a section, finds its record file, and loads that file
 * into a fresh row store sorted by column 0. describe is describeFromIndex followed by resolved;
 * read needs a Section whose recordPath resolved has filled in.
 */
#include "core/SectionOpening.h"

#include "catalogue/index.h"
#include "catalogue/records.h"
#include "core/RowSort.h"

namespace opening {

Section describe(const Catalogue &catalogue, const QString &L, qint64 n)
{
    return resolved(catalogue, describeFromIndex(catalogue, L, n));
}

Section resolved(const Catalogue &catalogue, Section section)
{
    section.recordPath = catalogue.recordFile(section.pathValue);
    return section;
}

Section describeFromIndex(const Catalogue &catalogue, const QString &L, qint64 n)
{
    Section s;
    s.profileSection = L;
    s.n = n;
    s.name = Index::sectionName(catalogue, L, n);
    s.pathValue = Index::value(catalogue, L, Index::pathKey(n));
    qint64 value = 0;
    // A count below 2, or one that is no whole number, keeps the default of 2; a count of 100 is
    // cut to MaxColumns.
    if (Index::wholeNumber(Index::value(catalogue, L, Index::columnsKey(n)), &value) && value >= 2)
        s.columns = int(qMin<qint64>(value, MaxColumns));
    // A missing count reads as "1", and so does anything that is no whole
    // number of 0 or more.
    if (Index::wholeNumber(Index::value(catalogue, L, Index::countKey(n), QStringLiteral("1")), &value) &&
        value >= 0)
        s.storedCount = value;
    return s;
}

Rows read(const Section &section, std::atomic<qint64> *progress, const std::atomic<bool> *stop,
          const std::function<void()> &readingDone, std::atomic<int> *sorted)
{
    Rows result;
    result.rows = std::make_unique<RowStore>();
    RowStore &rows = *result.rows;
    rows.setCols(section.columns);
    const auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };

    RecordFile file;
    if (!file.open(section.recordPath)) {
        result.error = file.errorString();
        return result;
    }
    file.setBlockHook([&stopped] { return !stopped(); });
    // One row more than the stored count, for the header row, so a file that matches its index
    // fills the table without the row table growing.
    rows.reserveRows(section.storedCount + 1);
    qint64 read = 0;
    // Every non-empty line is a record, a line of blanks included; the
    // reader never hands on an empty one.
    const bool whole = file.forEachLine([&](QByteArrayView line) {
        rows.appendLine(line);
        // Progress and stop are looked at only once every 1024 lines.
        if ((++read & 1023) == 0) {
            if (progress)
                progress->store(read, std::memory_order_relaxed);
            if (stopped())
                return false;
        }
        return true;
    });
    if (progress)
        progress->store(read, std::memory_order_relaxed);
    if (readingDone && !stopped())
        readingDone();
    // A stop during reading or sorting cuts the store down to its header row, so no partial table
    // is handed on.
    if (stopped() || !rowsort::sortRows(rows, 0, stop, sorted)) {
        result.rows->setRows(1);
        result.error = QStringLiteral("stopped");
        return result;
    }
    // A read that ended early without a stop keeps the rows it got but carries the file's error.
    if (!whole)
        result.error = file.errorString();
    result.readWhole = whole;
    return result;
}

} // namespace opening
