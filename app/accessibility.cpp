#include "app/accessibility.h"

#include "catalogue/paths.h"
#include "state/WindowState.h"
#include "state/media.h"
#include "work/BackgroundWork.h"
#include "controls/Grid.h"
#include "controls/ProgressBar.h"
#include "controls/controls.h"
#include "app/accessibleobjects.h"
#include "app/keyboard.h"
#include "screens/screens.h"

#include <QCheckBox>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRadioButton>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace accessibility {

void install()
{
    QAccessible::installFactory(interfaceFor);
}

namespace {

const QString ResultsName = QStringLiteral("Výsledky hledání");

// The entry whose section the section table shows: the menu it was opened
// from (medium and list) and its number.
struct Opened
{
    QString koren, zdroj;
    int n = 0;
};

// What changed about a hidden control, told once it shows.
struct Untold
{
    bool name = false;
    bool description = false;
    bool checked = false;
    bool selection = false;
};

// What the window tells assistive tools about, kept between its steps.
struct Told
{
    MenuControls *c = nullptr;
    const BrowseState *state = nullptr;
    Opened opened;
    // The selected and checked states last told, by control.
    QHash<const QObject *, bool> marked;
    bool outcomePending = false;
    // Changes to hidden controls, by control, and whether the window's
    // objects changed since they were last told.
    QHash<const QObject *, Untold> untold;
    bool reorderPending = false;
    // Whether the last search was the loose one, as its Enter found the
    // check box.
    bool loose = false;
    // Whether the window has a catalogue (Menu::setCatalogue).
    bool catalogueOpen = false;
    QAccessible::UpdateHandler next = nullptr;
};

Told &told()
{
    static Told t;
    return t;
}

// A text composed for the reader, without the signs a reader speaks at its
// usual punctuation level: the path's ">" becomes a pause, colons and the
// exclamation mark go, and a list's "1.)" reads "1.".
QString spoken(QString text)
{
    text.replace(QStringLiteral(" > "), QStringLiteral(", "));
    text.replace(QStringLiteral(".)"), QStringLiteral("."));
    text.remove(QLatin1Char(':'));
    text.remove(QLatin1Char('!'));
    return text.simplified();
}

// Whether a catalogue is open: without one a choice or a search finds
// nothing, which is no outcome to tell.
bool catalogueOpen()
{
    return told().catalogueOpen;
}

// "1 položka", "3 položky", "24 položek".
QString items(qint64 n, const char *one = "položka", const char *few = "položky",
              const char *many = "položek")
{
    const char *word = n == 1 ? one : n >= 2 && n <= 4 ? few : many;
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(word));
}

// Where a search looked: "v časopise", "na cd", "na dvd", or "ve všech
// médiích" while the check box of every medium is checked; the first
// medium while no option button is checked.
QString inMedium(const MenuControls &c)
{
    if (c.chkVsechnaMedia->isChecked())
        return QStringLiteral("ve všech médiích");
    Medium searched = Media.front();
    for (Medium m : Media) {
        if (c.tab(m).option->isChecked()) {
            searched = m;
            break;
        }
    }
    return QString::fromUtf8(view(searched).searchedIn);
}

// The count line as one text, as the reader hears it: "Celkem položek 51".
QString countText(const MenuControls &c)
{
    return spoken(c.lblPolozeks->text() + QLatin1Char(' ') + c.lblPolozek->text());
}

bool entryOpened(int n)
{
    const Told &t = told();
    const MenuControls &c = *t.c;
    return t.opened.n == n && c.Seznam->isVisible() && c.lbl[n]->isVisible() &&
           t.opened.koren == t.state->Koren && t.opened.zdroj == t.state->Zdroj;
}

// Sends a state change for every tab and entry whose mark changed: a tab's
// selection as a selection event (the bridge tells a selected state only
// so), an entry's check as a state change.
void tellMarks()
{
    Told &t = told();
    if (!t.c)
        return;
    QList<QWidget *> marked;
    for (Medium m : Media)
        marked << t.c->tab(m).caption;
    for (int i = 1; i <= 14; ++i)
        marked << t.c->lbl[i];
    for (QWidget *w : marked) {
        const Description *d = describedAs(w);
        if (!d)
            continue;
        const bool on = (d->selected && d->selected()) || (d->checked && d->checked());
        if (t.marked.value(w, false) == on)
            continue;
        t.marked.insert(w, on);
        // The description says the mark ("vybráno", "otevřeno").
        QAccessibleEvent described(w, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&described);
        if (d->selected) {
            QAccessibleEvent event(w, on ? QAccessible::SelectionAdd : QAccessible::SelectionRemove);
            QAccessible::updateAccessibility(&event);
            continue;
        }
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(w, changed);
        QAccessible::updateAccessibility(&event);
    }
}

// After an opening, a search or a listing has shown its result: the table
// is named, the count label renamed once, and the outcome
// announced once: "CD, Dema, 24 položek", "Nalezeno 18 položek v časopise",
// "Celkem 54 položek na cd", "Nenalezeno v časopise". A loose search says
// so ("Přibližně nalezeny 4 položky v časopise", "Nenalezeno ani přibližně
// v časopise"), so that a check box toggled by mistake is heard.
void tellOutcome()
{
    Told &t = told();
    t.outcomePending = false;
    MenuControls &c = *t.c;
    if (!catalogueOpen()) {
        tellMarks();
        announce(c, QString::fromUtf8(noCatalogue));
        return;
    }
    const bool counted = c.lblPolozek->isVisible() && c.lblPolozeks->isVisible();
    const QString count = counted ? countText(c) : QString();
    const qint64 n = c.lblPolozek->text().toLongLong();
    QString outcome;
    if (c.Seznam->isVisible()) {
        t.opened = {t.state->Koren, t.state->Zdroj, t.state->CisloSekce};
        const QString path = spoken(c.lblCesta->text());
        c.Seznam->setAccessibleName(path);
        if (counted)
            outcome = path + QStringLiteral(", ") + items(n);
    }
    if (c.Hledat->isVisible()) {
        if (counted && c.lblPolozeks->text().startsWith(QStringLiteral("Nalezeno"))) {
            const char *found = n == 1 ? "Nalezena" : n >= 2 && n <= 4 ? "Nalezeny" : "Nalezeno";
            outcome = QString::fromUtf8(found) + QLatin1Char(' ') + items(n) + QLatin1Char(' ') + inMedium(c);
            if (t.loose)
                outcome = QStringLiteral("Přibližně ") + outcome.front().toLower() + outcome.mid(1);
        } else if (counted) {
            outcome = QStringLiteral("Celkem ") + items(n) + QLatin1Char(' ') + inMedium(c);
        }
    }
    if (counted)
        c.lblPolozek->setAccessibleName(count);
    tellMarks();
    if (c.lblNenalezeno->isVisible()) {
        // With the way forward offered below it (worked out before the
        // outcome is told), link by link.
        QString text = spoken(c.lblNenalezeno->text()) +
                       (t.loose ? QStringLiteral(" ani přibližně ") : QStringLiteral(" ")) + inMedium(c);
        for (size_t i = 1; i < c.lblNabidka.size(); ++i) {
            if (c.lblNabidka[i]->isVisible() && c.lblNabidka[i]->focusPolicy() != Qt::NoFocus)
                text += QStringLiteral(". ") + spoken(c.lblNabidka[i]->accessibleName());
        }
        announce(c, text);
    } else if (!outcome.isEmpty())
        announce(c, outcome);
}

// Tells the marks anew when a table or an entry shows or hides.
class MarkWatcher : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            tellMarks();
        return false;
    }
};

// A control of the window (not the window, not another window), and
// whether tools are told about it: it shows and is an object of its own.
bool isControl(const QObject *o)
{
    const Told &t = told();
    if (!t.c || !o || !o->isWidgetType())
        return false;
    const auto *w = static_cast<const QWidget *>(o);
    return !w->isWindow() && w->window() == t.c->window;
}

bool toldAbout(const QWidget *w)
{
    for (const QWidget *up = w; up && !up->isWindow(); up = up->parentWidget()) {
        if (leftOut(up))
            return false;
    }
    return w->isVisible();
}

// Hands an event on to the bridge (or to the handler that was there).
void pass(QAccessibleEvent *event)
{
    if (const QAccessible::UpdateHandler next = told().next) {
        next(event);
        return;
    }
    const QAccessible::UpdateHandler self = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(self);
}

// Tells that the window's objects changed (a control showed or hid), once
// for the changes of one pass of the event loop.
void reorderLater()
{
    Told &t = told();
    if (t.reorderPending || !t.c)
        return;
    t.reorderPending = true;
    QMetaObject::invokeMethod(
        t.c->window,
        [] {
            Told &t = told();
            t.reorderPending = false;
            if (!t.c)
                return;
            QAccessibleEvent event(t.c->window, QAccessible::ObjectReorder);
            QAccessible::updateAccessibility(&event);
        },
        Qt::QueuedConnection);
}

// The current cell of a table that shows and has the focus, or nullptr.
QAccessibleInterface *currentCell(QWidget *w)
{
    const auto *table = qobject_cast<const QTableView *>(w);
    if (!table || !table->hasFocus() || !table->isVisible())
        return nullptr;
    const QModelIndex current = table->currentIndex();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    QAccessibleTableInterface *cells = iface ? iface->tableInterface() : nullptr;
    if (!current.isValid() || !cells)
        return nullptr;
    return cells->cellAt(current.row(), current.column());
}

// Every event about the window's controls passes here. Qt's bridge tells
// a control that shows or hides only as its "showing" state, and a tool
// keeps the states it read once (libatspi does): a control whose states a
// tool read while it was hidden stays "not visible" to it after it shows,
// and a screen reader passes it by (Orca reads every event's source, so a
// caption renamed while hidden is enough). So tools meet a control only
// while it shows: nothing is told about a hidden one, its hiding is told
// as the window's objects changing, and when it shows, what changed
// meanwhile is told after its showing.
void gate(QAccessibleEvent *event)
{
    // Qt has applied a table's model change already; the bridge has no use
    // for it.
    if (event->type() == QAccessible::TableModelChanged)
        return;
    QObject *o = event->object();
    if (!isControl(o)) {
        pass(event);
        return;
    }
    auto *w = static_cast<QWidget *>(o);
    Told &t = told();
    // A table that takes the focus tells it on its current cell: a reader
    // reads that cell's row as the table takes the focus (after the
    // table's name and size), so that the first row is heard as every
    // other, in a table of one row too. Qt tells each later move of the
    // current cell itself.
    if (event->type() == QAccessible::Focus && event->child() < 0) {
        if (QAccessibleInterface *cell = currentCell(w)) {
            QAccessibleEvent focused(cell, QAccessible::Focus);
            pass(&focused);
            return;
        }
    }
    if (!toldAbout(w)) {
        Untold &u = t.untold[w];
        switch (event->type()) {
        case QAccessible::ObjectHide:
            t.untold.remove(w);
            if (!leftOut(w))
                reorderLater();
            break;
        case QAccessible::NameChanged:
            u.name = true;
            break;
        case QAccessible::DescriptionChanged:
            u.description = true;
            break;
        case QAccessible::StateChanged:
            u.checked |= bool(static_cast<QAccessibleStateChangeEvent *>(event)->changedStates().checked);
            break;
        case QAccessible::SelectionAdd:
        case QAccessible::SelectionRemove:
        case QAccessible::Selection:
            u.selection = true;
            break;
        default:
            break;
        }
        return;
    }
    pass(event);
    if (event->type() != QAccessible::ObjectShow || event->child() >= 0)
        return;
    reorderLater();
    const auto it = t.untold.constFind(w);
    if (it == t.untold.cend())
        return;
    const Untold u = it.value();
    t.untold.erase(it);
    if (u.name) {
        QAccessibleEvent changed(w, QAccessible::NameChanged);
        pass(&changed);
    }
    if (u.description) {
        QAccessibleEvent changed(w, QAccessible::DescriptionChanged);
        pass(&changed);
    }
    if (u.checked) {
        QAccessible::State states;
        states.checked = true;
        QAccessibleStateChangeEvent changed(w, states);
        pass(&changed);
    }
    if (u.selection) {
        QAccessibleEvent changed(w, QAccessible::Selection);
        pass(&changed);
    }
}

// What describes a panel: each caption with the value it names ("Kontakt
// redakce@zorvik.cz."). A reader reads the panel's other texts with the
// panel (Orca: the labels that name nothing), and the description after
// them.
QString panelDescription(QWidget *panel)
{
    QStringList texts;
    for (QWidget *w : readingOrder(panel)) {
        const auto *caption = qobject_cast<QLabel *>(w);
        if (const auto *value = caption ? qobject_cast<QLabel *>(caption->buddy()) : nullptr)
            texts << spoken(caption->text()) + QLatin1Char(' ') + spoken(value->text()) + QLatin1Char('.');
    }
    return texts.join(QLatin1Char(' '));
}

} // namespace

void describe(MenuControls &c, const BrowseState &state)
{
    install();
    Told &t = told();
    t.c = &c;
    t.state = &state;
    // Nothing is told about a window that went (the gate stays, for the
    // next window).
    QObject::connect(c.window, &QObject::destroyed, [window = c.window] {
        Told &t = told();
        if (t.c && t.c->window == window) {
            const QAccessible::UpdateHandler next = t.next;
            t = Told{};
            t.next = next;
        }
    });
    static const bool gateInstalled = [] {
        told().next = QAccessible::installUpdateHandler(gate);
        return true;
    }();
    Q_UNUSED(gateInstalled);

    for (Medium m : Media) {
        Caption *tab = c.tab(m).caption;
        addClickable(tab, QAccessible::PageTab);
        descriptions()[tab].selected = [&state, koren = Index::mediumName(m)] {
            return state.Koren == koren;
        };
    }
    for (int i = 1; i <= 14; ++i) {
        addClickable(c.lbl[i], QAccessible::PushButton);
        descriptions()[c.lbl[i]].checked = [i] { return entryOpened(i); };
    }
    for (const MenuControls::PanelControls &p : c.panels)
        addClickable(p.letter, QAccessible::PushButton, QString::fromUtf8(panelRow(p.panel)->name));
    // The search button shows over the logo when the pointer comes to it;
    // the logo stands for it while it is hidden.
    addClickable(c.imgHledat, QAccessible::PushButton, QStringLiteral("Hledat"));
    add(c.imgZK, {QAccessible::PushButton, QStringLiteral("Hledat"), c.imgHledat,
                  keyboard::keyOf(c.imgHledat->objectName()), QString()});
    add(c.Label8,
        {QAccessible::Link, QString(), c.Label8, QString(), QStringLiteral("Otevře stránky Zorviku")});
    // The way forward after a miss: links that search again.
    for (size_t i = 1; i < c.lblNabidka.size(); ++i)
        add(c.lblNabidka[i], {QAccessible::Link, QString(), c.lblNabidka[i], QString(), QString()});

    // The panels: one object each, named by what it is, whose texts are its
    // objects in reading order.
    for (const MenuControls::PanelControls &p : c.panels)
        add(p.pane,
            {QAccessible::Pane, QString::fromUtf8(panelRow(p.panel)->name), nullptr, QString(), QString()});

    // The box keeps its name whatever the caption beside it says (the
    // prompt for a text is announced).
    c.txtHledat->setAccessibleName(QStringLiteral("Hledaný text"));
    // The information panel's values are named by their captions, which the
    // reader hears without their colons.
    for (Caption *caption : {c.Label7, c.Label6, c.Label4, c.Label1})
        caption->setAccessibleName(spoken(caption->text()));
    c.Label7->setBuddy(c.Label8);
    c.Label6->setBuddy(c.Label5);
    c.Label4->setBuddy(c.Label3);
    c.Label1->setBuddy(c.Label2);
    for (const MenuControls::PanelControls &p : c.panels) {
        descriptions()[p.pane].description = panelDescription(p.pane);
        // The opening text both panels share labels the panel: a reader
        // reads the focused panel from its own texts.
        if (auto *heading = p.pane->findChild<QLabel *>(QLatin1String(panelRow(p.panel)->heading)))
            heading->setBuddy(p.pane);
    }

    // The option buttons are one group, "Médium": each is labelled by a
    // caption of that name that never shows (a caption names one control).
    for (Medium m : Media) {
        auto *group = new QLabel(QStringLiteral("Médium"), c.window);
        group->setObjectName(QStringLiteral("optGroup"));
        group->setGeometry(0, 0, 0, 0);
        group->hide();
        group->setBuddy(c.tab(m).option);
    }

    // The count is one label: the value reads with its caption, and the
    // caption alone is left out. Names given here keep the labels from
    // telling every intermediate count of a search; the count label is
    // renamed once the outcome shows.
    c.lblPolozeks->setProperty("zorvikMerged", true);
    c.lblPolozeks->setAccessibleName(QStringLiteral("-"));
    c.lblPolozek->setAccessibleName(countText(c));
    add(c.lblPolozek, {QAccessible::StaticText, QString(), nullptr, QString(), QString()});
    descriptions()[c.lblPolozek].liveName = [&c] { return countText(c); };

    c.Hledat->setAccessibleName(ResultsName);

    // The announcements' object: no size, below the window's other objects.
    // Named before it joins the window, so that its interface is made as
    // the notification's.
    auto *announcement = new QWidget;
    announcement->setObjectName(QStringLiteral("announcement"));
    announcement->setParent(c.window);
    announcement->setAttribute(Qt::WA_TransparentForMouseEvents);
    announcement->setFocusPolicy(Qt::NoFocus);
    announcement->setGeometry(0, c.window->height() - 1, 0, 0);
    announcement->hide();

    auto *marks = new MarkWatcher(c.window);
    c.Seznam->installEventFilter(marks);
    for (int i = 1; i <= 14; ++i)
        c.lbl[i]->installEventFilter(marks);
    for (Medium m : Media) {
        // After the click's own handler, which may wait for a work: the
        // medium and its menu, "cd, 7 položek nabídky".
        QObject::connect(c.tab(m).caption, &Caption::clicked, c.window, [&c, m] {
            BackgroundWork::whenIdle(c.window, [&c, m] {
                tellMarks();
                if (!catalogueOpen())
                    announce(c, QString::fromUtf8(noCatalogue));
                else
                    announceMenu(c, c.tab(m).caption->text().trimmed());
            });
        });
    }
    BackgroundWork::setFinishedHook([window = QPointer<QWidget>(c.window)] {
        Told &t = told();
        if (!window || t.outcomePending)
            return;
        t.outcomePending = true;
        // After the step that showed the outcome, and after any work it
        // started.
        BackgroundWork::whenIdle(window, [] { tellOutcome(); });
    });
    // The check box "přibližně" turned by its key or a click says its new
    // state; focused, it is read by the reader itself.
    QObject::connect(c.chkPriblizne, &QCheckBox::toggled, c.window, [&c](bool on) {
        if (!c.chkPriblizne->hasFocus())
            announce(c,
                     on ? QStringLiteral("přibližně zaškrtnuto") : QStringLiteral("přibližně nezaškrtnuto"));
    });
    // Enter on an empty box prompts at once, with no work.
    QObject::connect(c.txtHledat, &QLineEdit::returnPressed, c.window, [&c] {
        told().loose = c.chkPriblizne->isChecked();
        BackgroundWork::whenIdle(c.window, [&c] {
            if (c.txtHledat->text().isEmpty() && c.lblHledany->isVisible())
                announce(c, spoken(c.lblHledany->text()));
        });
    });
}

void setCatalogueOpen(bool open)
{
    told().catalogueOpen = open;
}

void tellWhetherCatalogue(MenuControls &c)
{
    if (!catalogueOpen())
        announce(c, QString::fromUtf8(noCatalogue));
}

void catalogueOpened(MenuControls &c, const QString &folder)
{
    const QString text = QStringLiteral("Katalog ve složce %1 otevřen").arg(QDir::toNativeSeparators(folder));
    if (c.window->isActiveWindow()) {
        announce(c, text);
        return;
    }
    // Once the window is active again; at the latest after a second, should
    // the window system not make it so.
    auto *wait = new QObject(c.window);
    const auto tell = [&c, text, wait] {
        if (wait->property("told").toBool())
            return;
        wait->setProperty("told", true);
        wait->deleteLater();
        announce(c, text);
    };
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, wait, [&c, tell](QWindow *now) {
        if (now && now == c.window->windowHandle())
            tell();
    });
    QTimer::singleShot(1000, wait, tell);
}

void announceMenu(MenuControls &c, const QString &chosen)
{
    int entries = 0;
    for (int i = 1; i <= 14; ++i)
        entries += c.lbl[i]->isHidden() ? 0 : 1;
    announce(c, chosen + QStringLiteral(", ") + items(entries) + QStringLiteral(" nabídky"));
}

void shown(MenuControls &c, const WindowState &before, const WindowState &after)
{
    // A panel that shows: its heading and what is its own, the captions
    // with their values where it has them ("Informace. Pro Zorvik vytvořil
    // ..."), else its own first text.
    if (after.panel != before.panel && after.panel != Panel::None) {
        for (const MenuControls::PanelControls &p : c.panels) {
            // A panel that took the focus is read by the reader itself.
            if (p.panel != after.panel || p.pane->hasFocus())
                continue;
            QString own = panelDescription(p.pane);
            if (own.isEmpty())
                own = spoken(p.intro->text());
            announce(c, QString::fromUtf8(panelRow(p.panel)->name) + QStringLiteral(". ") + own);
        }
    }
    // The entry "speciál" lists the medium's special sections.
    if (after.browse.Zdroj != before.browse.Zdroj && after.browse.Zdroj == QLatin1String("Special"))
        announceMenu(c, QStringLiteral("speciál"));
}

void left(MenuControls &c, const WindowState &before, const WindowState &after)
{
    if (before.searchScreen && !after.searchScreen)
        announce(c, QStringLiteral("Hledání zavřeno"));
    else if (before.panel != Panel::None && after.panel != before.panel)
        announce(c, QString::fromUtf8(panelRow(before.panel)->closed));
}

void announce(MenuControls &c, const QString &text)
{
    auto *a = c.window->findChild<QWidget *>(QStringLiteral("announcement"), Qt::FindDirectChildrenOnly);
    if (!a || text.isEmpty())
        return;
    // A notification that shows is what a screen reader speaks (Orca: the
    // role and the name, kept in its list of notifications). It shows once
    // and then stays; each later outcome tells it showing again without
    // hiding it first, since a screen reader may speak a notification that
    // hides as well.
    a->setAccessibleName(text);
    if (a->isHidden()) {
        a->show();
        return;
    }
    QAccessibleEvent shown(a, QAccessible::ObjectShow);
    pass(&shown);
}

} // namespace accessibility
