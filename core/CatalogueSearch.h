#pragma once

// The catalogue search without a window: the magazine search, the disc
// search with its recovery through the special sections, and the full
// listing of a medium, as functions over the catalogue that add rows to a
// RowTarget and tell an observer what the window shows besides the rows,
// each on the catalogue it is handed.
// The window and the command-line search both run them. Into a row store,
// they read the section files on two threads (the machine's two cores) and
// add the rows in the sections' order, the same rows as one thread adds.

#include "catalogue/index.h"
#include "core/RowStore.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>

namespace searchcore {

// The passes of a search, each with its own column widths: a section of
// the medium's own, a special section of the CD or of the DVD searched in
// the disc recovery, and a section searched after the recovery.
enum class Pass { Normal, SpecialCD, SpecialDVD, Resumed };

// The results table's columns, one row each, in order: title, issue, page
// or version, section. A record line fills the columns before the last from
// its first fields; the last takes the section's name (RowWriter). Adding a
// column is a row here and, where it does not come from the record line,
// a change of RowWriter.
struct ResultColumn
{
    const char *searchHeader;  // UTF-8; null: the medium's column-2 header
    const char *listingHeader; // the same for a listing
    std::array<int, 4> widths; // twips, by Pass
    bool centred;              // its data cells centred (a search's only when it ended normally)
    bool boldInSearch;         // its header cell bold once a search found hits
};
inline constexpr ResultColumn ResultTable[] = {
    {"Název článku:", "Název:", {3250, 3500, 3000, 3000}, false, true},
    {"Číslo ZK:", "Číslo ZK:", {900, 1000, 1000, 1000}, true, true},
    {nullptr, nullptr, {680, 1000, 1000, 1000}, true, true},
    {"Sekce:", "Sekce:", {2150, 1500, 2000, 2000}, false, false},
};
constexpr int ResultColumns = int(std::size(ResultTable));

// Column widths of the results table in twips, column by column.
using ColumnWidths = std::array<int, ResultColumns>;
constexpr ColumnWidths widthsOf(Pass pass)
{
    ColumnWidths widths{};
    for (int col = 0; col < ResultColumns; ++col)
        widths[size_t(col)] = ResultTable[col].widths[size_t(pass)];
    return widths;
}
constexpr ColumnWidths NormalWidths = widthsOf(Pass::Normal);

// The header of column col of the results table after a search (listing
// false) or a listing of medium.
QString resultHeader(int col, Medium medium, bool listing);

// How the search text is compared with the record lines: byte for byte,
// or loose, letter case and diacritics ignored (both folded through
// cp1250::foldTable()).
enum class Match { Exact, Loose };

// What a search asks for besides its text, as one value that the search
// box, the command line and the needle take: exact or loose, and the media
// searched (one, or several together into one table).
struct SearchOptions
{
    Match match = Match::Exact;
    std::array<bool, Media.size()> media{};

    static SearchOptions of(Medium medium, Match match = Match::Exact)
    {
        SearchOptions options;
        options.match = match;
        options.media[size_t(medium)] = true;
        return options;
    }
    static SearchOptions allMedia(Match match = Match::Exact)
    {
        SearchOptions options;
        options.match = match;
        options.media.fill(true);
        return options;
    }
    bool has(Medium medium) const { return media[size_t(medium)]; }
    int mediaCount() const { return int(std::count(media.begin(), media.end(), true)); }
    // Several media go into one table whose section cell names the medium.
    bool several() const { return mediaCount() > 1; }
    bool operator==(const SearchOptions &) const = default;
};

// The search text as the record files hold it, folded for a loose search.
// A text with a character that windows-1250 cannot hold (in a loose
// search: not even without its marks), a tab or a line end can occur in no
// cell.
struct Needle
{
    explicit Needle(const QString &text, Match match = Match::Exact);
    Needle(const QString &text, const SearchOptions &options) : Needle(text, options.match) {}
    QByteArray bytes;
    bool matchable = false;
    Match match = Match::Exact;
};

// The header of the results table's column 2 for a medium: "Strana:" for
// the magazine, "Verze:" for the discs.
QString column2Header(Medium medium);

// Hears what a search finds besides the rows.
class SearchObserver
{
public:
    virtual ~SearchObserver() = default;
    // After the rows of a section with hits were added: their number, and
    // the widths and column-2 header of the pass that found them.
    virtual void sectionHits(qint64 hits, const ColumnWidths &widths, const QString &column2Header);
    // The disc search is about to search section n of the disc's own
    // sections: where its recovery would resume.
    virtual void resumePoint(qint64 n);
    // A block of a record file has been searched.
    virtual void blockRead();
    // The record file of section n of profileSection (at path, as this
    // system opens it; empty where the index names none or one outside the
    // catalogue) could not be opened or not read to its end, for the reason
    // why. Not for a read that a stop request ended.
    virtual void unreadable(const QString &profileSection, qint64 n, const QString &path, const QString &why);
    // Asked at each block and between sections: true ends the search soon,
    // with the rows found so far. The section files may be read on two
    // threads: this is then also asked on the other one (the other calls
    // all come on the calling thread, in the sections' order).
    virtual bool stopRequested() const;
    // What a row's section cell says for a section of this name: the name
    // itself, or with its medium before it when several media are searched.
    virtual QString sectionCell(const QString &name) const;
};

// How a search ended: every section searched in order, or through the disc
// recovery.
enum class Ending { Normal, Recovery };

// Searches every section of "Casopis" in order. A section whose record
// file cannot be opened or read (the " speciál" entry names none) is
// passed over.
Ending searchMagazine(const Catalogue &catalogue, const Needle &needle, RowTarget &rows,
                      SearchObserver &observer);

// The disc search of the CD or the DVD. The first of the disc's own
// sections whose record file cannot be opened or read (its " speciál" entry
// names no file) is searched in the form of the special sections, and the
// search then goes on with the sections after it, with other widths; a
// file that fails then is passed over.
Ending searchDisc(const Catalogue &catalogue, Medium disc, const Needle &needle, RowTarget &rows,
                  SearchObserver &observer);

// Hears the full listing.
class ListingObserver
{
public:
    virtual ~ListingObserver() = default;
    // A section is begun: the bar's maximum, the sum of the medium's cached
    // record counts.
    virtual void sectionBegun(int barMaximum);
    // The first row is about to be added: the table gets its headers.
    virtual void firstRow();
    // A record was added.
    virtual void recordListed();
    // A section that added rows has ended.
    virtual void sectionListed();
    // A block of a record file has been read.
    virtual void blockRead();
    // A record file could not be opened or not read to its end, as
    // SearchObserver::unreadable() says.
    virtual void unreadable(const QString &profileSection, qint64 n, const QString &path, const QString &why);
    // Asked at each block, every few records and between sections: true
    // ends the listing soon, with the rows listed so far. As for the
    // search, it may also be asked on a second thread that reads files.
    virtual bool stopRequested() const;
    // What a row's section cell says, as SearchObserver::sectionCell() says.
    virtual QString sectionCell(const QString &name) const;
};

// Lists every record of a medium's own sections; true when it began at
// least one section. A missing "Pocet sekci" lists one section; a value
// that is no whole number lists none. A file that cannot be opened is
// passed over.
bool listMedium(const Catalogue &catalogue, Medium medium, RowTarget &rows, ListingObserver &observer);

// --- several media into one table ----------------------------------------

// The medium as its tab names it, before a section in the section cell of
// a search of several media: "časopis", "cd", "dvd".
QString mediumCell(Medium medium);
// "cd > Dema"
QString sectionCellOf(Medium medium, const QString &name);

// The results table's headers when several media are searched or listed
// together, and its widths in twips.
QString severalMediaHeader(int col);
inline constexpr ColumnWidths SeveralMediaWidths = {2350, 900, 1350, 2400};

// Searches each medium of options, in the tabs' order, each by its own rules
// (the magazine search, the disc search with its recovery), into one table.
// With several media each row's section cell names its medium first; with
// one it is searchMagazine() or searchDisc(). Ends in Recovery when a disc
// search did.
Ending searchMedia(const Catalogue &catalogue, const SearchOptions &options, const Needle &needle,
                   RowTarget &rows, SearchObserver &observer);

// Lists every medium of options, in the tabs' order, into one table, named
// as searchMedia() names them; true when a section of one of them began.
// The bar's maximum told is the sum of the media's.
bool listMedia(const Catalogue &catalogue, const SearchOptions &options, RowTarget &rows,
               ListingObserver &observer);

// The bar's maximum of a listing of medium: the sum of its cached counts.
int listingMaximum(const Catalogue &catalogue, Medium medium);

// Adds record lines to a table with the section's name in column 3 in
// place of whatever the line holds there, as adding the line and then
// writing the name into its cell would leave it.
class RowWriter
{
public:
    RowWriter(RowTarget &rows, const QString &name);
    void add(QByteArrayView line);

private:
    RowTarget &m_rows;
    RowStore *m_store = nullptr;
    int m_shared = -1;
    QString m_name;
    QByteArray m_nameBytes;
    bool m_nameAsBytes = false;
    QByteArray m_buffer;
};

} // namespace searchcore
