/*
 * Orders a table's data rows by one column without changing the store: each row gets a rank, and
 * the rows are then placed by rank. When the rows, taken in fill order, already come in this
 * column's order, one pass over neighbouring cells yields the ranks. Otherwise each distinct cell
 * is collected once through hash tables, classified, and ranked by one pass or by a sort of the
 * distinct cells. A counting pass by rank builds both result tables and keeps rows with equal
 * cells in fill order. Every long loop checks stop.
 */
#include "core/column_sort.h"

#include "catalogue/codepage.h"
#include "core/GridSortKey.h"
#include "core/RowStore.h"

#include <QHash>
#include <QString>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace columnsort {
namespace {

// The order of the enumerators is the order of the kinds in the sort, because Compare compares
// kinds by value before anything else.
enum class Kind : quint8 { Number, Issue, Text };

// One distinct cell of the column: its bytes (windows-1250, in the store)
// or, for a row kept as strings, its text.
struct Distinct
{
    QByteArrayView bytes;
    qsizetype wide = -1; // index into the wide texts, or -1
    Kind kind = Kind::Text;
    double value = 0; // a number's value, an issue's year * 100 + month
};

// Each loop looks at stop once per 65536 steps.
constexpr quint32 StopCheck = 1 << 16;

bool stopped(const std::atomic<bool> *stop)
{
    return stop && stop->load(std::memory_order_relaxed);
}

// operator() writes its member key buffers, so it is not const, and one Compare serves one thread.
class Compare
{
public:
    Compare(const std::vector<Distinct> &cells, const std::vector<QString> &wide)
        : m_cells(cells), m_wide(wide)
    {
    }

    // Below, at or above 0 as cell a comes before, with or after cell b.
    int operator()(quint32 a, quint32 b)
    {
        const Distinct &x = m_cells[a];
        const Distinct &y = m_cells[b];
        if (x.kind != y.kind)
            return x.kind < y.kind ? -1 : 1;
        if (x.kind != Kind::Text)
            return x.value < y.value ? -1 : x.value > y.value ? 1 : 0;
        // First-level keys decide most pairs, and only ties go further. When either text has an
        // expansion, the whole texts are compared through compareTexts instead of all-level keys.
        const QByteArrayView kx = key(x, gridsort::Levels::First, m_first[0]);
        const QByteArrayView ky = key(y, gridsort::Levels::First, m_first[1]);
        if (const int c = compareKeys(kx, ky))
            return c;
        if (expands(x) || expands(y))
            return gridsort::compareTexts(text(x), text(y));
        return compareKeys(key(x, gridsort::Levels::All, m_all[0]), key(y, gridsort::Levels::All, m_all[1]));
    }

private:
    QString text(const Distinct &d) const
    {
        return d.wide >= 0 ? m_wide[size_t(d.wide)] : cp1250::decode(d.bytes);
    }
    bool expands(const Distinct &d) const
    {
        return d.wide >= 0 ? gridsort::hasExpansion(QStringView(m_wide[size_t(d.wide)]))
                           : gridsort::hasExpansion(d.bytes);
    }
    // A string cell's key comes from sortKey. A byte cell's key is written into buffer, sized for
    // the worst case, and the view returned points into buffer, so it lasts only until that buffer
    // is used again; that is why each side has its own.
    QByteArrayView key(const Distinct &d, gridsort::Levels levels, QByteArray &buffer) const
    {
        if (d.wide >= 0) {
            buffer = gridsort::sortKey(m_wide[size_t(d.wide)], levels);
            return buffer;
        }
        buffer.resize(gridsort::maxKeySize(d.bytes.size()));
        const qsizetype n =
            gridsort::writeKey(d.bytes, reinterpret_cast<unsigned char *>(buffer.data()), levels);
        return QByteArrayView(buffer.constData(), n);
    }
    // Byte-wise comparison, where a key that is a prefix of another comes first.
    static int compareKeys(QByteArrayView a, QByteArrayView b)
    {
        const int c = std::memcmp(a.data(), b.data(), size_t(std::min(a.size(), b.size())));
        if (c)
            return c;
        return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
    }

    const std::vector<Distinct> &m_cells;
    const std::vector<QString> &m_wide;
    QByteArray m_first[2];
    QByteArray m_all[2];
};

// A string cell counts as an issue only when its text survives the Latin-1 round trip unchanged,
// so characters lost by toLatin1 cannot make one. "9/2002" gets value 2002 * 100 + 9 = 200209.
void classify(Distinct &d, const QString *wide)
{
    int year = 0;
    int month = 0;
    if (wide) {
        const QByteArray bytes = wide->toLatin1();
        if (gridsort::readsAsNumber(QStringView(*wide), &d.value))
            d.kind = Kind::Number;
        else if (readsAsIssue(bytes, &year, &month) && QString::fromLatin1(bytes) == *wide)
            d.kind = Kind::Issue, d.value = year * 100.0 + month;
        return;
    }
    if (gridsort::readsAsNumber(d.bytes, &d.value))
        d.kind = Kind::Number;
    else if (readsAsIssue(d.bytes, &year, &month))
        d.kind = Kind::Issue, d.value = year * 100.0 + month;
}

} // namespace

bool readsAsIssue(QByteArrayView cell, int *year, int *month)
{
    qsizetype i = 0;
    const qsizetype n = cell.size();
    const auto blank = [&](qsizetype k) { return cell[k] == ' '; };
    const auto digit = [&](qsizetype k) { return cell[k] >= '0' && cell[k] <= '9'; };
    while (i < n && blank(i))
        ++i;
    int m = 0;
    int monthDigits = 0;
    // Digit runs are read at most one digit past their allowed length, which is enough to reject
    // them and keeps m and y from overflowing. " 12/1999 " gives month 12 and year 1999.
    while (i < n && digit(i) && monthDigits < 3) {
        m = m * 10 + (cell[i] - '0');
        ++i;
        ++monthDigits;
    }
    if (monthDigits < 1 || monthDigits > 2 || i >= n || cell[i] != '/')
        return false;
    ++i;
    int y = 0;
    int yearDigits = 0;
    while (i < n && digit(i) && yearDigits < 5) {
        y = y * 10 + (cell[i] - '0');
        ++i;
        ++yearDigits;
    }
    if (yearDigits != 4)
        return false;
    while (i < n && blank(i))
        ++i;
    if (i != n)
        return false;
    if (year)
        *year = y;
    if (month)
        *month = m;
    return true;
}

Result sort(const RowStore &store, const std::vector<quint32> &fillOrder, int col, bool descending,
            const std::atomic<bool> *stop)
{
    // n counts data rows only, without header row 0.
    const qint64 n = store.rows() - 1;
    if (n < 2 || col < 0 || col >= store.cols() || (!fillOrder.empty() && qint64(fillOrder.size()) != n))
        return {};
    // filled(row) is the fill place of present data row row; with an empty fillOrder it is the row
    // itself.
    const auto filled = [&](quint32 row) { return fillOrder.empty() ? row : fillOrder[row]; };

    // The present row at each place of the filling.
    std::vector<quint32> byFill(static_cast<size_t>(n));
    // byFill inverts filled: fillOrder {2,0,1} gives byFill {1,2,0}.
    for (quint32 row = 0; row < quint32(n); ++row)
        byFill[filled(row)] = row;

    // Each present row's rank: equal cells share one. When the filling is
    // in this column's order already (the title column), one pass over the
    // rows in that order gives the ranks, with no table of distinct cells.
    std::vector<quint32> rowRank(static_cast<size_t>(n));
    quint32 r = 0;
    bool ranked = true;
    {
        // Only two cells live at once. The slots alternate with the parity of f, so the previous
        // cell stays readable while the next one is read into the other slot.
        std::vector<Distinct> pair(2);
        std::vector<QString> wide(2);
        Compare compare(pair, wide);
        const auto read = [&](quint32 f, int slot) {
            const int row = int(byFill[f]) + 1;
            Distinct &d = pair[size_t(slot)];
            d = Distinct();
            if (store.cellBytes(row, col, &d.bytes)) {
                classify(d, nullptr);
            } else {
                wide[size_t(slot)] = store.text(row, col);
                d.wide = slot;
                classify(d, &wide[size_t(slot)]);
            }
        };
        read(0, 0);
        rowRank[byFill[0]] = 0;
        for (quint32 f = 1; f < quint32(n); ++f) {
            if (f % StopCheck == 0 && stopped(stop))
                return {};
            const int slot = int(f % 2);
            read(f, slot);
            const Distinct &prev = pair[size_t(1 - slot)];
            const Distinct &cur = pair[size_t(slot)];
            // Equal bytes skip the key comparison; cells held as strings always go through
            // compare.
            const bool same = prev.wide < 0 && cur.wide < 0 && prev.bytes == cur.bytes;
            const int c = same ? 0 : compare(quint32(1 - slot), quint32(slot));
            // A cell that sorts before the one ahead of it means the fill order is not this
            // column's order, so the pass stops and the general path below recomputes every rank.
            if (c > 0) {
                ranked = false;
                break;
            }
            if (c < 0)
                ++r;
            rowRank[byFill[f]] = r;
        }
    }
    if (!ranked) {
        // Each row's distinct cell, numbered as they first come in the filling.
        std::vector<Distinct> cells;
        std::vector<QString> wide;
        std::vector<quint32> cellOf(static_cast<size_t>(n));
        // Views into the store serve as hash keys, so no cell bytes are copied.
        QHash<QByteArrayView, quint32> seen;
        QHash<QString, quint32> seenWide;
        seen.reserve(1024);
        for (quint32 f = 0; f < quint32(n); ++f) {
            if (f % StopCheck == 0 && stopped(stop))
                return {};
            const int row = int(byFill[f]) + 1;
            QByteArrayView bytes;
            quint32 id;
            if (store.cellBytes(row, col, &bytes)) {
                const auto it = seen.constFind(bytes);
                if (it != seen.constEnd()) {
                    id = *it;
                } else {
                    id = quint32(cells.size());
                    seen.insert(bytes, id);
                    Distinct d;
                    d.bytes = bytes;
                    classify(d, nullptr);
                    cells.push_back(d);
                }
            } else {
                const QString text = store.text(row, col);
                const auto it = seenWide.constFind(text);
                if (it != seenWide.constEnd()) {
                    id = *it;
                } else {
                    id = quint32(cells.size());
                    seenWide.insert(text, id);
                    wide.push_back(text);
                    Distinct d;
                    d.wide = qsizetype(wide.size() - 1);
                    classify(d, &wide.back());
                    cells.push_back(d);
                }
            }
            cellOf[byFill[f]] = id;
        }
        seen.clear();
        seenWide.clear();

        // The distinct cells' ranks, equal cells sharing one: one pass when
        // they come in order already, else a sort of them.
        Compare compare(cells, wide);
        const quint32 u = quint32(cells.size());
        std::vector<quint32> rank(u);
        bool inOrder = true;
        r = 0;
        // rank[0] is 0 from the vector's zero fill, and r ends as the highest rank.
        for (quint32 i = 1; i < u; ++i) {
            if (i % StopCheck == 0 && stopped(stop))
                return {};
            const int c = compare(i - 1, i);
            if (c > 0) {
                inOrder = false;
                break;
            }
            rank[i] = c < 0 ? ++r : r;
        }
        if (!inOrder) {
            std::vector<quint32> sorted(u);
            std::iota(sorted.begin(), sorted.end(), 0u);
            quint64 steps = 0;
            bool cancelled = false;
            // Once stop is seen, the comparator answers false to every pair, so std::sort finishes
            // quickly and its result is thrown away.
            std::sort(sorted.begin(), sorted.end(), [&](quint32 a, quint32 b) {
                if (++steps % StopCheck == 0 && stopped(stop))
                    cancelled = true;
                return !cancelled && compare(a, b) < 0;
            });
            if (cancelled)
                return {};
            r = 0;
            rank[sorted[0]] = 0;
            // Neighbours in sorted order that compare equal share a rank.
            for (quint32 i = 1; i < u; ++i)
                rank[sorted[i]] = compare(sorted[i - 1], sorted[i]) < 0 ? ++r : r;
        }
        for (quint32 row = 0; row < quint32(n); ++row)
            rowRank[row] = rank[cellOf[row]];
    }
    // Turning each rank k into r - k reverses the order but keeps equal cells together, and the
    // placing below still puts them in fill order. Ranks 0,1,1,2 become 2,1,1,0.
    if (descending) {
        for (quint32 &k : rowRank)
            k = r - k;
    }

    // The rows by rank, each rank's rows in the order of the filling.
    std::vector<quint32> start(size_t(r) + 2, 0);
    for (quint32 row = 0; row < quint32(n); ++row)
        ++start[rowRank[row] + 1];
    for (size_t k = 1; k < start.size(); ++k)
        start[k] += start[k - 1];
    Result result;
    result.order.resize(size_t(n));
    result.fillOrder.resize(size_t(n));
    // Walking the rows in fill order fills each rank's places in fill order, and that keeps rows
    // with equal cells in their filled order.
    for (quint32 f = 0; f < quint32(n); ++f) {
        if (f % StopCheck == 0 && stopped(stop))
            return {};
        const quint32 row = byFill[f];
        const quint32 place = start[rowRank[row]]++;
        result.order[place] = row;
        result.fillOrder[place] = f;
    }
    return result;
}

} // namespace columnsort
