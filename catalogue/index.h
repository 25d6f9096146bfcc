#pragma once

#include <QString>

#include <array>
#include <atomic>
#include <iterator>

// The vocabulary of the section index (Sekce.ini): the media and their
// profile sections, the keys that describe a section, and typed readers of
// them. Every reader looks the value up afresh in the index.
enum class Medium { Casopis, CD, DVD };

namespace Index {

// What the catalogue stores of a medium. Its tab's controls are the lines
// of controls/window_controls.h named after its section (lblCD, imgCD1,
// imgCD2, optCD); its key and the words said of it are the window's
// (state/media.h).
struct MediumRow
{
    Medium medium;
    const char *section; // its profile section in the index; in lower case what zorvik-search --medium takes
    const char *name;    // UTF-8; its display name in the path line; in lower case its tab's caption,
                         // which --medium takes too
};

// Every medium, in the order of their tabs from the left, each at the
// index of its Medium value.
inline constexpr MediumRow MediumTable[] = {
    {Medium::Casopis, "Casopis", "Časopis"},
    {Medium::CD, "CD", "CD"},
    {Medium::DVD, "DVD", "DVD"},
};

constexpr const MediumRow &row(Medium medium)
{
    return MediumTable[size_t(medium)];
}

} // namespace Index

// Every medium, in the order of their tabs from the left.
inline constexpr auto Media = [] {
    std::array<Medium, std::size(Index::MediumTable)> media{};
    for (size_t i = 0; i < media.size(); ++i)
        media[i] = Index::MediumTable[i].medium;
    return media;
}();
static_assert(
    [] {
        for (size_t i = 0; i < Media.size(); ++i) {
            if (Media[i] != Medium(i))
                return false;
        }
        return true;
    }(),
    "each medium's row stands at the index of its Medium value");

namespace Index {

// The profile section of a medium ("Casopis", "CD", "DVD") and its display
// name in the path line ("Časopis", "CD", "DVD"), from its row.
QString mediumSection(Medium medium);
QString mediumName(Medium medium);
// The profile section of a medium's special sections ("CD Special").
QString specialSection(const QString &mediumSection);

// Key names; n is a section's number, written in decimal digits.
QString sectionCountKey();            // "Pocet sekci"
QString nameKey(qint64 n);            // "Sekce<n>"
QString pathKey(qint64 n);            // "Cesta<n>"
QString countKey(qint64 n);           // "Polozek<n>", the stored record count
QString columnsKey(qint64 n);         // "Sloupcu<n>"
QString headerKey(qint64 n, int col); // "Sloupec<n>_<col>"

// A value of the section index, with the size every caller uses.
QString value(const QString &section, const QString &key, const QString &def = QString());

// Writes a value to the section index; true when the index holds it
// afterwards. A failed write leaves the index as it was, and so does one
// whose stop flag (when given) reads true before it is done (IndexSave).
bool write(const QString &section, const QString &key, const QString &value,
           const std::atomic<bool> *stop = nullptr);

// The whole number a value holds, blanks around it allowed; false for an
// empty or other text.
bool wholeNumber(const QString &text, qint64 *value);

// Whether the index has the profile section ("[CD]"); false also when the
// index cannot be read.
bool hasSection(const QString &section);

// The name of section n of a profile section ("Sekce<n>").
QString sectionName(const QString &section, qint64 n);

// The record file of section n, as this system opens it: "Cesta<n>"
// resolved inside the catalogue folder (Paths::recordFile). Empty, which
// opens nothing, for a path that leads out of the catalogue.
QString recordPath(const QString &section, qint64 n);

// The most sections a search or listing goes through in one profile section.
constexpr qint64 MaxSections = 10000;

// The number of sections a profile section lists ("Pocet sekci", or def
// where the key is missing); 0 when the value is no whole number or below
// 0; at most max.
qint64 sectionCount(const QString &section, const QString &def = QString(), qint64 max = MaxSections);

} // namespace Index
