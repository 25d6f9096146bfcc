// The search of a medium: the search core fills a fresh row store on the
// window's worker; what it found makes the state and the table's layout.

#include "search/search.h"

#include "core/RowSort.h"
#include "state/media.h"

namespace search {
namespace {

// Hears on the worker what the search finds besides its rows.
struct Observer : public searchcore::SearchObserver
{
    // Holds references only: stop and found must outlive the search that reports to it.
    Observer(const std::atomic<bool> &stop, Found &found) : stop(stop), found(found) {}

    // Hits add up over every call, while the widths are replaced each time, so the last call's
    // widths are the ones the table gets.
    void sectionHits(qint64 n, const searchcore::ColumnWidths &w, const QString &) override
    {
        found.hits += n;
        found.widths = w;
    }
    // Only the last resume point reported is kept; searchedTable writes it into the table's Tag.
    void resumePoint(qint64 n) override { found.resume = n; }
    bool stopRequested() const override { return stop.load(std::memory_order_relaxed); }

    const std::atomic<bool> &stop;
    Found &found;
};

} // namespace

// The row store gets its column count before the search fills it; the ending returned later
// chooses the data cells' alignment.
void Hledati(const Catalogue &catalogue, const Entry &entry, Found &found, const std::atomic<bool> &stop)
{
    const searchcore::SearchOptions options = entry.options();
    const searchcore::Needle needle(entry.text, options);
    found.rows.setCols(searchcore::ResultColumns);
    found.severalMedia = options.several();
    Observer observer(stop, found);
    found.ending = searchcore::searchMedia(catalogue, options, needle, found.rows, observer);
    // A stopped search is not sorted, and the sort gets the same flag, so a stop during the sort
    // breaks it off too.
    if (!stop)
        rowsort::sortRows(found.rows, 0, &stop);
}

searchcore::WayForward wayForward(const Catalogue &catalogue, const Entry &entry,
                                  const std::atomic<bool> &stop)
{
    // The lambda reads the worker's flag by reference on each call, so a stop reaches the work
    // while it runs.
    return searchcore::wayForward(catalogue, entry.text, entry.options(),
                                  [&stop] { return stop.load(std::memory_order_relaxed); });
}

namespace {

// "1 položka", "3 položky", "24 položek"
QString items(qint64 n)
{
    // One takes "položka", 2 to 4 take "položky", and anything else, 0 included, takes "položek":
    // 24 gives "24 položek".
    const char *word = n == 1 ? "položka" : n >= 2 && n <= 4 ? "položky" : "položek";
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(word));
}

QString capitalized(QString text)
{
    // Only the first character is upper-cased; an empty text comes back as it is.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace

std::vector<OfferPiece> offerOf(const searchcore::WayForward &way)
{
    using Action = OfferPiece::Action;
    std::vector<OfferPiece> pieces;
    int line = 0;
    if (way.loose > 0) {
        const QString text = QStringLiteral("Přibližně: %1").arg(items(way.loose));
        pieces.push_back({text, line, Action::Loose, Medium::Casopis, QString(), text});
        ++line;
    }
    bool first = true;
    // Media with no hits are skipped, and the plain comma pieces go only between media that have
    // hits.
    for (Medium m : Media) {
        const qint64 n = way.elsewhere[size_t(m)];
        if (n <= 0)
            continue;
        if (!first)
            pieces.push_back({QStringLiteral(","), line, Action::None, m, QString(), QString()});
        // "na cd: 3", "v časopise: 5", the first of the line with a capital.
        QString where = QString::fromUtf8(view(m).searchedIn);
        // Only the line's first medium is capitalized on screen, while the spoken name always is.
        const QString text = (first ? capitalized(where) : where) + QStringLiteral(": ") + QString::number(n);
        pieces.push_back(
            {text, line, Action::Medium, m, QString(), capitalized(where) + QLatin1Char(' ') + items(n)});
        first = false;
    }
    if (!first)
        ++line;
    if (!way.titles.isEmpty()) {
        pieces.push_back({QStringLiteral("Možná jste hledali:"), line, Action::None, Medium::Casopis,
                          QString(), QString()});
        for (qsizetype i = 0; i < way.titles.size(); ++i) {
            if (i > 0)
                pieces.push_back(
                    {QStringLiteral(","), line, Action::None, Medium::Casopis, QString(), QString()});
            const QString &title = way.titles[i];
            pieces.push_back({title, line, Action::Title, Medium::Casopis, title,
                              QStringLiteral("Možná jste hledali ") + title});
        }
    }
    return pieces;
}

Entry followed(Entry entry, const OfferPiece &piece)
{
    // Loose keeps the medium and the text; Medium picks one medium and clears every-medium, so
    // options() names just that one; Title swaps only the text.
    switch (piece.action) {
    case OfferPiece::Action::Loose:
        entry.loose = true;
        break;
    case OfferPiece::Action::Medium:
        entry.medium = piece.medium;
        entry.allMedia = false;
        break;
    case OfferPiece::Action::Title:
        entry.text = piece.title;
        break;
    case OfferPiece::Action::None:
        break;
    }
    return entry;
}

WindowState searched(WindowState s, const Found &found)
{
    // The hits are added to the count that enter() zeroed; with no hits, the count's caption and
    // its visibility stay as they were.
    if (found.hits > 0) {
        s.count += found.hits;
        s.countShown = true;
        s.countCaption = QStringLiteral("Nalezeno položek:");
    }
    // One row counts as no result: a data row needs a row before it.
    const bool any = found.rows.rows() > 1;
    s.resultsTable = any;
    s.notFound = !any;
    // A search's own way forward comes once it is worked out.
    s.offer.clear();
    return s;
}

TableSpec searchedTable(const Found &found, Medium medium, qint64 count)
{
    TableSpec table;
    if (found.resume)
        table.tag = QString::number(*found.resume);
    // With no hits the columns, widths and headers are left out, so TableLayout::apply keeps the
    // earlier ones.
    if (found.hits > 0) {
        table.cols = searchcore::ResultColumns;
        // Every medium at once: one header for the page and the version, and
        // widths of its own, whichever medium's pass found the last hit.
        for (int col = 0; col < searchcore::ResultColumns; ++col) {
            table.widths.push_back(found.severalMedia ? searchcore::SeveralMediaWidths[size_t(col)]
                                                      : found.widths[size_t(col)]);
            table.headers.push_back(found.severalMedia ? searchcore::severalMediaHeader(col)
                                                       : searchcore::resultHeader(col, medium, false));
            if (searchcore::ResultTable[col].boldInSearch)
                table.boldHeaders.push_back(col);
        }
    }
    std::vector<int> alignment;
    for (const searchcore::ResultColumn &column : searchcore::ResultTable)
        alignment.push_back(column.centred && found.ending == searchcore::Ending::Normal ? 4 : 1);
    table.columnAlignment = alignment;
    table.sizedFor = count;
    return table;
}

} // namespace search
