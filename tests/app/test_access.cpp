// The window reached without a mouse: through the accessible objects that
// assistive tools see and through the keyboard. Each way must do exactly
// what the mouse does and leave the picture as the mouse leaves it.
#include "controls/Grid.h"
#include "app/Menu.h"
#include "controls/ProgressBar.h"
#include "app/focus.h"
#include "app/weblink.h"
#include "support/guiwindow.h"
#include "support/testsupport.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

namespace {

// A point of the window that no control covers on any screen.
const QPoint bareSurface(5, 5);

// Controls whose showing makes up what a screen is, hover pictures left out.
const QStringList screenControls = [] {
    QStringList names{"picInformace", "picNapoveda", "Seznam",    "Hledat",   "lblNenalezeno",
                      "txtHledat",    "optCasopis",  "optCD",     "optDVD",   "lblHledany",
                      "obrHledat",    "lblNapoveda", "imgNadpis", "lblCesta", "lblPolozeks",
                      "lblPolozek",   "Bar"};
    for (int i = 1; i <= 14; ++i)
        names << QString("lbl(%1)").arg(i) << QString("img1(%1)").arg(i);
    return names;
}();

// How a person reaches the window's functions.
enum class Way { Mouse, Press, Keys };

// Everything a step could change that a person sees, and what it writes.
struct Outcome
{
    QStringList shown;
    QStringList captions;
    QStringList cells;
    QString path, count, zdroj, koren;
    int cisloSekce = 0;
    bool boxHasFocus = false;
    QByteArray index;

    bool operator==(const Outcome &) const = default;
};

char *toString(const Outcome &o)
{
    return QTest::toString(QString("shown %1 | captions %2 | cells %3 | %4 %5 %6 %7 %8 focus %9")
                               .arg(o.shown.join(','), o.captions.join(','), o.cells.join(','), o.path,
                                    o.count, o.zdroj, o.koren)
                               .arg(o.cisloSekce)
                               .arg(o.boxHasFocus));
}

// An index whose DVD section fills all 14 menu entries.
QByteArray fourteenEntries()
{
    QByteArray index = "[DVD]\r\nPocet sekci=14\r\n";
    for (int i = 1; i <= 14; ++i)
        index += QByteArray("Sekce") + QByteArray::number(i) + "=S" + QByteArray::number(i) + "\r\n";
    return index;
}

QAccessibleInterface *accessible(QObject *o)
{
    return QAccessible::queryAccessibleInterface(o);
}

} // namespace

class TestAccess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void controls_data();
    void controls();
    void windowInReadingOrder();
    void menuEntriesNamedByTheirCaptions();
    void progressBarValues();
    void gridsAreTablesWithCells();
    void sameAsTheMouse_data();
    void sameAsTheMouse();
    void keys_data();
    void keys();
    void searchScreenTabOrder();
    void tabOrder_data();
    void tabOrder();
    void focusFrameOnlyForKeyboard();
    void selectedAndNamed_data();
    void selectedAndNamed();
    void informationPanelRelations();
    void announcements_data();
    void announcements();
    void picturesUnchanged_data();
    void picturesUnchanged();
    void focusStaysInPlace_data();
    void focusStaysInPlace();
    void panelsAreObjects();
    void hiddenControlsAreNoObjects();
    void optionsAreOneGroup();
    void tableTellsItsCurrentCell_data();
    void tableTellsItsCurrentCell();
    void columnHeadersWithoutColons();

private:
    MenuControls &c() const { return m_w->menu().controls(); }
    QWidget *child(const QString &name) const { return m_w->menu().findChild<QWidget *>(name); }
    void mouseClick(const QString &name);
    void press(const QString &name);
    void key(const QString &key);
    void step(Way way, const QString &what);
    QString screen() const;
    Outcome outcome() const;

    std::unique_ptr<testsupport::GuiWindow> m_w;
};

void TestAccess::initTestCase()
{
    // Assistive tools are listening: interfaces are made and events sent.
    QAccessible::setActive(true);
    // A steady caret, so that two pictures of a focused box can be compared.
    QApplication::setCursorFlashTime(0);
    weblink::setOpener([](const QUrl &) {});
}

void TestAccess::init()
{
    m_w = std::make_unique<testsupport::GuiWindow>("sections");
}

void TestAccess::cleanup()
{
    m_w.reset();
}

void TestAccess::mouseClick(const QString &name)
{
    // The search button shows over the logo when the pointer comes to it.
    if (name == "imgHledat")
        QTest::mouseMove(m_w->menu().windowHandle(),
                         c().imgZK->mapTo(&m_w->menu(), c().imgZK->rect().center()));
    QWidget *w = child(name);
    const QPoint pos = w->mapTo(&m_w->menu(), w->rect().center());
    m_w->click(pos);
    QTest::mouseMove(m_w->menu().windowHandle(), bareSurface);
}

void TestAccess::press(const QString &name)
{
    // A tool presses what it is shown: the logo stands for the hidden
    // search button.
    QWidget *w = child(name == "imgHledat" ? QString("imgZK") : name);
    QAccessibleInterface *iface = accessible(w);
    QVERIFY(iface);
    QVERIFY2(!iface->state().invisible, qPrintable(name));
    QAccessibleActionInterface *action = iface->actionInterface();
    QVERIFY(action);
    QVERIFY(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
    action->doAction(QAccessibleActionInterface::pressAction());
    testsupport::settle();
}

// A key as a key sequence text ("F2", "Alt+I", "Num+3", "ě"), with the text
// it types when it types one.
void TestAccess::key(const QString &text)
{
    const QKeyCombination k = QKeySequence::fromString(text, QKeySequence::PortableText)[0];
    const Qt::KeyboardModifiers mods = k.keyboardModifiers();
    QString typed;
    if (!(mods & (Qt::ControlModifier | Qt::AltModifier)) && k.key() < Qt::Key_Escape)
        typed = text.size() == 1 ? text : text.right(1);
    QTest::sendKeyEvent(QTest::Click, m_w->menu().windowHandle(), k.key(), typed, mods);
    testsupport::settle();
}

void TestAccess::step(Way way, const QString &what)
{
    if (what.startsWith("type:")) {
        for (QChar ch : what.mid(5))
            key(QString(ch));
        return;
    }
    switch (way) {
    case Way::Mouse:
        mouseClick(what);
        break;
    case Way::Press:
        press(what);
        break;
    case Way::Keys:
        key(what);
        break;
    }
}

// The screen a person sees, by the right-hand side and the menu.
QString TestAccess::screen() const
{
    if (!m_w->menu().isVisible())
        return "closed";
    if (c().picInformace->isVisible())
        return "information";
    if (c().picNapoveda->isVisible())
        return "help";
    if (c().Hledat->isVisible() || c().lblNenalezeno->isVisible())
        return "results";
    if (c().txtHledat->isVisible())
        return "search";
    if (c().Seznam->isVisible())
        return "section";
    if (c().lbl[1]->isVisible())
        return "menu";
    return "start";
}

Outcome TestAccess::outcome() const
{
    Outcome o;
    for (const QString &name : screenControls) {
        if (child(name)->isVisible())
            o.shown << name;
    }
    for (int i = 1; i <= 14; ++i)
        o.captions << c().lbl[i]->text();
    for (Grid *grid : {c().Seznam, c().Hledat}) {
        for (int r = 0; r < grid->Rows(); ++r) {
            for (int col = 0; col < grid->Cols(); ++col)
                o.cells << grid->TextMatrix(r, col);
        }
    }
    o.path = c().lblCesta->text();
    o.count = c().lblPolozek->text();
    o.zdroj = m_w->menu().browseState().Zdroj;
    o.koren = m_w->menu().browseState().Koren;
    o.cisloSekce = m_w->menu().browseState().CisloSekce;
    o.boxHasFocus = c().txtHledat->hasFocus();
    o.index = m_w->catalogue().read("Data/Sekce.ini");
    return o;
}

void TestAccess::controls_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("press");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("showing");

    auto row = [](const char *control, QAccessible::Role role, const char *name, bool press, const char *key,
                  bool showing) {
        QTest::newRow(control) << QString(control) << int(role) << QString::fromUtf8(name) << press
                               << QString(key) << showing;
    };
    row("lblCasopis", QAccessible::PageTab, "časopis", true, "F2", true);
    row("lblCD", QAccessible::PageTab, "cd", true, "F3", true);
    row("lblDVD", QAccessible::PageTab, "dvd", true, "F4", true);
    row("lblI", QAccessible::PushButton, "Informace", true, "Alt+I", true);
    row("lblH", QAccessible::PushButton, "Nápověda", true, "F1", true);
    row("imgZK", QAccessible::PushButton, "Hledat", true, "Ctrl+F", true);
    row("imgHledat", QAccessible::PushButton, "Hledat", true, "Ctrl+F", false);
    row("lbl(1)", QAccessible::PushButton, "1", true, "1", false);
    row("lbl(10)", QAccessible::PushButton, "10", true, "0", false);
    row("lbl(14)", QAccessible::PushButton, "14", true, "Alt+4", false);
    row("Label8", QAccessible::Link, "www.zorvik.cz", true, "", false);
    row("txtHledat", QAccessible::EditableText, "Hledaný text", false, "", false);
    row("optCasopis", QAccessible::RadioButton, "časopis", false, "", false);
    row("optCD", QAccessible::RadioButton, "cd", false, "", false);
    row("optDVD", QAccessible::RadioButton, "dvd", false, "", false);
    row("Bar", QAccessible::ProgressBar, "Načítání", false, "", false);
    row("Seznam", QAccessible::Table, "", false, "", false);
    row("Hledat", QAccessible::Table, "Výsledky hledání", false, "", false);
    row("lblNenalezeno", QAccessible::StaticText, "Nenalezeno!", false, "", false);
    row("Label5", QAccessible::StaticText, "redakce@zorvik.cz", false, "", false);
    // Pictures without a click handler are no buttons.
    row("imgCasopis1", QAccessible::Client, "", false, "", true);
    row("imgI1", QAccessible::Client, "", false, "", true);
}

void TestAccess::controls()
{
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(bool, press);
    QFETCH(QString, key);
    QFETCH(bool, showing);
    QAccessibleInterface *iface = accessible(child(control));
    QVERIFY(iface);
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(!iface->state().invisible, showing);
    QAccessibleActionInterface *action = iface->actionInterface();
    const bool hasPress = action && action->actionNames().contains(QAccessibleActionInterface::pressAction());
    QCOMPARE(hasPress, press);
    // The key is the shortcut alone: a key sequence beside it would be
    // heard twice.
    if (press)
        QCOMPARE(action->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
                 key.isEmpty() ? QStringList() : QStringList({QString(), key}));
    // Every object is reachable from the window's own.
    QAccessibleInterface *up = iface;
    while (up && up->object() != &m_w->menu())
        up = up->parent();
    QVERIFY(up);
}

// The window's showing objects from the top, as a screen reader reads them.
void TestAccess::windowInReadingOrder()
{
    press("lblCasopis");
    QAccessibleInterface *window = accessible(&m_w->menu());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QString::fromUtf8("Zorvik - Databáze"));
    QStringList named;
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface *child = window->child(i);
        QCOMPARE(window->indexOfChild(child), i);
        QCOMPARE(child->parent()->object(), &m_w->menu());
        if (!child->state().invisible && !child->text(QAccessible::Name).isEmpty())
            named << child->text(QAccessible::Name);
    }
    // Last, the announcement of the choice.
    QCOMPARE(named, QString::fromUtf8("Informace,časopis,cd,dvd,Hledat,Nápověda,Recenze,Rozhovory,Prázdná,"
                                      "Jednadvacet,Dvaadvacet,Nula,speciál")
                            .split(',')
                        << QString::fromUtf8("časopis, 7 položek nabídky"));
}

void TestAccess::menuEntriesNamedByTheirCaptions()
{
    press("lblCasopis");
    const QStringList names{"Recenze",    "Rozhovory", "Prázdná", "Jednadvacet",
                            "Dvaadvacet", "Nula",      "speciál"};
    for (int i = 1; i <= 14; ++i) {
        QAccessibleInterface *iface = accessible(c().lbl[i]);
        QCOMPARE(!iface->state().invisible, i <= names.size());
        if (i <= names.size())
            QCOMPARE(iface->text(QAccessible::Name), names.at(i - 1));
    }
    press("lbl(7)"); // the special sections take the entries' places
    QCOMPARE(accessible(c().lbl[1])->text(QAccessible::Name), QString("Historie"));
    QVERIFY(accessible(c().lbl[2])->state().invisible);
}

void TestAccess::progressBarValues()
{
    c().Bar->setMax(40);
    c().Bar->setValue(25);
    c().Bar->show();
    QAccessibleInterface *iface = accessible(c().Bar);
    QVERIFY(!iface->state().invisible);
    QAccessibleValueInterface *value = iface->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->currentValue().toInt(), 25);
    QCOMPARE(value->minimumValue().toInt(), 0);
    QCOMPARE(value->maximumValue().toInt(), 40);
    QCOMPARE(iface->text(QAccessible::Value), QString("25"));
    value->setCurrentValue(3); // a tool cannot move it
    QCOMPARE(c().Bar->Value(), 25);
}

void TestAccess::gridsAreTablesWithCells()
{
    press("lblCasopis");
    press("lbl(1)");
    QAccessibleInterface *iface = accessible(c().Seznam);
    QVERIFY(!iface->state().invisible);
    QAccessibleTableInterface *table = iface->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), c().Seznam->Rows() - 1);
    QCOMPARE(table->columnCount(), 3);
    QCOMPARE(table->columnDescription(0), c().Seznam->TextMatrix(0, 0));
    for (int r = 0; r < table->rowCount(); ++r) {
        for (int col = 0; col < 3; ++col) {
            QAccessibleInterface *cell = table->cellAt(r, col);
            QVERIFY(cell);
            QCOMPARE(cell->role(), QAccessible::Cell);
            QCOMPARE(cell->text(QAccessible::Name), c().Seznam->TextMatrix(r + 1, col));
        }
    }
}

// Steps run three ways: clicks, press actions and keys. Each way ends in
// the same screen, table, menu, state and index file.
void TestAccess::sameAsTheMouse_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QByteArray>("index"); // replaces Data/Sekce.ini when given

    auto row = [](const char *name, QStringList clicks, QStringList keys, const char *screen,
                  QByteArray index = {}) {
        QTest::newRow(name) << clicks << keys << QString(screen) << index;
    };
    row("časopis", {"lblCasopis"}, {"F2"}, "menu");
    row("cd", {"lblCD"}, {"F3"}, "menu");
    row("dvd", {"lblDVD"}, {"F4"}, "menu");
    row("časopis, Recenze", {"lblCasopis", "lbl(1)"}, {"F2", "1"}, "section");
    row("časopis, Rozhovory by the Czech key", {"lblCasopis", "lbl(2)"}, {"F2", "ě"}, "section");
    row("časopis, Dvaadvacet by the keypad", {"lblCasopis", "lbl(5)"}, {"F2", "Num+5"}, "section");
    row("časopis, Nula by Shift", {"lblCasopis", "lbl(6)"}, {"F2", "Shift+6"}, "section");
    row("cd, Dema", {"lblCD", "lbl(1)"}, {"F3", "+"}, "section");
    row("speciál, Historie", {"lblCasopis", "lbl(7)", "lbl(1)"}, {"F2", "7", "1"}, "section");
    row("section, then information", {"lblCasopis", "lbl(1)", "lblI"}, {"F2", "1", "Alt+I"}, "information");
    row("help", {"lblH"}, {"F1"}, "help");
    row("help by its letter", {"lblH"}, {"Alt+N"}, "help");
    row("section, then search", {"lblCasopis", "lbl(1)", "imgHledat"}, {"F2", "1", "Ctrl+F"}, "search");
    row("search for Doom", {"imgHledat", "type:Doom", "Return"}, {"Ctrl+F", "type:Doom", "Return"},
        "results");
    const QByteArray fourteen = fourteenEntries();
    row("dvd, entry 10", {"lblDVD", "lbl(10)"}, {"F4", "0"}, "section", fourteen);
    row("dvd, entry 11", {"lblDVD", "lbl(11)"}, {"F4", "Alt+1"}, "section", fourteen);
    row("dvd, entry 14", {"lblDVD", "lbl(14)"}, {"F4", "Alt+4"}, "section", fourteen);
}

void TestAccess::sameAsTheMouse()
{
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, keys);
    QFETCH(QString, screen);
    QFETCH(QByteArray, index);

    auto run = [&](Way way) {
        m_w.reset(); // one application folder at a time
        m_w = std::make_unique<testsupport::GuiWindow>("sections");
        if (!index.isEmpty())
            m_w->catalogue().write("Data/Sekce.ini", index);
        const QStringList &steps = way == Way::Keys ? keys : clicks;
        for (const QString &s : steps) {
            if (s == "Return")
                key(s);
            else
                step(way, s);
        }
        return outcome();
    };
    const Outcome byMouse = run(Way::Mouse);
    QCOMPARE(screen, this->screen());
    const Outcome byPress = run(Way::Press);
    QCOMPARE(byPress, byMouse);
    const Outcome byKeys = run(Way::Keys);
    QCOMPARE(byKeys, byMouse);
}

// What only the keyboard does, and keys that must do nothing.
void TestAccess::keys_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("cisloSekce");
    QTest::addColumn<bool>("fourteen"); // a DVD section of 14 entries

    auto row = [](const char *name, QStringList keys, const char *screen, const char *box = "", int n = 0,
                  bool fourteen = false) {
        QTest::newRow(name) << keys << QString(screen) << QString::fromUtf8(box) << n << fourteen;
    };
    row("Escape leaves the search screen", {"F2", "1", "Ctrl+F", "Escape"}, "menu", "", 1);
    row("Escape leaves the results", {"Ctrl+F", "type:Doom", "Return", "Escape"}, "start", "Doom");
    row("Escape leaves information", {"Alt+I", "Escape"}, "start");
    row("Escape leaves help", {"F2", "F1", "Escape"}, "start");
    row("Escape leaves a section as it is", {"F2", "3", "Escape"}, "section", "", 3);
    row("Escape on the start screen", {"Escape"}, "start");
    row("digits type into the box", {"F2", "Ctrl+F", "type:12ě"}, "search", "12ě");
    row("Alt+digit in the box opens an entry", {"F4", "Ctrl+F", "type:x", "Alt+1"}, "section", "x", 11, true);
    row("a hidden entry", {"5"}, "start");
    row("an entry beyond the menu", {"F3", "5"}, "menu");
    row("Alt+5 is no entry", {"F2", "Alt+5"}, "menu");
    row("Ctrl+Q closes the window", {"Ctrl+Q"}, "closed");
}

void TestAccess::keys()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, screen);
    QFETCH(QString, box);
    QFETCH(int, cisloSekce);
    QFETCH(bool, fourteen);
    if (fourteen)
        m_w->catalogue().write("Data/Sekce.ini", fourteenEntries());
    for (const QString &k : keys)
        step(Way::Keys, k);
    QCOMPARE(this->screen(), screen);
    QCOMPARE(c().txtHledat->text(), box);
    QCOMPARE(int(m_w->menu().browseState().CisloSekce), cisloSekce);
    if (keys.last() == "Escape") // no hidden control keeps the focus
        QVERIFY(!m_w->menu().focusWidget() || m_w->menu().focusWidget()->isVisible());
}

void TestAccess::searchScreenTabOrder()
{
    // The box, then the option buttons as one stop at the chosen one; the
    // arrows choose among them.
    key("Ctrl+F");
    QVERIFY(c().txtHledat->hasFocus());
    key("Tab");
    QCOMPARE(QApplication::focusWidget(), c().optCasopis);
    key("Right");
    QCOMPARE(QApplication::focusWidget(), c().optCD);
    QVERIFY(c().optCD->isChecked());
    key("Backtab");
    QCOMPARE(QApplication::focusWidget(), c().txtHledat);
    key("Tab");
    QCOMPARE(QApplication::focusWidget(), c().optCD);
    key("Backtab");
    QTest::keyClicks(c().txtHledat, "Doom");
    key("Return"); // Enter in the box searches the chosen medium
    QCOMPARE(screen(), QString("results"));
}

// Pressing and keys draw nothing that stays: the window looks as the mouse
// leaves it once the pointer has come back and moved off to the bare
// surface (the light of a tab or entry chosen by a key goes out then).
void TestAccess::picturesUnchanged_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("start") << QStringList{} << QStringList{"Escape", "5", "Alt+4"};
    QTest::newRow("search screen") << QStringList{"imgHledat"} << QStringList{"Ctrl+F"};
    QTest::newRow("section") << QStringList{"lblCasopis", "lbl(1)"} << QStringList{"F2", "1"};
    QTest::newRow("help") << QStringList{"lblH"} << QStringList{"F1"};
}

void TestAccess::picturesUnchanged()
{
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, keys);
    auto walk = [](QAccessibleInterface *iface, auto &&self) -> void {
        iface->text(QAccessible::Name);
        iface->state();
        for (int i = 0; i < iface->childCount() && iface->role() != QAccessible::Table; ++i)
            self(iface->child(i), self);
    };
    for (const QString &s : clicks)
        step(Way::Mouse, s);
    const QImage byMouse = m_w->menu().grab().toImage();

    m_w.reset(); // one application folder at a time
    m_w = std::make_unique<testsupport::GuiWindow>("sections");
    walk(accessible(&m_w->menu()), walk);
    for (const QString &s : keys)
        step(Way::Keys, s);
    walk(accessible(&m_w->menu()), walk);
    QTest::mouseMove(m_w->menu().windowHandle(), c().lblI->mapTo(&m_w->menu(), c().lblI->rect().center()));
    QTest::mouseMove(m_w->menu().windowHandle(), bareSurface);
    const QImage byKeys = m_w->menu().grab().toImage();
    QCOMPARE(byKeys, byMouse);
}

// Tab and Shift+Tab go through the shown controls in reading order; Enter
// and Space on a tab, an entry or a button do what its click does. The
// focus is framed, and the focused object is the one assistive tools hear
// of as focused.
void TestAccess::tabOrder_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QString>("screen");

    auto row = [](const char *name, QStringList keys, const char *focused, const char *screen) {
        QTest::newRow(name) << keys << QString(focused) << QString(screen);
    };
    const QStringList toEntry1{"F2", "Tab", "Tab", "Tab", "Tab"};
    row("start: the first tab", {"Tab"}, "lblCasopis", "start");
    row("start: three tabs", {"Tab", "Tab", "Tab"}, "lblDVD", "start");
    row("start: I after the tabs", {"Tab", "Tab", "Tab", "Tab"}, "lblI", "start");
    row("start: back to the search button", {"Backtab"}, "imgZK", "start");
    row("start: round to the first tab", {"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab"}, "lblCasopis",
        "start");
    row("menu: the first entry after the tabs", toEntry1, "lbl(1)", "menu");
    row("menu: the last entry before I", {"F2", "Backtab", "Backtab", "Backtab", "Backtab"}, "lbl(7)",
        "menu");
    row("Enter on a tab", {"Tab", "Tab", "Return"}, "lblCD", "menu");
    row("Space on a tab", {"Tab", "Space"}, "lblCasopis", "menu");
    row("Enter on an entry", toEntry1 + QStringList{"Return"}, "lbl(1)", "section");
    row("Space on an entry", toEntry1 + QStringList{"Tab", "Space"}, "lbl(2)", "section");
    // A panel shown by a key takes the focus: a reader reads it, and its
    // review starts there.
    row("Enter on I", {"Tab", "Tab", "Tab", "Tab", "Return"}, "picInformace", "information");
    row("Space on N", {"Tab", "Tab", "Tab", "Tab", "Tab", "Space"}, "picNapoveda", "help");
    row("Enter on the search button", {"Backtab", "Return"}, "txtHledat", "search");
    row("the option buttons after the box", {"Ctrl+F", "Tab"}, "optCasopis", "search");
    row("arrows choose the option", {"Ctrl+F", "Tab", "Right", "Right"}, "optDVD", "search");
    row("the section table last", {"F2", "1", "Backtab"}, "Seznam", "section");
    row("the results table after the options", {"Ctrl+F", "type:Doom", "Return", "Tab", "Tab"}, "Hledat",
        "results");
    row("the web address on the information panel", {"Alt+I", "Tab"}, "Label8", "information");
}

void TestAccess::tabOrder()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, focused);
    QFETCH(QString, screen);
    for (const QString &k : keys)
        step(Way::Keys, k);
    QCOMPARE(this->screen(), screen);
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QCOMPARE(focus->objectName(), focused);
    QCOMPARE(focus::framed(), focus);
    QAccessibleInterface *iface = accessible(focus);
    QVERIFY(iface->state().focusable);
    QVERIFY(iface->state().focused);
}

// The frame shows while the keyboard leads, and only where the focus is;
// a mouse press takes it away and a click focuses no caption.
void TestAccess::focusFrameOnlyForKeyboard()
{
    const QImage before = m_w->menu().grab().toImage();
    key("Tab");
    const QImage framed = m_w->menu().grab().toImage();
    QVERIFY(framed != before);
    const QRect around =
        QRect(c().lblCasopis->geometry()).adjusted(-1, -1, 1, 1); // the frame lies around the caption
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            if (framed.pixel(x, y) != before.pixel(x, y))
                QVERIFY2(around.contains(x, y), qPrintable(QString("%1,%2").arg(x).arg(y)));
        }
    }
    m_w->click(bareSurface);
    QCOMPARE(focus::framed(), nullptr);
    QCOMPARE(m_w->menu().grab().toImage(), before);

    // A click on a tab or an entry gives it no focus.
    mouseClick("lblCD");
    mouseClick("lbl(1)");
    QVERIFY(QApplication::focusWidget() != c().lblCD && QApplication::focusWidget() != c().lbl[1]);
    QCOMPARE(focus::framed(), nullptr);
}

// The current medium's tab is selected, the opened entry checked while its
// table shows; the section table is named by its path line and the results
// table by its own name, each described by its count; the count is one label.
void TestAccess::selectedAndNamed_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("selectedTab");
    QTest::addColumn<int>("checkedEntry");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description"); // the count label's name

    auto row = [](const char *n, QStringList keys, const char *tab, int entry, const char *table = "",
                  const char *name = "", const char *description = "") {
        QTest::newRow(n) << keys << QString(tab) << entry << QString(table) << QString::fromUtf8(name)
                         << QString::fromUtf8(description);
    };
    row("start", {}, "", 0);
    row("časopis", {"F2"}, "lblCasopis", 0);
    // Without the signs a reader speaks: the path's ">" and the colon.
    row("časopis, Recenze", {"F2", "1"}, "lblCasopis", 1, "Seznam", "Časopis, Recenze", "Celkem položek 6");
    row("časopis, Recenze, then cd", {"F2", "1", "F3"}, "lblCD", 0, "Seznam", "Časopis, Recenze",
        "Celkem položek 6");
    row("cd, then back to časopis", {"F2", "1", "F3", "F2"}, "lblCasopis", 1, "Seznam", "Časopis, Recenze",
        "Celkem položek 6");
    row("a panel hides the table", {"F2", "1", "Alt+I"}, "lblCasopis", 0);
    row("search", {"Ctrl+F", "type:Doom", "Return"}, "", 0, "Hledat", "Výsledky hledání",
        "Nalezeno položek 1");
}

void TestAccess::selectedAndNamed()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, selectedTab);
    QFETCH(int, checkedEntry);
    QFETCH(QString, table);
    QFETCH(QString, name);
    QFETCH(QString, description);
    for (const QString &k : keys)
        step(Way::Keys, k);
    for (const char *tab : {"lblCasopis", "lblCD", "lblDVD"}) {
        QAccessibleInterface *iface = accessible(child(tab));
        QVERIFY(iface->state().focusable);
        QVERIFY(iface->state().selectable);
        QCOMPARE(bool(iface->state().selected), selectedTab == tab);
    }
    for (int i = 1; i <= 14; ++i) {
        QAccessibleInterface *iface = accessible(c().lbl[i]);
        QVERIFY(iface->state().focusable);
        QCOMPARE(bool(iface->state().checked), i == checkedEntry);
    }
    if (table.isEmpty())
        return;
    QAccessibleInterface *iface = accessible(child(table));
    QVERIFY(!iface->state().invisible);
    QCOMPARE(iface->text(QAccessible::Name), name);
    // The count is announced and read from its label; the reader tells a
    // table's rows itself, so the table repeats no count.
    QCOMPARE(iface->text(QAccessible::Description), QString());
    // The count: one label, its caption no object of its own.
    QCOMPARE(accessible(c().lblPolozek)->text(QAccessible::Name), description);
    QAccessibleInterface *window = accessible(&m_w->menu());
    QCOMPARE(window->indexOfChild(accessible(c().lblPolozeks)), -1);
}

// The information panel's values come after their captions and are named
// by them.
void TestAccess::informationPanelRelations()
{
    key("Alt+I");
    QAccessibleInterface *panel = accessible(c().picInformace);
    QStringList order;
    for (int i = 0; i < panel->childCount(); ++i)
        order << panel->child(i)->object()->objectName();
    // The wordmark only decorates: it is no object.
    QCOMPARE(order.join(','), QString("Label88,Label1,Label2,Label4,Label3,Label6,Label5,Label7,Label8"));
    const QList<std::pair<const char *, const char *>> pairs{
        {"Label1", "Label2"}, {"Label4", "Label3"}, {"Label6", "Label5"}, {"Label7", "Label8"}};
    for (const auto &[caption, value] : pairs) {
        const auto labelledBy = accessible(child(value))->relations(QAccessible::Label);
        QCOMPARE(labelledBy.size(), 1);
        QCOMPARE(labelledBy.first().first->object(), child(caption));
        const auto labels = accessible(child(caption))->relations(QAccessible::Labelled);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first->object(), child(value));
    }
}

// One announcement an outcome, with the text the window shows.
void TestAccess::announcements_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<int>("barEnd"); // the last value the bar tells, 0: none

    auto row = [](const char *name, QStringList keys, QStringList told, int barEnd = 0) {
        QTest::newRow(name) << keys << told << barEnd;
    };
    // A choice says what it chose, an outcome says where: no sign a reader
    // speaks (":", ">", "!") in any of them.
    const QString menu = QString::fromUtf8("časopis, 7 položek nabídky");
    const QString recenze = QString::fromUtf8("Časopis, Recenze, 6 položek");
    row("a tab", {"F2"}, {menu});
    row("the same tab again", {"F2", "F2"}, {menu, menu});
    row("cd", {"F3"}, {QString::fromUtf8("cd, 3 položky nabídky")});
    // The bar runs to the count the index had stored (5 and 3 here).
    row("an opening", {"F2", "1"}, {menu, recenze}, 5);
    row("two openings", {"F2", "1", "4"},
        {menu, recenze, QString::fromUtf8("Časopis, Jednadvacet, 21 položek")}, 3);
    row("the special sections", {"F2", "7"}, {menu, QString::fromUtf8("speciál, 1 položka nabídky")});
    row("a search", {"Ctrl+F", "type:Doom", "Return"}, {QString::fromUtf8("Nalezena 1 položka v časopise")});
    row("a search, then nothing found", {"Ctrl+F", "type:Doom", "Return", "type:zz", "Return"},
        {QString::fromUtf8("Nalezena 1 položka v časopise"), QString::fromUtf8("Nenalezeno v časopise")});
    row("nothing found", {"Ctrl+F", "type:zzzq", "Return"}, {QString::fromUtf8("Nenalezeno v časopise")});
    row("an empty box", {"Ctrl+F", "Return"}, {QString::fromUtf8("Zadejte hledaný text")});
    row("a listing", {"Ctrl+F", "type:*", "Return"}, {QString::fromUtf8("Celkem 54 položek v časopise")}, 45);
    row("Escape from the search screen", {"Ctrl+F", "Escape"}, {QString::fromUtf8("Hledání zavřeno")});
    // A panel shown by a key takes the focus, and the reader reads it; one
    // shown by a click is announced by what is its own.
    row("the help panel", {"F1"}, {});
    row("the information panel, then Escape", {"Alt+I", "Escape"}, {QString::fromUtf8("Informace zavřeny")});
    row("Escape from the help panel", {"F1", "Escape"}, {QString::fromUtf8("Nápověda zavřena")});
    row("the help panel by a click", {"click:lblH"},
        {QString::fromUtf8("Nápověda. Pro vyhledání požadované hry nemusíte vkládat celý název. Stačí zadat "
                           "pouze část z názvu, ten ale musí být napsán přesně a program vyhledá veškeré "
                           "záznamy s tímto řetězcem. Např Hledám hru Doom III, tak napíšu Doom.")});
    row("the information panel by a click, over the help panel", {"click:lblH", "click:lblI"},
        {QString::fromUtf8("Nápověda. Pro vyhledání požadované hry nemusíte vkládat celý název. Stačí zadat "
                           "pouze část z názvu, ten ale musí být napsán přesně a program vyhledá veškeré "
                           "záznamy s tímto řetězcem. Např Hledám hru Doom III, tak napíšu Doom."),
         QString::fromUtf8("Informace. Pro Zorvik vytvořil Redakce Zorviku. Vytvořeno ve Qt 6 a C++20. "
                           "Kontakt redakce@zorvik.cz. www stránky Zorviku www.zorvik.cz.")});
    // The loose search's check box says its state, and its outcome says it
    // was loose.
    row("Alt+P twice", {"Ctrl+F", "Alt+P", "Alt+P"},
        {QString::fromUtf8("přibližně zaškrtnuto"), QString::fromUtf8("přibližně nezaškrtnuto")});
    row("a loose search", {"Ctrl+F", "Alt+P", "type:doom", "Return"},
        {QString::fromUtf8("přibližně zaškrtnuto"),
         QString::fromUtf8("Přibližně nalezena 1 položka v časopise")});
    row("a loose search, nothing found", {"Ctrl+F", "Alt+P", "type:zzzq", "Return"},
        {QString::fromUtf8("přibližně zaškrtnuto"),
         QString::fromUtf8("Nenalezeno ani přibližně v časopise")});
    row("Escape on the start screen", {"Escape"}, {});
}

void TestAccess::announcements()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, told);
    QFETCH(int, barEnd);
    // The notification object and what it says after each step. (The
    // offscreen platform has no bridge that would hear the events that
    // tell it; tools/atspi_probe.py --keys counts them on the bus.)
    QWidget *announcement = child("announcement");
    QVERIFY(announcement);
    QAccessibleInterface *iface = accessible(announcement);
    QCOMPARE(iface->role(), QAccessible::Notification);
    QStringList heard;
    QString last;
    for (const QString &k : keys) {
        // A new announcement renames the object; the same text twice is
        // told by a name set anew, seen here as the name cleared between.
        announcement->setAccessibleName(QString());
        if (k.startsWith("click:"))
            mouseClick(k.mid(6));
        else
            step(Way::Keys, k);
        const QString now = iface->state().invisible ? QString() : iface->text(QAccessible::Name);
        if (!now.isEmpty())
            heard << now;
    }
    QCOMPARE(heard, told);
    for (const QString &text : heard) {
        for (QChar sign : QStringLiteral(":>!"))
            QVERIFY2(!text.contains(sign), qPrintable(text));
    }
    // The progress bar's last value for assistive tools is the load's end,
    // after the bar went back to 0 and hid.
    QCOMPARE(c().Bar->toldValue(), barEnd);
    if (barEnd)
        QCOMPARE(accessible(c().Bar)->valueInterface()->currentValue().toInt(), barEnd);
}

// When the focused control hides, the focus goes straight to what stands
// for it, never through the first tab: the table that shows the new
// section, the current medium's tab, the panel that covers it, the letter
// of the panel that went; the window itself when the keyboard does not
// lead (a caption shows no focus then).
void TestAccess::focusStaysInPlace_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("focused"); // after the last key; "Menu": the window

    auto row = [](const char *name, QStringList keys, const char *focused) {
        QTest::newRow(name) << keys << QString(focused);
    };
    row("a digit in the table", {"F2", "1", "Backtab", "2"}, "Seznam");
    row("an entry's key in the table", {"F2", "1", "Backtab", "4"}, "Seznam");
    row("Escape from the search box", {"F3", "Ctrl+F", "Tab", "Backtab", "Escape"}, "lblCD");
    row("Escape from the option buttons", {"F4", "Ctrl+F", "Tab", "Escape"}, "lblDVD");
    row("Escape from the search screen, no medium", {"Ctrl+F", "Tab", "Escape"}, "imgZK");
    row("Escape from the results", {"F3", "Ctrl+F", "type:Doom", "Return", "Tab", "Tab", "Escape"}, "lblCD");
    row("the information panel over the table", {"F2", "1", "Backtab", "Alt+I"}, "picInformace");
    row("the help panel over the search box", {"Ctrl+F", "Tab", "Backtab", "F1"}, "picNapoveda");
    row("Escape from the web address", {"Alt+I", "Tab", "Escape"}, "lblI");
    row("Escape from the help panel", {"F1", "Tab", "Backtab", "Escape"}, "lblH");
    row("an entry that goes with its menu", {"F2", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "F3"},
        "lblCD");
    row("without the keyboard leading", {"F3", "Ctrl+F", "Escape"}, "Menu");
    // A panel shown by a key takes the focus: a reader reads it, and its
    // review starts there.
    row("the help panel by its key", {"F1"}, "picNapoveda");
    row("the information panel over the help panel", {"F1", "Alt+I"}, "picInformace");
    // A table given the focus would mark its current cell.
    row("panels, then a section, without the keyboard", {"Ctrl+F", "Alt+I", "F1", "F4", "1"}, "Menu");
    row("a search that finds nothing", {"Ctrl+F", "type:Doom", "Return", "Tab", "Tab", "type:zz", "Return"},
        "Hledat");
}

void TestAccess::focusStaysInPlace()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, focused);
    QStringList passed;
    const auto watch = connect(qApp, &QApplication::focusChanged, this, [&](QWidget *, QWidget *now) {
        passed << (now ? now->objectName() : QString());
    });
    for (const QString &k : keys) {
        passed.clear();
        step(Way::Keys, k);
    }
    disconnect(watch);
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QVERIFY(focus->isVisible());
    QCOMPARE(focus->objectName(), focused);
    // The last key moved the focus once at most, and only to its place.
    QVERIFY2(passed.isEmpty() || passed == QStringList{focused}, qPrintable(passed.join(',')));
}

// Each panel is one object, named by what it is; its texts are its objects
// and the information panel is described by its captions with their values
// (without colons), which a reader does not read with the panel; it is a
// Tab stop.
void TestAccess::panelsAreObjects()
{
    const QList<std::pair<const char *, const char *>> panels{{"picNapoveda", "Nápověda"},
                                                              {"picInformace", "Informace"}};
    for (const auto &[name, title] : panels) {
        QAccessibleInterface *iface = accessible(child(name));
        QCOMPARE(iface->role(), QAccessible::Pane);
        QCOMPARE(iface->text(QAccessible::Name), QString::fromUtf8(title));
        QVERIFY(iface->state().focusable);
    }
    QCOMPARE(accessible(c().picNapoveda)->text(QAccessible::Description), QString());
    QCOMPARE(accessible(c().picInformace)->text(QAccessible::Description),
             QString::fromUtf8("Pro Zorvik vytvořil Redakce Zorviku. Vytvořeno ve Qt 6 a C++20. Kontakt "
                               "redakce@zorvik.cz. www stránky Zorviku www.zorvik.cz."));
    QStringList helpTexts;
    QAccessibleInterface *help = accessible(c().picNapoveda);
    for (int i = 0; i < help->childCount(); ++i)
        helpTexts << help->child(i)->text(QAccessible::Name);
    QVERIFY(helpTexts.join(' ').contains(QString::fromUtf8("zadáte při hledání *")));
    // The captions that name the information panel's values, without colons.
    QCOMPARE(accessible(c().Label6)->text(QAccessible::Name), QString("Kontakt"));
    QCOMPARE(accessible(c().Label8)->text(QAccessible::Description),
             QString::fromUtf8("Otevře stránky Zorviku"));
}

// A hidden control is no object of the window, and decorating pictures are
// none at all: a tool that meets a control only while it shows keeps its
// states right.
void TestAccess::hiddenControlsAreNoObjects()
{
    QAccessibleInterface *window = accessible(&m_w->menu());
    auto objects = [&] {
        QStringList names;
        for (int i = 0; i < window->childCount(); ++i) {
            if (window->child(i)->object()->objectName() != "announcement")
                names << window->child(i)->object()->objectName();
        }
        return names;
    };
    QStringList start = objects();
    QCOMPARE(start.join(','), QString("lblI,lblCasopis,lblCD,lblDVD,imgZK,lblH"));
    key("F1");
    QVERIFY(objects().contains("picNapoveda"));
    QVERIFY(!objects().contains("picInformace"));
    for (const QString &name : objects())
        QVERIFY2(child(name)->isVisible(), qPrintable(name));
    key("Escape");
    QCOMPARE(objects(), start);
}

// The option buttons are one group, "Médium": each is labelled so.
void TestAccess::optionsAreOneGroup()
{
    for (QRadioButton *option : {c().optCasopis, c().optCD, c().optDVD}) {
        const auto labels = accessible(option)->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first->text(QAccessible::Name), QString::fromUtf8("Médium"));
        QCOMPARE(accessible(option)->text(QAccessible::Name), option->text());
    }
}

// A table takes the focus on its current cell, which it tells assistive
// tools as the focused object, so that a reader reads the first row as it
// enters, in a table of one row too; each move of the current cell is told
// on the new cell. (The offscreen platform has no bridge to hear the
// events; tools/orca_walk.sh hears the rows.)
void TestAccess::tableTellsItsCurrentCell_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("row"); // the data row told last

    QTest::newRow("the section table") << QStringList{"F2", "1", "Backtab"} << "Seznam" << 0;
    QTest::newRow("its next row") << QStringList{"F2", "1", "Backtab", "Down"} << "Seznam" << 1;
    QTest::newRow("back to the first row")
        << QStringList{"F2", "1", "Backtab", "Down", "Up"} << "Seznam" << 0;
    QTest::newRow("a results table of one row")
        << QStringList{"Ctrl+F", "type:Doom", "Return", "Tab", "Tab"} << "Hledat" << 0;
}

void TestAccess::tableTellsItsCurrentCell()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, table);
    QFETCH(int, row);
    for (const QString &k : keys)
        step(Way::Keys, k);
    auto *grid = static_cast<Grid *>(child(table));
    QCOMPARE(QApplication::focusWidget(), grid);
    QVERIFY(grid->currentIndex().isValid());
    QCOMPARE(grid->currentIndex().row(), row);
    // The cell a reader is told of (tools/orca_walk.sh hears its row).
    QAccessibleInterface *cell =
        accessible(grid)->tableInterface()->cellAt(row, grid->currentIndex().column());
    QVERIFY(cell);
    QCOMPARE(cell->text(QAccessible::Name), grid->TextMatrix(row + 1, grid->currentIndex().column()));
}

// A reader hears the column headers without their colons; the painted
// header keeps them.
void TestAccess::columnHeadersWithoutColons()
{
    key("Ctrl+F");
    for (const QString &k : {"D", "o", "o", "m"})
        key(k);
    key("Return");
    QAbstractItemModel *model = c().Hledat->model();
    bool colon = false;
    for (int col = 0; col < model->columnCount(); ++col) {
        const QString shown = model->headerData(col, Qt::Horizontal).toString();
        const QString heard = model->headerData(col, Qt::Horizontal, Qt::AccessibleTextRole).toString();
        colon |= shown.contains(':');
        QCOMPARE(heard, QString(shown).remove(':').simplified());
    }
    QVERIFY(colon);
}

QTEST_MAIN(TestAccess)
#include "test_access.moc"
