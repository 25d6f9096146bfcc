#pragma once

#include "catalogue/index.h"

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

namespace browse {

// A click on a medium tab: fills the 14-entry menu with the medium's
// sections and makes it the medium whose sections the entries open.
void chooseMedium(MenuControls &c, BrowseState &state, Medium medium);

// Shows menu entries 1 to the "Pocet sekci" of section (at most 14), each
// captioned with a blank and its "Sekce<n>", with its button picture.
void listSections(MenuControls &c, const QString &section);

// A click on menu entry n (1 to 14): opens its section into the section
// table, or lists the medium's special sections for the " speciál" entry.
void openEntry(MenuControls &c, BrowseState &state, int n);

} // namespace browse
