#include "screens/screens.h"

namespace screens {
namespace {

// Puts out every tab and entry light.
void tabsAndEntriesOut(Lights &l)
{
    l.tab = {};
    l.darkTab.reset();
    l.litEntry = 0;
    l.darkEntry = 0;
}

// The pointer came to a control: the lights a key left go out first.
void pointerCame(Lights &l)
{
    if (l.byKey)
        tabsAndEntriesOut(l);
    l.byKey = false;
}

} // namespace

WindowState showPanel(WindowState s, Panel panel)
{
    // Everything on the right-hand side and the section menu go, then the
    // one panel shows: the panels' screens differ only in it.
    s.sectionTable = false;
    s.searchScreen = false;
    s.promptShown = false;
    s.countShown = false;
    s.heading = false;
    s.pathShown = false;
    s.resultsTable = false;
    s.notFound = false;
    s.entriesShown = 0;
    s.lights.litEntry = 0;
    s.lights.darkEntry = 0;
    s.panel = panel;
    return s;
}

WindowState showHledat(WindowState s)
{
    s.panel = WindowState::Panel::None;
    s.pathShown = false;
    s.countShown = false;
    s.heading = false;
    s.searchScreen = true;
    s.promptShown = true;
    s.sectionTable = false;
    return s;
}

WindowState bareSurface(WindowState s)
{
    Lights &l = s.lights;
    tabsAndEntriesOut(l);
    l.letter = Panel::None;
    l.searchButton = false;
    l.byKey = false;
    return s;
}

WindowState hover(WindowState s, Hover over, int entry)
{
    Lights &l = s.lights;
    pointerCame(l);
    switch (over) {
    case Hover::Entry:
        if (entry >= 1 && entry <= 14) {
            l.litEntry = entry;
            l.darkEntry = entry;
        }
        break;
    case Hover::Logo:
        l.searchButton = true;
        break;
    case Hover::WebLink:
        l.webLink = VbColor::PanelCaption;
        break;
    case Hover::InfoPanel:
        l.webLink = VbColor::WindowBackground;
        break;
    }
    return s;
}

WindowState hoverLetter(WindowState s, Panel panel)
{
    pointerCame(s.lights);
    s.lights.letter = panel;
    return s;
}

WindowState hoverTab(WindowState s, Medium medium)
{
    // The tab under the pointer lights up and puts out the tabs beside it;
    // a tab further away keeps its highlight (the magazine's and the DVD's
    // may stay lit together).
    Lights &l = s.lights;
    pointerCame(l);
    const int at = int(medium);
    for (int i = 0; i < int(Media.size()); ++i) {
        if (i == at)
            l.tab[size_t(i)] = true;
        else if (i == at - 1 || i == at + 1)
            l.tab[size_t(i)] = false;
    }
    l.darkTab = medium;
    return s;
}

WindowState chooseTabByKey(WindowState s, Medium medium)
{
    tabsAndEntriesOut(s.lights);
    s = hoverTab(std::move(s), medium);
    s.lights.byKey = true;
    return s;
}

WindowState chooseEntryByKey(WindowState s, int entry)
{
    tabsAndEntriesOut(s.lights);
    s = hover(std::move(s), Hover::Entry, entry);
    s.lights.byKey = true;
    return s;
}

WindowState leaveToStart(WindowState s)
{
    // Only the search screen's own controls: a section table and its
    // count stay when no search screen shows.
    if (s.searchScreen) {
        s.searchScreen = false;
        s.promptShown = false;
        s.resultsTable = false;
        s.notFound = false;
        s.countShown = false;
    }
    s.panel = WindowState::Panel::None;
    return s;
}

QUrl webAddress()
{
    return QUrl(QStringLiteral("http://www.zorvik.cz"));
}

} // namespace screens
