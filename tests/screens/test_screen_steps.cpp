// The screens' steps and the hover feedback as values: each makes the
// window's next state from the last, driven here with no window.
#include "screens/screens.h"
#include "screens/hover_cases.h"

#include <QtTest>

namespace {

// The states a person reaches from the start screen, as the window keeps
// them: a medium's menu of 7 entries with a section open and entry 2 under
// the pointer, the search screen after a search that found something, and
// the two panels.
WindowState stateOf(const QString &name)
{
    WindowState s;
    s.lights.tab[size_t(Medium::Casopis)] = true;
    s.lights.darkTab = Medium::Casopis;
    if (name == "start")
        return s;
    if (name == "information")
        return screens::showPanel(s, Panel::Information);
    if (name == "help")
        return screens::showPanel(s, Panel::Help);
    s.browse = {QStringLiteral("Casopis"), QStringLiteral("Časopis"), 1};
    s.listEntries({"Recenze", "Návody", "Novinky", "Tipy", "Hardware", "Preview", " speciál"});
    s.heading = s.pathShown = s.sectionTable = s.countShown = true;
    s.path = QStringLiteral("Časopis > Recenze");
    s.count = 51;
    s = screens::hover(s, screens::Hover::Entry, 2);
    if (name == "section")
        return s;
    // "search": the logo, the search button, then Enter with a text.
    s = screens::showHledat(screens::hover(s, screens::Hover::Logo));
    s.resultsTable = true;
    s.count = 18;
    s.countCaption = QStringLiteral("Nalezeno položek:");
    s.countShown = true;
    return s;
}

// What shows of a state, by the names of the controls that show it: the
// screen's parts and the lit highlight pictures and dark captions.
QStringList shown(const WindowState &s)
{
    QStringList names;
    const auto add = [&](bool on, const char *name) {
        if (on)
            names << QString::fromLatin1(name);
    };
    add(s.panel == WindowState::Panel::Information, "picInformace");
    add(s.panel == WindowState::Panel::Help, "picNapoveda");
    add(s.sectionTable, "Seznam");
    add(s.resultsTable, "Hledat");
    add(s.notFound, "lblNenalezeno");
    add(s.searchScreen, "txtHledat");
    add(s.promptShown, "lblHledany");
    add(s.heading, "imgNadpis");
    add(s.pathShown, "lblCesta");
    add(s.countShown, "lblPolozek");
    add(s.barShown, "Bar");
    for (int i = 1; i <= s.entriesShown; ++i)
        names << QStringLiteral("lbl(%1)").arg(i);
    return names;
}

const char *const TabPictures[] = {"imgCasopis2", "imgCD2", "imgDVD2"};
const char *const TabCaptions[] = {"lblCasopis", "lblCD", "lblDVD"};

QStringList lit(const Lights &l)
{
    QStringList names;
    for (Medium m : Media) {
        if (l.tabLit(m))
            names << QString::fromLatin1(TabPictures[size_t(m)]);
    }
    if (const PanelRow *panel = panelRow(l.letter))
        names << QString::fromLatin1(panel->light);
    if (l.searchButton)
        names << "imgHledat";
    if (l.litEntry)
        names << QStringLiteral("img2(%1)").arg(l.litEntry);
    names.sort();
    return names;
}

QStringList dark(const Lights &l)
{
    QStringList names;
    if (l.darkTab)
        names << QString::fromLatin1(TabCaptions[size_t(*l.darkTab)]);
    if (l.darkEntry)
        names << QStringLiteral("lbl(%1)").arg(l.darkEntry);
    names.sort();
    return names;
}

std::optional<Medium> mediumNamed(const QString &name)
{
    for (Medium m : Media) {
        if (name == QString::fromLatin1(TabCaptions[size_t(m)]))
            return m;
    }
    return std::nullopt;
}

// One move of the pointer over a control, or a key ("key:F3", "key:2"), as
// the window's handlers turn it into a step.
WindowState move(WindowState s, const QString &where)
{
    using screens::Hover;
    if (where == "bare")
        return screens::bareSurface(std::move(s));
    if (where.startsWith("key:F")) {
        const int f = where.mid(5).toInt();
        return screens::chooseTabByKey(std::move(s), Media[size_t(f - 2)]);
    }
    if (where.startsWith("key:"))
        return screens::chooseEntryByKey(std::move(s), where.mid(4).toInt());
    if (const std::optional<Medium> m = mediumNamed(where))
        return screens::hoverTab(std::move(s), *m);
    if (where.startsWith("lbl("))
        return screens::hover(std::move(s), Hover::Entry, where.mid(4).chopped(1).toInt());
    for (const PanelRow &panel : Panels) {
        if (where == QLatin1String(panel.letter))
            return screens::hoverLetter(std::move(s), panel.panel);
    }
    if (where == "imgZK")
        return screens::hover(std::move(s), Hover::Logo);
    if (where == "Label8")
        return screens::hover(std::move(s), Hover::WebLink);
    if (where == "picInformace")
        return screens::hover(std::move(s), Hover::InfoPanel);
    return s;
}

} // namespace

class TestScreenSteps : public QObject
{
    Q_OBJECT

private slots:
    void switchingSteps_data();
    void switchingSteps();
    void leaveToStart_data();
    void leaveToStart();
    void hover_data();
    void hover();
    void bareSurfaceClearsEveryHighlight();
    void webLinkColour();
    void webAddress();
};

void TestScreenSteps::switchingSteps_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("step");
    const char *steps[] = {"lblI", "lblH", "imgHledat"};
    for (const char *state : {"start", "section", "search", "information", "help"}) {
        for (int step = 0; step < 3; ++step)
            QTest::addRow("%s, click on %s", state, steps[step]) << state << step;
    }
}

// What each switching click does with a part of the screen: 'S' shown, 'H'
// hidden, '-' left as it was. Columns: click on lblI, on lblH, on imgHledat.
void TestScreenSteps::switchingSteps()
{
    QFETCH(QString, state);
    QFETCH(int, step);
    struct Effect
    {
        const char *control;
        const char *effect;
    };
    const Effect effects[] = {
        {"picInformace", "SHH"},  {"picNapoveda", "HSH"}, {"Seznam", "HHH"},     {"Hledat", "HH-"},
        {"lblNenalezeno", "HH-"}, {"txtHledat", "HHS"},   {"lblHledany", "HHS"}, {"imgNadpis", "HHH"},
        {"lblCesta", "HHH"},      {"lblPolozek", "HHH"},  {"Bar", "---"},        {"lbl(1)", "HH-"},
        {"lbl(7)", "HH-"},
    };
    const WindowState before = stateOf(state);
    const WindowState after = step == 0   ? screens::showPanel(before, Panel::Information)
                              : step == 1 ? screens::showPanel(before, Panel::Help)
                                          : screens::showHledat(before);
    const QStringList was = shown(before);
    const QStringList is = shown(after);
    for (const Effect &e : effects) {
        const char effect = e.effect[step];
        const bool expected = effect == 'S' ? true : effect == 'H' ? false : was.contains(e.control);
        QVERIFY2(is.contains(e.control) == expected,
                 qPrintable(QString("%1 should be %2").arg(e.control, expected ? "shown" : "hidden")));
    }
    // The panels leave no menu entry lit or dark; the search screen keeps
    // every light, and the tabs' and letters' lights stay on every screen.
    if (step < 2) {
        QCOMPARE(after.lights.litEntry, 0);
        QCOMPARE(after.lights.darkEntry, 0);
    } else {
        QCOMPARE(lit(after.lights), lit(before.lights));
        QCOMPARE(dark(after.lights), dark(before.lights));
    }
    QCOMPARE(after.lights.tab, before.lights.tab);
    QCOMPARE(after.lights.darkTab, before.lights.darkTab);
    QCOMPARE(after.lights.letter, before.lights.letter);
    // The browsing state and the texts stay for when they show again.
    QCOMPARE(after.browse.Zdroj, before.browse.Zdroj);
    QCOMPARE(after.browse.CisloSekce, before.browse.CisloSekce);
    QCOMPARE(after.path, before.path);
    QCOMPARE(after.entries, before.entries);
}

void TestScreenSteps::leaveToStart_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("shownAfter");
    const QStringList menu{"lbl(1)", "lbl(2)", "lbl(3)", "lbl(4)", "lbl(5)", "lbl(6)", "lbl(7)"};
    QTest::newRow("start") << "start" << QStringList{};
    QTest::newRow("information") << "information" << QStringList{};
    QTest::newRow("help") << "help" << QStringList{};
    // A section table and its count stay when no search screen shows.
    QTest::newRow("section") << "section"
                             << QStringList{"Seznam", "imgNadpis", "lblCesta", "lblPolozek"} + menu;
    // The search screen goes with its results and count; the menu stays.
    QTest::newRow("search") << "search" << menu;
}

void TestScreenSteps::leaveToStart()
{
    QFETCH(QString, state);
    QFETCH(QStringList, shownAfter);
    const WindowState before = stateOf(state);
    const WindowState after = screens::leaveToStart(before);
    QCOMPARE(shown(after), shownAfter);
    QCOMPARE(lit(after.lights), lit(before.lights));
    QCOMPARE(after.browse.Zdroj, before.browse.Zdroj);
    QCOMPARE(after.count, before.count);
}

void TestScreenSteps::hover_data()
{
    hovercases::add();
    // An entry outside the menu lights nothing.
    QTest::newRow("no entry 15") << QStringList{"lbl(2)", "lbl(15)"} << QStringList{"img2(2)"}
                                 << QStringList{"lbl(2)"};
    QTest::newRow("bare surface after a key")
        << QStringList{"key:F4", "bare", "lblI"} << QStringList{"imgI2"} << QStringList{};
}

void TestScreenSteps::hover()
{
    QFETCH(QStringList, moves);
    QFETCH(QStringList, lit);
    QFETCH(QStringList, dark);
    lit.sort();
    dark.sort();
    WindowState s;
    for (const QString &where : moves)
        s = move(s, where);
    QCOMPARE(::lit(s.lights), lit);
    QCOMPARE(::dark(s.lights), dark);
}

// The bare surface clears every highlight, but not the web link's colour,
// and leaves the screen as it is.
void TestScreenSteps::bareSurfaceClearsEveryHighlight()
{
    WindowState s = screens::showPanel(WindowState(), Panel::Information);
    s = move(s, "Label8");
    QCOMPARE(s.lights.webLink, VbColor::PanelCaption);
    for (const char *where : {"lbl(2)", "lblDVD", "lblCasopis", "lblH", "imgZK", "key:F3"})
        s = move(s, where);
    s = screens::bareSurface(s);
    QCOMPARE(lit(s.lights), QStringList());
    QCOMPARE(dark(s.lights), QStringList());
    QVERIFY(!s.lights.byKey);
    QCOMPARE(s.lights.webLink, VbColor::PanelCaption);
    QCOMPARE(s.panel, WindowState::Panel::Information);
}

// The web link starts white, darkens under the pointer and takes the
// system's window colour once the pointer is on the panel's bare surface;
// other moves leave it alone.
void TestScreenSteps::webLinkColour()
{
    WindowState s = screens::showPanel(WindowState(), Panel::Information);
    QCOMPARE(s.lights.webLink, VbColor::White);
    s = move(s, "Label8");
    QCOMPARE(s.lights.webLink, VbColor::PanelCaption);
    for (const char *where : {"lblI", "lbl(1)", "lblCD", "imgZK", "bare", "key:2"}) {
        s = move(s, where);
        QCOMPARE(s.lights.webLink, VbColor::PanelCaption);
    }
    s = move(s, "picInformace");
    QCOMPARE(s.lights.webLink, VbColor::WindowBackground);
    s = move(s, "Label8");
    QCOMPARE(s.lights.webLink, VbColor::PanelCaption);
}

void TestScreenSteps::webAddress()
{
    QCOMPARE(screens::webAddress().scheme(), QString("http"));
    QVERIFY(screens::webAddress().isValid());
    QCOMPARE(screens::webAddress().host(), QString("www.zorvik.cz"));
}

QTEST_GUILESS_MAIN(TestScreenSteps)
#include "test_screen_steps.moc"
