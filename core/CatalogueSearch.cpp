#include "core/CatalogueSearch.h"

#include "catalogue/codepage.h"
#include "catalogue/records.h"
#include "core/two_threads.h"

#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <functional>
#include <utility>

namespace searchcore {
namespace {

constexpr ColumnWidths ResumedWidths = widthsOf(Pass::Resumed);

// Hands on the lines of file that hold the needle, compared as it says.
bool forEachHit(RecordFile &file, const Needle &needle, const RecordFile::LineFn &fn)
{
    return needle.match == Match::Loose ? file.forEachLineContainingFolded(needle.bytes, fn)
                                        : file.forEachLineContaining(needle.bytes, fn);
}

// Searches the record file of section n of a profile section and adds
// every line that holds the search text. False when the file could not be
// opened or not read to its end; the hits read before stay.
bool searchSection(const Catalogue &catalogue, const QString &profileSection, qint64 n, const Needle &needle,
                   const ColumnWidths &widths, const QString &header2, RowTarget &rows,
                   SearchObserver &observer)
{
    RecordFile file;
    const QString path = Index::recordPath(catalogue, profileSection, n);
    if (!file.open(path)) {
        observer.unreadable(profileSection, n, path, file.errorString());
        return false;
    }
    if (!needle.matchable)
        return true;
    file.setBlockHook([&observer] {
        observer.blockRead();
        return !observer.stopRequested();
    });
    file.setStopCheck([&observer] { return observer.stopRequested(); });

    // The section's name is read at its first hit, so that a section without
    // hits costs no index read.
    std::optional<RowWriter> writer;
    qint64 hits = 0;
    const bool readToEnd = forEachHit(file, needle, [&](QByteArrayView line) {
        if (!writer)
            writer.emplace(rows, observer.sectionCell(Index::sectionName(catalogue, profileSection, n)));
        writer->add(line);
        ++hits;
        return true;
    });
    if (hits > 0)
        observer.sectionHits(hits, widths, header2);
    if (!readToEnd && !observer.stopRequested())
        observer.unreadable(profileSection, n, path, file.errorString());
    return readToEnd;
}

// The disc search's way through its sections, in their order: each is
// searched with the usual widths and its number is the resume point, until
// one whose record file could not be read to its end. That one starts the
// recovery: the disc's special sections are searched there and then, and
// the sections after it with the resumed widths and no resume point; a file
// that fails after that is passed over, and the recovery is not entered
// again.
class DiscRecovery
{
public:
    DiscRecovery(const Catalogue &catalogue, Medium medium, const Needle &needle, const QString &verze,
                 RowTarget &rows, SearchObserver &observer)
        : m_catalogue(catalogue), m_medium(medium), m_needle(needle), m_verze(verze), m_rows(rows),
          m_observer(observer)
    {
    }

    // Section n of the disc's own: search(widths) searches it, true when
    // its file was read to its end.
    template <typename Search> void section(qint64 n, Search &&search)
    {
        if (m_recovering) {
            search(ResumedWidths);
            return;
        }
        m_observer.resumePoint(n);
        if (search(NormalWidths) || m_observer.stopRequested())
            return;
        m_recovering = true;
        const QString special = Index::specialSection(Index::mediumSection(m_medium));
        const ColumnWidths widths = widthsOf(m_medium == Medium::DVD ? Pass::SpecialDVD : Pass::SpecialCD);
        const qint64 specials = Index::sectionCount(m_catalogue, special);
        for (qint64 s = 1; s <= specials && !m_observer.stopRequested(); ++s)
            searchSection(m_catalogue, special, s, m_needle, widths, m_verze, m_rows, m_observer);
    }

    Ending ending() const { return m_recovering ? Ending::Recovery : Ending::Normal; }

private:
    const Catalogue &m_catalogue;
    const Medium m_medium;
    const Needle &m_needle;
    const QString &m_verze;
    RowTarget &m_rows;
    SearchObserver &m_observer;
    bool m_recovering = false;
};

// The number at the start of a cached count ("12", "12 záznamů"), 0 when it
// starts with none.
qint64 leadingNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        negative = text.at(i++) == QLatin1Char('-');
    qint64 value = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i)
        value = std::min<qint64>(value * 10 + (text.at(i).unicode() - '0'), INT_MAX);
    return negative ? -value : value;
}

// The bar's maximum: the sum of the medium's fixed cached-count keys, which
// do not follow "Pocet sekci".
int barMaximum(const Catalogue &catalogue, const QString &section, Medium medium)
{
    qint64 sum = 0;
    for (int k = medium == Medium::DVD ? 0 : 1; k <= 15; ++k)
        sum += leadingNumber(Index::value(catalogue, section, Index::countKey(k), QStringLiteral("0")));
    return int(std::clamp<qint64>(sum, 0, INT_MAX));
}

} // namespace

Needle::Needle(const QString &text, Match how) : match(how)
{
    bool ok = false;
    bytes = how == Match::Loose ? cp1250::encodeFolded(text, &ok) : cp1250::encode(text, &ok);
    // A tab parts a record's fields and a line end its records: no cell
    // holds one, so a text with one matches nothing (not the line across
    // its fields).
    const bool parts = bytes.contains('\t') || bytes.contains('\r') || bytes.contains('\n');
    matchable = ok && !bytes.isEmpty() && !parts;
}

QString resultHeader(int col, Medium medium, bool listing)
{
    if (col < 0 || col >= ResultColumns)
        return QString();
    const char *header = listing ? ResultTable[col].listingHeader : ResultTable[col].searchHeader;
    return header ? QString::fromUtf8(header) : column2Header(medium);
}

QString column2Header(Medium medium)
{
    return medium == Medium::Casopis ? QStringLiteral("Strana:") : QStringLiteral("Verze:");
}

void SearchObserver::sectionHits(qint64, const ColumnWidths &, const QString &) {}
void SearchObserver::resumePoint(qint64) {}
void SearchObserver::blockRead() {}
void SearchObserver::unreadable(const QString &, qint64, const QString &, const QString &) {}
bool SearchObserver::stopRequested() const
{
    return false;
}
QString SearchObserver::sectionCell(const QString &name) const
{
    return name;
}
void ListingObserver::sectionBegun(int) {}
void ListingObserver::firstRow() {}
void ListingObserver::recordListed() {}
void ListingObserver::sectionListed() {}
void ListingObserver::blockRead() {}
void ListingObserver::unreadable(const QString &, qint64, const QString &, const QString &) {}
bool ListingObserver::stopRequested() const
{
    return false;
}
QString ListingObserver::sectionCell(const QString &name) const
{
    return name;
}

namespace {

Ending searchMagazineInTurn(const Catalogue &catalogue, const Needle &needle, RowTarget &rows,
                            SearchObserver &observer)
{
    const QString section = Index::mediumSection(Medium::Casopis);
    const QString header2 = column2Header(Medium::Casopis);
    // A missing or non-numeric count searches no section.
    const qint64 count = Index::sectionCount(catalogue, section);
    for (qint64 n = 1; n <= count && !observer.stopRequested(); ++n)
        searchSection(catalogue, section, n, needle, NormalWidths, header2, rows, observer);
    return Ending::Normal;
}

Ending searchDiscInTurn(const Catalogue &catalogue, Medium medium, const Needle &needle, RowTarget &rows,
                        SearchObserver &observer)
{
    const QString normal = Index::mediumSection(medium); // the disc's own sections
    const QString verze = column2Header(medium);
    DiscRecovery recovery(catalogue, medium, needle, verze, rows, observer);
    // A missing or non-numeric count searches no section.
    const qint64 count = Index::sectionCount(catalogue, normal);
    for (qint64 n = 1; n <= count && !observer.stopRequested(); ++n) {
        recovery.section(n, [&](const ColumnWidths &widths) {
            return searchSection(catalogue, normal, n, needle, widths, verze, rows, observer);
        });
    }
    return recovery.ending();
}

bool listMediumInTurn(const Catalogue &catalogue, Medium medium, RowTarget &rows, ListingObserver &observer)
{
    const QString section = Index::mediumSection(medium);
    const qint64 count = Index::sectionCount(catalogue, section, QStringLiteral("1"));
    bool began = false;
    bool firstRowSeen = false;
    std::optional<int> maximum;
    for (qint64 n = 1; n <= count && !observer.stopRequested(); ++n) {
        // The sum is the same at every section; it is read once. A row store
        // makes room for the rows it announces, so that its row table does
        // not grow by copying midway.
        if (!maximum) {
            maximum = barMaximum(catalogue, section, medium);
            if (auto *store = dynamic_cast<RowStore *>(&rows))
                store->reserveRows(qint64(store->rows()) + *maximum);
        }
        observer.sectionBegun(*maximum);
        began = true;

        RecordFile file;
        const QString path = Index::recordPath(catalogue, section, n);
        if (!file.open(path)) {
            observer.unreadable(section, n, path, file.errorString());
            continue;
        }
        file.setBlockHook([&observer] {
            observer.blockRead();
            return !observer.stopRequested();
        });
        std::optional<RowWriter> writer;
        qint64 sinceCheck = 0;
        const bool readToEnd = file.forEachLine([&](QByteArrayView line) {
            if (!writer) {
                if (!firstRowSeen) {
                    firstRowSeen = true;
                    observer.firstRow();
                }
                writer.emplace(rows, observer.sectionCell(Index::sectionName(catalogue, section, n)));
            }
            writer->add(line);
            observer.recordListed();
            return (++sinceCheck & 1023) != 0 || !observer.stopRequested();
        });
        if (writer)
            observer.sectionListed();
        if (!readToEnd && !observer.stopRequested())
            observer.unreadable(section, n, path, file.errorString());
    }
    return began;
}

// --- the sections' files on both cores -----------------------------------
//
// Where the rows go to a row store, the section files are read on two
// threads, each file into rows of its own, and the rows join the table in
// the sections' order: the table and its order are the same as when the
// files are read one after the other. The observer hears everything in the
// same order too, on the calling thread, as each section's rows join;
// only stopRequested() is also asked on the helper thread.

// More sections than this (a damaged index) are read one after the other.
constexpr qint64 MaxParallelSections = 4096;

// The record files' bytes from which a second thread pays. The scan of a
// search runs at memory speed, so that the second thread's start and its
// fresh read block (about 15 ms on a virtual machine that faults pages in
// slowly) only pay from some tens of megabytes on; a listing does some
// hundred times more work a byte.
constexpr qint64 SearchOnBothFrom = qint64(96) << 20;
constexpr qint64 ListingOnBothFrom = qint64(1) << 20;

// A section's record file, read on either thread.
struct Part
{
    QString path;
    QString name;
    qint64 expected = 0; // the cached record count: room for the rows
    RowStore rows;
    bool opened = false;
    bool readToEnd = false;
    QString error; // why the file was not opened or not read to its end
    qint64 lines = 0;
    qint64 blocks = 0;
};

// Reads every line of part's file, or with a needle only those holding it,
// into part.rows.
void readPart(Part &part, const Needle *needle, int cols, const std::function<bool()> &stopped)
{
    RecordFile file;
    if (!file.open(part.path)) {
        part.error = file.errorString();
        return;
    }
    part.opened = true;
    if (needle && !needle->matchable) {
        part.readToEnd = true;
        return;
    }
    part.rows.setCols(cols);
    file.setBlockHook([&part, &stopped] {
        ++part.blocks;
        return !stopped();
    });
    file.setStopCheck(stopped);
    std::optional<RowWriter> writer;
    if (needle) {
        part.readToEnd = forEachHit(file, *needle, [&](QByteArrayView line) {
            if (!writer)
                writer.emplace(part.rows, part.name);
            writer->add(line);
            ++part.lines;
            return true;
        });
    } else {
        part.rows.reserveRows(part.expected + 1);
        part.readToEnd = file.forEachLine([&](QByteArrayView line) {
            if (!writer)
                writer.emplace(part.rows, part.name);
            writer->add(line);
            return (++part.lines & 1023) != 0 || !stopped();
        });
    }
    if (!part.readToEnd)
        part.error = file.errorString();
}

// Tells the observer of a part whose file was not opened or not read to its
// end; on the calling thread, in the sections' order.
template <typename Observer>
void tellUnreadable(const Part &part, const QString &section, qint64 n, Observer &observer)
{
    if (!(part.opened && part.readToEnd) && !observer.stopRequested())
        observer.unreadable(section, n, part.path, part.error);
}

// The record files of a profile section's sections 1 to count, read by the
// calling thread from the index, and the bytes they hold.
std::vector<QString> pathsOf(const Catalogue &catalogue, const QString &section, qint64 count, qint64 *bytes)
{
    std::vector<QString> paths;
    *bytes = 0;
    for (qint64 n = 1; n <= count; ++n) {
        paths.push_back(Index::recordPath(catalogue, section, n));
        const QFileInfo info(paths.back());
        if (info.isFile())
            *bytes += info.size();
    }
    return paths;
}

// The parts of a profile section's sections with their files at paths,
// each named in its rows' section cell as the observer says.
template <typename Observer>
std::vector<Part> partsOf(const Catalogue &catalogue, const QString &section,
                          const std::vector<QString> &paths, const Observer &observer)
{
    std::vector<Part> parts(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        parts[i].path = paths[i];
        parts[i].name = observer.sectionCell(Index::sectionName(catalogue, section, qint64(i) + 1));
    }
    return parts;
}

// Hands a searched part's rows to the table and its hits to the observer;
// true when its file was read to its end, as searchSection() says.
bool takeHits(Part &part, const ColumnWidths &widths, const QString &header2, RowStore &rows,
              SearchObserver &observer)
{
    for (qint64 b = 0; b < part.blocks; ++b)
        observer.blockRead();
    rows.appendRows(part.rows);
    if (part.lines > 0)
        observer.sectionHits(part.lines, widths, header2);
    return part.opened && part.readToEnd;
}

Ending searchMagazineOnBoth(const Catalogue &catalogue, const Needle &needle, RowStore &rows,
                            SearchObserver &observer, const std::vector<QString> &paths)
{
    const QString section = Index::mediumSection(Medium::Casopis);
    const QString header2 = column2Header(Medium::Casopis);
    std::vector<Part> parts = partsOf(catalogue, section, paths, observer);
    const auto count = qint64(parts.size());
    const int cols = rows.cols();
    const std::function<bool()> stopped = [&observer] { return observer.stopRequested(); };
    twothreads::run(
        int(count), [&](int i) { readPart(parts[size_t(i)], &needle, cols, stopped); },
        [&](int i) {
            if (observer.stopRequested())
                return false;
            takeHits(parts[size_t(i)], NormalWidths, header2, rows, observer);
            tellUnreadable(parts[size_t(i)], section, i + 1, observer);
            return true;
        });
    return Ending::Normal;
}

Ending searchDiscOnBoth(const Catalogue &catalogue, Medium medium, const Needle &needle, RowStore &rows,
                        SearchObserver &observer, const std::vector<QString> &paths)
{
    const QString normal = Index::mediumSection(medium);
    const QString verze = column2Header(medium);
    DiscRecovery recovery(catalogue, medium, needle, verze, rows, observer);
    std::vector<Part> parts = partsOf(catalogue, normal, paths, observer);
    const auto count = qint64(parts.size());
    const int cols = rows.cols();
    const std::function<bool()> stopped = [&observer] { return observer.stopRequested(); };
    twothreads::run(
        int(count), [&](int i) { readPart(parts[size_t(i)], &needle, cols, stopped); },
        [&](int i) {
            if (observer.stopRequested())
                return false;
            recovery.section(i + 1, [&](const ColumnWidths &widths) {
                Part &part = parts[size_t(i)];
                const bool read = takeHits(part, widths, verze, rows, observer);
                tellUnreadable(part, normal, i + 1, observer);
                return read;
            });
            return true;
        });
    return recovery.ending();
}

bool listMediumOnBoth(const Catalogue &catalogue, Medium medium, RowStore &rows, ListingObserver &observer,
                      const std::vector<QString> &paths)
{
    const QString section = Index::mediumSection(medium);
    const int maximum = barMaximum(catalogue, section, medium);
    std::vector<Part> parts = partsOf(catalogue, section, paths, observer);
    const auto count = qint64(parts.size());
    qint64 expected = rows.rows();
    for (qint64 n = 1; n <= count; ++n) {
        Part &part = parts[size_t(n - 1)];
        part.expected =
            std::max<qint64>(0, leadingNumber(Index::value(catalogue, section, Index::countKey(n), {})));
        expected += part.expected;
    }
    rows.reserveRows(expected);
    const int cols = rows.cols();
    const std::function<bool()> stopped = [&observer] { return observer.stopRequested(); };
    bool began = false;
    bool firstRowSeen = false;
    twothreads::run(
        int(count), [&](int i) { readPart(parts[size_t(i)], nullptr, cols, stopped); },
        [&](int i) {
            if (observer.stopRequested())
                return false;
            observer.sectionBegun(maximum);
            began = true;
            Part &part = parts[size_t(i)];
            for (qint64 b = 0; b < part.blocks; ++b)
                observer.blockRead();
            tellUnreadable(part, section, i + 1, observer);
            if (part.lines == 0)
                return true;
            if (!firstRowSeen) {
                firstRowSeen = true;
                observer.firstRow();
            }
            for (qint64 k = 0; k < part.lines; ++k)
                observer.recordListed();
            rows.appendRows(part.rows);
            observer.sectionListed();
            return true;
        });
    return began;
}

// The record files of a profile section's sections 1 to count when the
// rows go to a row store and reading the files on both cores pays (from
// bytes in all); none otherwise. Each folder is listed once for the
// look-ups that ignore letter case, within the caller's scope.
std::vector<QString> pathsOnBoth(const Catalogue &catalogue, const QString &section, qint64 count,
                                 RowTarget &rows, qint64 from)
{
    if (!dynamic_cast<RowStore *>(&rows) || count < 2 || count > MaxParallelSections)
        return {};
    qint64 bytes = 0;
    std::vector<QString> paths = pathsOf(catalogue, section, count, &bytes);
    if (!twothreads::worthTwo(bytes, from))
        return {};
    return paths;
}

// Each folder is listed once for the look-ups that ignore letter case:
// catalogue carries listings of its own for this one search or listing.
Ending searchMagazineIn(const Catalogue &catalogue, const Needle &needle, RowTarget &rows,
                        SearchObserver &observer)
{
    const QString section = Index::mediumSection(Medium::Casopis);
    const std::vector<QString> paths =
        pathsOnBoth(catalogue, section, Index::sectionCount(catalogue, section), rows, SearchOnBothFrom);
    if (!paths.empty())
        return searchMagazineOnBoth(catalogue, needle, static_cast<RowStore &>(rows), observer, paths);
    return searchMagazineInTurn(catalogue, needle, rows, observer);
}

Ending searchDiscIn(const Catalogue &catalogue, Medium medium, const Needle &needle, RowTarget &rows,
                    SearchObserver &observer)
{
    const QString section = Index::mediumSection(medium);
    const std::vector<QString> paths =
        pathsOnBoth(catalogue, section, Index::sectionCount(catalogue, section), rows, SearchOnBothFrom);
    if (!paths.empty())
        return searchDiscOnBoth(catalogue, medium, needle, static_cast<RowStore &>(rows), observer, paths);
    return searchDiscInTurn(catalogue, medium, needle, rows, observer);
}

bool listMediumIn(const Catalogue &catalogue, Medium medium, RowTarget &rows, ListingObserver &observer)
{
    const QString section = Index::mediumSection(medium);
    const std::vector<QString> paths =
        pathsOnBoth(catalogue, section, Index::sectionCount(catalogue, section, QStringLiteral("1")), rows,
                    ListingOnBothFrom);
    if (!paths.empty())
        return listMediumOnBoth(catalogue, medium, static_cast<RowStore &>(rows), observer, paths);
    return listMediumInTurn(catalogue, medium, rows, observer);
}

} // namespace

Ending searchMagazine(const Catalogue &catalogue, const Needle &needle, RowTarget &rows,
                      SearchObserver &observer)
{
    return searchMagazineIn(catalogue.withLookups(), needle, rows, observer);
}

Ending searchDisc(const Catalogue &catalogue, Medium medium, const Needle &needle, RowTarget &rows,
                  SearchObserver &observer)
{
    return searchDiscIn(catalogue.withLookups(), medium, needle, rows, observer);
}

bool listMedium(const Catalogue &catalogue, Medium medium, RowTarget &rows, ListingObserver &observer)
{
    return listMediumIn(catalogue.withLookups(), medium, rows, observer);
}

QString mediumCell(Medium medium)
{
    return Index::mediumName(medium).toLower();
}

QString sectionCellOf(Medium medium, const QString &name)
{
    return mediumCell(medium) + QStringLiteral(" > ") + name;
}

QString severalMediaHeader(int col)
{
    static const char *const headers[ResultColumns] = {"Název:", "Číslo ZK:", "Strana / verze:", "Sekce:"};
    return col >= 0 && col < ResultColumns ? QString::fromUtf8(headers[col]) : QString();
}

int listingMaximum(const Catalogue &catalogue, Medium medium)
{
    return barMaximum(catalogue, Index::mediumSection(medium), medium);
}

namespace {

// Hands everything on to the observer of a search of several media, and
// names each row's section with the medium searched.
class OneOfSeveral : public SearchObserver
{
public:
    OneOfSeveral(SearchObserver &next, Medium medium) : m_next(next), m_medium(medium) {}
    void sectionHits(qint64 hits, const ColumnWidths &widths, const QString &header) override
    {
        m_next.sectionHits(hits, widths, header);
    }
    void resumePoint(qint64 n) override { m_next.resumePoint(n); }
    void blockRead() override { m_next.blockRead(); }
    void unreadable(const QString &section, qint64 n, const QString &path, const QString &why) override
    {
        m_next.unreadable(section, n, path, why);
    }
    bool stopRequested() const override { return m_next.stopRequested(); }
    QString sectionCell(const QString &name) const override { return sectionCellOf(m_medium, name); }

private:
    SearchObserver &m_next;
    const Medium m_medium;
};

// The same for a listing; the bar's maximum is that of all the media.
class OneListingOfSeveral : public ListingObserver
{
public:
    OneListingOfSeveral(ListingObserver &next, Medium medium, int maximum, bool &firstRowSeen)
        : m_next(next), m_medium(medium), m_maximum(maximum), m_firstRowSeen(firstRowSeen)
    {
    }
    void sectionBegun(int) override { m_next.sectionBegun(m_maximum); }
    void firstRow() override
    {
        if (!std::exchange(m_firstRowSeen, true))
            m_next.firstRow();
    }
    void recordListed() override { m_next.recordListed(); }
    void sectionListed() override { m_next.sectionListed(); }
    void blockRead() override { m_next.blockRead(); }
    void unreadable(const QString &section, qint64 n, const QString &path, const QString &why) override
    {
        m_next.unreadable(section, n, path, why);
    }
    bool stopRequested() const override { return m_next.stopRequested(); }
    QString sectionCell(const QString &name) const override { return sectionCellOf(m_medium, name); }

private:
    ListingObserver &m_next;
    const Medium m_medium;
    const int m_maximum;
    bool &m_firstRowSeen;
};

Ending searchOne(const Catalogue &catalogue, Medium medium, const Needle &needle, RowTarget &rows,
                 SearchObserver &observer)
{
    return medium == Medium::Casopis ? searchMagazine(catalogue, needle, rows, observer)
                                     : searchDisc(catalogue, medium, needle, rows, observer);
}

} // namespace

Ending searchMedia(const Catalogue &catalogue, const SearchOptions &options, const Needle &needle,
                   RowTarget &rows, SearchObserver &observer)
{
    if (!options.several()) {
        for (Medium m : Media) {
            if (options.has(m))
                return searchOne(catalogue, m, needle, rows, observer);
        }
        return Ending::Normal;
    }
    Ending ending = Ending::Normal;
    for (Medium m : Media) {
        if (!options.has(m) || observer.stopRequested())
            continue;
        OneOfSeveral one(observer, m);
        if (searchOne(catalogue, m, needle, rows, one) == Ending::Recovery)
            ending = Ending::Recovery;
    }
    return ending;
}

bool listMedia(const Catalogue &catalogue, const SearchOptions &options, RowTarget &rows,
               ListingObserver &observer)
{
    if (!options.several()) {
        for (Medium m : Media) {
            if (options.has(m))
                return listMedium(catalogue, m, rows, observer);
        }
        return false;
    }
    qint64 maximum = 0;
    for (Medium m : Media) {
        if (options.has(m))
            maximum += listingMaximum(catalogue, m);
    }
    bool began = false;
    bool firstRowSeen = false;
    for (Medium m : Media) {
        if (!options.has(m) || observer.stopRequested())
            continue;
        OneListingOfSeveral one(observer, m, int(std::min<qint64>(maximum, INT_MAX)), firstRowSeen);
        began = listMedium(catalogue, m, rows, one) || began;
    }
    return began;
}

RowWriter::RowWriter(RowTarget &rows, const QString &name) : m_rows(rows), m_name(name)
{
    // A name that the stored row can hold as a field of its own goes into
    // the row with it; any other name is written into its cell afterwards.
    bool ok = false;
    m_nameBytes = cp1250::encode(name, &ok);
    m_nameAsBytes = ok && !m_nameBytes.contains('\t');
    // A row store holds the name once, as a cell its rows share.
    m_store = dynamic_cast<RowStore *>(&rows);
    if (m_store && m_nameAsBytes && !m_nameBytes.isEmpty())
        m_shared = m_store->sharedCell(m_nameBytes);
}

void RowWriter::add(QByteArrayView line)
{
    // The section's name goes into the last column.
    constexpr int NameColumn = ResultColumns - 1;
    if (!m_nameAsBytes) {
        m_rows.appendLine(line);
        m_rows.setText(m_rows.rows() - 1, NameColumn, m_name);
        return;
    }
    // The line's fields before the name's column, then the name.
    const qsizetype length = fields::lengthOf(line, NameColumn);
    const auto tabs = int(std::count(line.data(), line.data() + length, '\t'));
    if (m_nameBytes.isEmpty()) {
        m_rows.appendLine(line.first(length));
        return;
    }
    if (m_shared >= 0) {
        if (tabs + 1 == NameColumn) {
            m_store->appendLine(line.first(length), m_shared);
            return;
        }
        m_buffer.resize(0);
        m_buffer.append(line.data(), length);
        for (int k = tabs + 1; k < NameColumn; ++k)
            m_buffer.append('\t');
        m_store->appendLine(QByteArrayView(m_buffer), m_shared);
        return;
    }
    m_buffer.resize(0);
    m_buffer.append(line.data(), length);
    for (int k = tabs; k < NameColumn; ++k)
        m_buffer.append('\t');
    m_buffer.append(m_nameBytes);
    m_rows.appendLine(QByteArrayView(m_buffer));
}

} // namespace searchcore
