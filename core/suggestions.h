#pragma once

// A way forward after a search that found nothing: what would find
// something. Worked out on the worker once the search is over, with the
// search's stop flag: the loose search's count after an exact search, the
// counts of the media not searched, and, where both find nothing, the
// titles closest to the text as a reader misspells it.

#include "core/CatalogueSearch.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace searchcore {

// Matches a folded text inside other texts with a few edits: an edit is a
// letter added, dropped or changed, or two neighbouring letters swapped.
// The bit-parallel algorithm of Myers, with Hyyrö's step for the swaps: a
// few machine operations a byte of the text searched, whatever the edits.
class ApproximateMatch
{
public:
    // The longest text it matches, in bytes.
    static constexpr qsizetype MaxLength = 64;
    // folded: the text, folded (cp1250::encodeFolded); at most MaxLength
    // bytes, and at least one.
    explicit ApproximateMatch(QByteArrayView folded);
    // The fewest edits that turn the text into some part of haystack, read
    // through the fold table (raw windows-1250 bytes); more than limit when
    // no part is within limit edits (then any value above it).
    int editsWithin(QByteArrayView haystack, int limit) const;
    qsizetype length() const { return m_length; }

private:
    std::array<quint64, 256> m_positions{}; // for each raw byte, the text's places its fold stands at
    quint64 m_last = 0;                     // the bit of the text's last place
    qsizetype m_length = 0;
};

// The fewest edits a text of the given number of letters may be away from
// a title: none offered (-1) under 4 letters, 1 up to 7, 2 from 8 on.
int allowedEdits(qsizetype letters);

// The most titles offered.
constexpr int MaxClosestTitles = 5;

// Texts longer than this are nobody's misspelling (a paste gone wrong): no
// way forward is looked for, so that the work after a miss stays small.
constexpr qsizetype MaxSuggestedTextLength = 256;

// What would find something after a search with options found nothing.
struct WayForward
{
    // The loose search's rows, after an exact search; 0 otherwise.
    qint64 loose = 0;
    // The rows of the same search in each medium that was not searched.
    std::array<qint64, Media.size()> elsewhere{};
    // When neither finds anything: the titles nearest the text, nearest
    // first.
    QStringList titles;

    bool anyElsewhere() const;
    bool any() const { return loose > 0 || anyElsewhere() || !titles.isEmpty(); }
};

// The titles (a record line's first field) of options' media within
// allowedEdits() of the text, nearest first: the fewest edits, then the
// shortest title, then in Czech order; each title once, at most max.
// stopped is asked at least every 64 KiB of lines read.
QStringList closestTitles(const Catalogue &catalogue, const QString &text, const SearchOptions &options,
                          const std::function<bool()> &stopped, int max = MaxClosestTitles);

// The way forward after a search of text with options found nothing.
// Nothing for a text under 4 letters (folded) or longer than
// MaxSuggestedTextLength. stopped ends it soon, with what it has.
WayForward wayForward(const Catalogue &catalogue, const QString &text, const SearchOptions &options,
                      const std::function<bool()> &stopped);

} // namespace searchcore
