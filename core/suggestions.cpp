/*
 * Works out what would find something after an empty search. wayForward counts the rows of a loose
 * search and of the unsearched media through rowsFound, which runs searchMedia into a target that
 * only counts. When all of these are zero, it calls closestTitles. closestTitles folds the text
 * into one ApproximateMatch, scans the title field of every file titleFiles lists, and keeps the
 * nearest in a Nearest. The stop function reaches every stage.
 */
#include "core/suggestions.h"

#include "catalogue/codepage.h"
#include "catalogue/paths.h"
#include "catalogue/records.h"
#include "core/GridSortKey.h"

#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cstring>
#include <tuple>
#include <vector>

namespace searchcore {
namespace {

// Counts the rows a search would add, keeping none of them.
class RowCount : public RowTarget
{
public:
    // One above the lines seen, capped at INT_MAX so the qint64 count fits an int.
    int rows() const override { return int(std::min<qint64>(m_count + 1, INT_MAX)); }
    void appendLine(QByteArrayView) override { ++m_count; }
    void appendLine(const QString &) override { ++m_count; }
    void setText(int, int, const QString &) override {}
    qint64 count() const { return m_count; }

private:
    qint64 m_count = 0;
};

class StopOnly : public SearchObserver
{
public:
    explicit StopOnly(const std::function<bool()> &stopped) : m_stopped(stopped) {}
    bool stopRequested() const override { return m_stopped(); }

private:
    // A reference: the function passed in must outlive this observer, as it does within rowsFound.
    const std::function<bool()> &m_stopped;
};

// The rows the search of text with options finds.
qint64 rowsFound(const Catalogue &catalogue, const QString &text, const SearchOptions &options,
                 const std::function<bool()> &stopped)
{
    const Needle needle(text, options);
    if (!needle.matchable)
        return 0;
    RowCount rows;
    StopOnly observer(stopped);
    searchMedia(catalogue, options, needle, rows, observer);
    return rows.count();
}

// The record files whose titles are offered: each medium's own sections,
// and a disc's special sections where one of its own has no file (as its
// search reads them in that section's place).
std::vector<QString> titleFiles(const Catalogue &catalogue, const SearchOptions &options)
{
    std::vector<QString> files;
    const auto add = [&files, &catalogue](const QString &section, qint64 n) {
        const QString path = Index::recordPath(catalogue, section, n);
        if (path.isEmpty() || !QFileInfo(path).isFile())
            return false;
        files.push_back(path);
        return true;
    };
    for (Medium m : Media) {
        if (!options.has(m))
            continue;
        const QString section = Index::mediumSection(m);
        const qint64 count = Index::sectionCount(catalogue, section);
        // A magazine never reads special sections. For other media, the first numbered file that
        // is missing adds every file of the special section, once. Example: a count of 3 with file
        // 2 missing gives file 1, then the specials, then file 3.
        bool specials = m == Medium::Casopis;
        for (qint64 n = 1; n <= count; ++n) {
            if (add(section, n) || specials)
                continue;
            specials = true;
            const QString special = Index::specialSection(section);
            const qint64 specialCount = Index::sectionCount(catalogue, special);
            for (qint64 s = 1; s <= specialCount; ++s)
                add(special, s);
        }
    }
    return files;
}

// The nearest titles so far, nearest first, each once.
class Nearest
{
public:
    // A negative max becomes 0, and then offer keeps nothing.
    explicit Nearest(int max) : m_max(size_t(std::max(max, 0))) {}

    void offer(int edits, QByteArrayView title)
    {
        if (m_max == 0)
            return;
        // A full list rejects a title that is farther than its last entry by edits, then by
        // length. An equal pair goes on to the full order below.
        if (m_best.size() == m_max &&
            std::pair(edits, title.size()) > std::pair(m_best.back().edits, m_best.back().bytes.size()))
            return;
        for (const Candidate &c : m_best) {
            if (QByteArrayView(c.bytes) == title)
                return;
        }
        Candidate candidate{edits, title.toByteArray(), cp1250::decode(title)};
        const auto place = std::upper_bound(m_best.begin(), m_best.end(), candidate, before);
        if (place == m_best.end() && m_best.size() == m_max)
            return;
        m_best.insert(place, std::move(candidate));
        if (m_best.size() > m_max)
            m_best.pop_back();
    }

    QStringList titles() const
    {
        QStringList list;
        for (const Candidate &c : m_best)
            list << c.text;
        return list;
    }

private:
    struct Candidate
    {
        int edits;
        QByteArray bytes;
        QString text;
    };
    static bool before(const Candidate &a, const Candidate &b)
    {
        // Nearer by edits first, then shorter. Czech order of the decoded text comes next, and raw
        // bytes last, so two different titles never tie.
        if (std::pair(a.edits, a.bytes.size()) != std::pair(b.edits, b.bytes.size()))
            return std::pair(a.edits, a.bytes.size()) < std::pair(b.edits, b.bytes.size());
        if (const int order = gridsort::compareTexts(a.text, b.text))
            return order < 0;
        return a.bytes < b.bytes;
    }

    const size_t m_max;
    std::vector<Candidate> m_best;
};

} // namespace

ApproximateMatch::ApproximateMatch(QByteArrayView folded) : m_length(std::min(folded.size(), MaxLength))
{
    // Each raw byte gets a mask of the places where its fold equals the text's byte. Example: for
    // the text "ab", every byte folding to 'a' gets bit 0 and every byte folding to 'b' gets bit
    // 1. Capping at MaxLength keeps each shift below 64.
    const std::array<unsigned char, 256> &fold = cp1250::foldTable();
    for (int b = 0; b < 256; ++b) {
        quint64 places = 0;
        for (qsizetype i = 0; i < m_length; ++i) {
            if (fold[size_t(b)] == static_cast<unsigned char>(folded[i]))
                places |= quint64(1) << i;
        }
        m_positions[size_t(b)] = places;
    }
    m_last = m_length > 0 ? quint64(1) << (m_length - 1) : 0;
}

int ApproximateMatch::editsWithin(QByteArrayView haystack, int limit) const
{
    // Column by column of the edit table of the text against the haystack,
    // whose first row is 0 everywhere (a match may start anywhere): the
    // vertical steps of a column (+1 in up, -1 in down), the score of its
    // last row, and its places where the diagonal does not grow (zero).
    if (m_length == 0)
        return 0;
    // Column 0 climbs by one each row, the cost of dropping that many letters of the text, so its
    // last row starts at m_length.
    quint64 up = ~quint64(0);
    quint64 down = 0;
    quint64 zeroBefore = 0;
    quint64 matchBefore = 0;
    int score = int(m_length);
    int best = score;
    const auto *bytes = reinterpret_cast<const unsigned char *>(haystack.data());
    for (qsizetype j = 0; j < haystack.size(); ++j) {
        const quint64 match = m_positions[bytes[j]];
        // Two neighbours swapped: the diagonal two back, where this byte
        // matches the text's letter before and the byte before matches this one.
        const quint64 swapped = ((~zeroBefore & match) << 1) & matchBefore;
        const quint64 zero = (((match & up) + up) ^ up) | match | down | swapped;
        quint64 horizontalUp = down | ~(zero | up);
        const quint64 horizontalDown = up & zero;
        // Only the last row's horizontal step moves the score: the edits needed to match the whole
        // text ending at byte j.
        if (horizontalUp & m_last)
            ++score;
        else if (horizontalDown & m_last)
            --score;
        // Shifting brings each step to the row below. The 0 shifted into row 0 keeps the first row
        // at 0, so a match may start at any byte.
        horizontalUp <<= 1;
        up = (horizontalDown << 1) | ~(zero | horizontalUp);
        down = horizontalUp & zero;
        zeroBefore = zero;
        matchBefore = match;
        if (score < best) {
            best = score;
            if (best == 0)
                break;
        }
    }
    return best <= limit ? best : std::max(best, limit + 1);
}

int allowedEdits(qsizetype letters)
{
    // Example: 5 folded bytes allow 1 edit, 9 allow 2, and 3 allow none.
    return letters < 4 ? -1 : letters < 8 ? 1 : 2;
}

bool WayForward::anyElsewhere() const
{
    return std::any_of(elsewhere.begin(), elsewhere.end(), [](qint64 n) { return n > 0; });
}

QStringList closestTitles(const Catalogue &catalogue, const QString &text, const SearchOptions &options,
                          const std::function<bool()> &stopped, int max)
{
    bool ok = false;
    const QByteArray folded = cp1250::encodeFolded(text, &ok);
    const int limit = allowedEdits(folded.size());
    if (!ok || limit < 0 || folded.size() > ApproximateMatch::MaxLength)
        return {};
    const ApproximateMatch match(folded);
    // A title shorter than this holds no part within the limit.
    const qsizetype shortest = folded.size() - limit;
    Nearest nearest(max);
    // One listing per folder for the look-ups of this scan.
    const Catalogue withLookups = catalogue.withLookups();
    for (const QString &path : titleFiles(withLookups, options)) {
        if (stopped())
            return {};
        RecordFile file;
        if (!file.open(path))
            continue;
        file.setBlockHook([&stopped] { return !stopped(); });
        qint64 sinceAsked = 0;
        const bool read = file.forEachLine([&](QByteArrayView line) {
            // Counts each line with its newline, so stopped is asked about once every 64 KiB of
            // bytes read rather than on every line.
            sinceAsked += line.size() + 1;
            if (sinceAsked >= (qint64(64) << 10)) {
                sinceAsked = 0;
                if (stopped())
                    return false;
            }
            const void *tab = std::memchr(line.data(), '\t', size_t(line.size()));
            // The title is what comes before the first tab, or the whole line when there is none.
            qsizetype length = tab ? static_cast<const char *>(tab) - line.data() : line.size();
            // As much of the title as a cell shows.
            length = std::min(length, RowStore::MaxCellLength);
            if (length < shortest)
                return true;
            const QByteArrayView title = line.first(length);
            const int edits = match.editsWithin(title, limit);
            if (edits <= limit)
                nearest.offer(edits, title);
            return true;
        });
        // A read cut short by a stop drops every title found; a read that failed otherwise only
        // skips this file.
        if (!read && stopped())
            return {};
    }
    return nearest.titles();
}

WayForward wayForward(const Catalogue &catalogue, const QString &text, const SearchOptions &options,
                      const std::function<bool()> &stopped)
{
    WayForward way;
    // The text's length is counted in characters here, but its letters for allowedEdits are
    // counted in folded bytes.
    if (text.size() > MaxSuggestedTextLength || allowedEdits(cp1250::encodeFolded(text).size()) < 0)
        return way;
    if (options.match == Match::Exact) {
        SearchOptions loose = options;
        loose.match = Match::Loose;
        way.loose = rowsFound(catalogue, text, loose, stopped);
    }
    // Only a search of one medium is offered the other media, each searched alone with the same
    // match; a stop skips the ones left.
    if (!options.several()) {
        for (Medium m : Media) {
            if (!options.has(m) && !stopped())
                way.elsewhere[size_t(m)] =
                    rowsFound(catalogue, text, SearchOptions::of(m, options.match), stopped);
        }
    }
    // Titles are looked for only when no count found a row.
    if (way.loose == 0 && !way.anyElsewhere() && !stopped())
        way.titles = closestTitles(catalogue, text, options, stopped);
    // A stop at any point returns an empty way, whatever was counted.
    if (stopped())
        return {};
    return way;
}

} // namespace searchcore
