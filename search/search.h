#pragma once

// The catalogue search in the window, entered by Enter in the search box:
// the prompt for an empty text, the full listing for a lone "*", and
// otherwise the search of the selected medium. Each step makes the
// window's next state from the last; the search core's work runs on the
// window's worker, and what it found makes the state and the results
// table's layout once it is done.

#include "catalogue/index.h"
#include "state/WindowState.h"
#include "core/CatalogueSearch.h"
#include "core/RowStore.h"
#include "core/suggestions.h"

#include <QString>

#include <atomic>
#include <functional>
#include <optional>

namespace search {

// One Enter in the search box: the text, the medium of the checked
// option button, whether the loose search's check box is checked and
// whether the one of every medium is.
struct Entry
{
    QString text;
    std::optional<Medium> medium;
    bool loose = false;    // letter case and diacritics ignored
    bool allMedia = false; // "všechna média": every medium into one table

    // What the search asks for: the medium of the option button, or every
    // medium, exact or loose. No medium while no button is checked and the
    // box of every medium is not.
    searchcore::SearchOptions options() const;
};

// What Enter starts besides the state it shows at once.
enum class Work {
    None,    // the prompt for a text
    Search,  // Hledati: both tables emptied, then the search of the medium, if any
    Listing, // Vypis: the results table emptied, then the listing of the medium
};

struct Start
{
    WindowState state;
    Work work = Work::None;
};
Start enter(WindowState state, const Entry &entry);

// A search's rows and what it found besides them.
struct Found
{
    RowStore rows;
    bool severalMedia = false; // the table of every medium at once
    searchcore::Ending ending = searchcore::Ending::Normal;
    qint64 hits = 0;
    searchcore::ColumnWidths widths{};
    std::optional<qint64> resume;
};

// On the worker: the search of entry's medium in catalogue into found, its
// rows sorted.
void Hledati(const Catalogue &catalogue, const Entry &entry, Found &found, const std::atomic<bool> &stop);

// Once the search is done: the count and which of the table or
// "Nenalezeno!" shows, and the results table's layout: the headers, widths
// and bold header cells of the last section with hits, the data cells'
// alignment (columns 1 and 2 centred, or every cell left after a
// recovery), the resume point in the table's Tag, and the height.
WindowState searched(WindowState state, const Found &found);
TableSpec searchedTable(const Found &found, Medium medium, qint64 count);

// On the worker, after entry's search found nothing: what would find
// something (searchcore::wayForward), worked out as a work of its own once
// "Nenalezeno!" shows.
searchcore::WayForward wayForward(const Catalogue &catalogue, const Entry &entry,
                                  const std::atomic<bool> &stop);

// The way forward as the pieces of text below "Nenalezeno!":
// "Přibližně: 4 položky"; "Na cd: 3, na dvd: 2"; "Možná jste hledali:
// Mafia, Mafia II", every count and title a link.
std::vector<OfferPiece> offerOf(const searchcore::WayForward &way);

// The entry that following a link of the way forward makes of the last one.
Entry followed(Entry entry, const OfferPiece &piece);

// A listing's rows and what it did besides: the bar's maximum once a
// section began (read by the window's thread as the work goes), the records
// listed, whether a section began and whether a row was listed.
struct Listing
{
    RowStore rows;
    bool severalMedia = false;
    std::atomic<int> maximum{-1};
    qint64 records = 0;
    bool began = false;
    bool anyRow = false;
};

// On the worker: every record of medium's own sections in catalogue into
// listing, its
// rows sorted; progress counts the records listed. readingDone is called
// once every record is listed, before the sort; sorted, when given, tells
// how far the sort got (see rowsort::sortRows).
void Vypis(const Catalogue &catalogue, Medium medium, Listing &listing, std::atomic<qint64> &progress,
           const std::atomic<bool> &stop, const std::function<void()> &readingDone = {},
           std::atomic<int> *sorted = nullptr);
// The same for every medium of entry's options, into one table.
void Vypis(const Catalogue &catalogue, const Entry &entry, Listing &listing, std::atomic<qint64> &progress,
           const std::atomic<bool> &stop, const std::function<void()> &readingDone = {},
           std::atomic<int> *sorted = nullptr);

// Once the listing is done, count rows listed: the table with its count,
// and its layout. When it began no section, the text is then searched for
// like any other.
WindowState listed(WindowState state, qint64 count);
TableSpec listedTable(const Listing &listing, Medium medium, qint64 count);

} // namespace search
