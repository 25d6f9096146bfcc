#pragma once

// What the window shows, as one value: the window's state. Browsing and
// the search steps make it from the catalogue and the last state, without
// a widget; the controls layer shows it.

#include "catalogue/index.h"
#include "state/TableLayout.h"
#include "state/colors.h"
#include "state/panels.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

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

    bool operator==(const BrowseState &) const = default;
};

// The highlights that the pointer leaves on the window. Each group keeps
// its own: a tab's highlight picture may stay while another tab's caption
// is dark, and a menu entry's lit button may outlive its caption.
struct Lights
{
    std::array<bool, Media.size()> tab{}; // the highlight picture of each medium's tab
    std::optional<Medium> darkTab;        // the tab whose caption is dark
    int litEntry = 0;                     // the menu entry whose lit button shows, 0 for none
    int darkEntry = 0;                    // the menu entry whose caption is dark, 0 for none
    Panel letter = Panel::None;           // the lit round button: the letter of this panel
    bool searchButton = false;            // the search button over the logo
    // The tab and entry lights were last set by a key: they go out when the
    // pointer comes to a control.
    bool byKey = false;
    quint32 webLink = VbColor::White; // the web link's text colour

    bool tabLit(Medium m) const { return tab[size_t(m)]; }
    void setTabLit(Medium m, bool lit) { tab[size_t(m)] = lit; }
    bool operator==(const Lights &) const = default;
};

// The progress bar: its maximum (0 or more) and its value, 0 to the
// maximum, kept within those as the bar keeps them.
struct BarState
{
    int max = 100;
    int value = 0;

    void setMax(int max);
    void show(qint64 value);
    bool operator==(const BarState &) const = default;
};

// One piece of the way forward below "Nenalezeno!": a text on one of its
// lines, either plain or a link that searches again as it says: loosely,
// in another medium, or for a title.
struct OfferPiece
{
    enum class Action { None, Loose, Medium, Title };
    QString text;
    int line = 0; // 0 for the first line below "Nenalezeno!"
    Action action = Action::None;
    Medium medium = Medium::Casopis; // Action::Medium
    QString title;                   // Action::Title
    QString spoken;                  // a link's name for a screen reader

    bool link() const { return action != Action::None; }
    bool operator==(const OfferPiece &) const = default;
};

// Everything the window shows besides the tables' data rows: which screen
// (the start, a panel, the search screen, a menu with or without its
// section table, the results), the browsing state, the texts of the path
// line, the count and the menu, the highlights, the tables' layouts and
// the bar. The window keeps one such value and shows it through
// showState(); every click and move makes the next value from the last
// one, and Escape during long work shows the one from before it again.
struct WindowState
{
    using Panel = ::Panel;

    BrowseState browse;
    Panel panel = Panel::None;
    // The search box with its picture, the option buttons and the ENTER hint.
    bool searchScreen = false;
    // The caption left of the search box: "Hledaný text:", or the prompt
    // for a text after Enter in an empty box.
    bool promptShown = false;
    QString prompt = QStringLiteral("Hledaný text:");
    bool heading = false; // the heading picture behind the path line
    bool pathShown = false;
    QString path;
    bool barShown = false;
    bool sectionTable = false; // Seznam
    bool resultsTable = false; // Hledat
    bool notFound = false;     // "Nenalezeno!" in the results table's place
    // Below "Nenalezeno!", while it shows: what would find something.
    std::vector<OfferPiece> offer;
    bool countShown = false; // the count's caption and number
    QString countCaption = QStringLiteral("Celkem položek:");
    qint64 count = 0;
    // The menu shows entries 1 to entriesShown; entries[i] is the caption
    // of entry i (index 0 unused), kept while the entry is hidden.
    int entriesShown = 0;
    std::array<QString, 15> entries{};
    Lights lights;
    TableLayout seznam; // the section table's layout
    TableLayout hledat; // the results table's layout
    BarState bar;

    // The captions of the menu entries 1 to n, the rest hidden.
    void listEntries(const std::vector<QString> &captions);
    bool operator==(const WindowState &) const = default;
};
