#pragma once

#include <QKeyCombination>

#include <array>
#include <iterator>
#include <string_view>

// The panels that cover the right-hand side of the window, each shown by
// a click on its round letter button, and one table of everything the
// program says and does with each. The screens' steps, showState, the
// keys, the focus, the accessible objects and zorvik --help read it; what
// a panel shows is its control's line and its own controls' lines in
// controls/window_controls.h.
enum class Panel { None, Information, Help };

struct PanelRow
{
    Panel panel;
    // Controls, by their names in controls/window_controls.h.
    const char *control; // the panel: one Tab stop, read whole by a screen reader
    const char *letter;  // the letter's caption, whose click shows the panel; a Tab stop in reading order
    const char *light;   // the letter's lit button, shown under the pointer
    const char *intro;   // the text a screen reader hears after the name when the panel shows
    // Its texts in the condensed font, whose runs of spaces break their
    // lines where intended.
    std::array<std::string_view, 6> longTexts;
    // The keys that click the letter; the first one is the one told to
    // assistive tools.
    std::array<QKeyCombination, 2> keys;
    const char *name;     // UTF-8; the accessible name of the letter and of the panel
    const char *closed;   // UTF-8; told when Escape closes the panel
    const char *helpText; // what zorvik --help says its keys show
};

// Front to back, as the panels lie on the window.
inline constexpr PanelRow Panels[] = {
    {Panel::Help,
     "picNapoveda",
     "lblH",
     "imgH2",
     "Label17",
     {"Label9", "Label11", "Label13", "Label17"},
     {QKeyCombination(Qt::Key_F1), QKeyCombination(Qt::AltModifier, Qt::Key_N)},
     "Nápověda",
     "Nápověda zavřena",
     "help"},
    {Panel::Information,
     "picInformace",
     "lblI",
     "imgI2",
     "Label88",
     {"Label88"},
     {QKeyCombination(Qt::AltModifier, Qt::Key_I)},
     "Informace",
     "Informace zavřeny",
     "information"},
};

// The row of a panel; nullptr for Panel::None.
constexpr const PanelRow *panelRow(Panel panel)
{
    for (const PanelRow &row : Panels) {
        if (row.panel == panel)
            return &row;
    }
    return nullptr;
}
