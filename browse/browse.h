#pragma once

#include <QString>

struct MenuControls;

// What the section menu shows, kept for the whole run.
struct BrowseState
{
    // The profile section whose sections the menu lists: "Casopis", "CD",
    // "DVD", or "Special" while it lists a medium's special sections.
    QString Zdroj;
    // Display name of the medium last chosen: "Časopis", "CD" or "DVD".
    QString Koren;
    // Number of the menu entry whose section was opened last.
    qint16 CisloSekce = 0;
};

enum class Medium { Casopis, CD, DVD };

namespace browse {

// The profile section of a medium ("Casopis", "CD", "DVD") and its display
// name in the path line ("Časopis", "CD", "DVD").
QString mediumSection(Medium medium);
QString mediumName(Medium medium);

// A click on a medium tab: fills the 14-entry menu with the medium's
// sections and makes it the medium whose sections the entries open.
void chooseMedium(MenuControls &c, BrowseState &state, Medium medium);

// Shows menu entries 1 to the "Pocet sekci" of section (at most 14), each
// captioned with a blank and its "Sekce<n>", with its button picture.
void listSections(MenuControls &c, const QString &section);

// A click on menu entry n (1 to 14): opens its section into the section
// table, or lists the medium's special sections for the " speciál" entry.
void openEntry(MenuControls &c, BrowseState &state, int n);

// Reads a profile value of the section index with the size every caller uses.
QString indexValue(const QString &section, const QString &key, const QString &def);

// The whole number a profile value holds, blanks around it allowed; false
// for an empty or other text.
bool wholeNumber(const QString &text, qint64 *value);

} // namespace browse
