#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

// Sort keys for the grid's generic sort. A key is a byte string; comparing
// two keys with memcmp (a shorter key that is a prefix of a longer one comes
// first) gives the order of their cells:
//
// - a cell that reads as a number (blanks around it allowed, an optional
//   sign, digits with an optional decimal point or comma) comes before every
//   text, and numbers compare by value, so "2" < "10";
// - texts compare in Czech order, as QCollator with the Czech locale orders
//   them: "ch" after "h", "č" after "c", accents and then letter case
//   deciding only between texts that are otherwise equal.
//
// Comparing a million cells through QCollator, or through its sort keys, takes
// seconds; these keys are built from per-character weights that are read
// from QCollator once (three levels: letter, accent, case; the contraction
// "ch"), so that a key costs a table look-up per byte. Characters that
// windows-1250 cannot hold sort after all others, by code point. The few
// characters that expand to several (see hasExpansion) take a slower path.
namespace gridsort {

// A full key orders cells completely. A first-level key holds only what
// tells letters apart (no accents, no case): shorter and quicker to make,
// and where two first-level keys are equal, the full keys decide. Equal
// first-level keys are rare, so a sort keeps only those.
enum class Levels { First, All };

// Upper bound on the length of the key of a windows-1250 cell of n bytes.
constexpr qsizetype maxKeySize(qsizetype n)
{
    return 3 * n + 16;
}

// Writes the key of a windows-1250 cell to out, which must hold
// maxKeySize(cell.size()) bytes, and returns the key's length.
qsizetype writeKey(QByteArrayView cell, unsigned char *out, Levels levels = Levels::All);

// The key of any text.
QByteArray sortKey(QStringView cell, Levels levels = Levels::All);

// True when the cell holds a character that the collator weighs as several
// ("ß" as "ss", "™" as "TM", "…" as "...") or the pair "l·" (or "L·"),
// which it weighs as one letter. The first-level key of such a cell is
// exact; its full key is not: where the first-level keys of two
// cells are equal and one of them has an expansion, compareTexts decides.
bool hasExpansion(QByteArrayView cell);
bool hasExpansion(QStringView cell);

// The Czech collator's order of two texts: below, at or above 0.
int compareTexts(QStringView a, QStringView b);

// True when the cell reads as a number; its value goes to *value.
bool readsAsNumber(QByteArrayView cell, double *value = nullptr);
bool readsAsNumber(QStringView cell, double *value = nullptr);

} // namespace gridsort
