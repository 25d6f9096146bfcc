#include "app/accessibility.h"

#include "state/WindowState.h"
#include "state/media.h"
#include "controls/BackgroundWork.h"
#include "controls/Grid.h"
#include "controls/ProgressBar.h"
#include "controls/controls.h"
#include "app/focus.h"
#include "app/keyboard.h"
#include "screens/screens.h"

#include <QCheckBox>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QRadioButton>
#include <QHash>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace accessibility {
namespace {

// What a clickable caption or picture is to assistive tools.
struct Description
{
    QAccessible::Role role = QAccessible::PushButton;
    QString name;            // null: the caption without its leading blank
    QPointer<QObject> press; // the control whose clicked() a press emits
    QString key;             // the key that runs the same click
    QString description;
    // The tab of the current medium is selected, the entry whose section
    // the table shows is checked.
    std::function<bool()> selected;
    std::function<bool()> checked;
    // A name made from what the window shows when asked (the count).
    std::function<QString()> liveName;
};

QHash<const QObject *, Description> &descriptions()
{
    static QHash<const QObject *, Description> table;
    return table;
}

Description *describedAs(const QObject *o)
{
    const auto it = descriptions().find(o);
    return it == descriptions().end() ? nullptr : &it.value();
}

// A control that is no object of its own for assistive tools: the focus
// frame, the caption that goes with the count into one label, and the
// pictures that only decorate (no click, no name, nothing in them).
bool leftOut(const QWidget *w)
{
    if (focus::isFrame(w) || w->property("zorvikMerged").toBool())
        return true;
    return qobject_cast<const Picture *>(w) && !describedAs(w) && !w->findChild<QWidget *>();
}

// The child controls of a window or panel that show (or would show with
// it), from the top and from the left, not in the order they are stacked.
// A hidden control is no object of the window: a tool that read its states
// while it was hidden would keep it not visible after it shows (the bridge
// tells a control that shows or hides only as "showing").
QList<QWidget *> readingOrder(const QWidget *parent)
{
    QList<QWidget *> list;
    for (QObject *o : parent->children()) {
        if (!o->isWidgetType())
            continue;
        auto *w = static_cast<QWidget *>(o);
        if (!w->isWindow() && !w->isHidden() && !leftOut(w))
            list << w;
    }
    std::stable_sort(list.begin(), list.end(), [](const QWidget *a, const QWidget *b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    return list;
}

// The object at index of a container's objects in reading order, and the
// index of one of them.
QAccessibleInterface *childInReadingOrder(const QWidget *container, int index)
{
    const QList<QWidget *> list = readingOrder(container);
    return index >= 0 && index < list.size() ? QAccessible::queryAccessibleInterface(list.at(index))
                                             : nullptr;
}

int indexInReadingOrder(const QWidget *container, const QAccessibleInterface *child)
{
    return child ? int(readingOrder(container).indexOf(child->object())) : -1;
}

// Every caption and picture of the window gets this interface, whether or
// not it has a description yet: an interface made before describe() ran
// (a caption's text set while the window is built) picks the description
// up when asked.
class ControlAccessible : public QAccessibleWidget
{
public:
    explicit ControlAccessible(QWidget *w)
        : QAccessibleWidget(w, qobject_cast<QLabel *>(w) ? QAccessible::StaticText : QAccessible::Client)
    {
    }

    QAccessible::Role role() const override
    {
        if (const Description *d = description())
            return d->role;
        return QAccessibleWidget::role();
    }

    QString text(QAccessible::Text t) const override
    {
        const Description *d = description();
        if (t == QAccessible::Name) {
            if (d && d->liveName)
                return d->liveName();
            if (d && !d->name.isNull())
                return d->name;
            if (!widget()->accessibleName().isEmpty())
                return widget()->accessibleName();
            if (const auto *label = qobject_cast<const QLabel *>(widget())) {
                const QString text = label->text();
                return d && text.startsWith(QLatin1Char(' ')) ? text.mid(1) : text;
            }
        }
        if (t == QAccessible::Description && d && !d->description.isEmpty())
            return d->description;
        if (t == QAccessible::Accelerator && d && !d->key.isEmpty())
            return d->key;
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State st = QAccessibleWidget::state();
        if (const Description *d = description()) {
            if (d->selected) {
                st.selectable = true;
                st.selected = d->selected();
            }
            if (d->checked) {
                st.checkable = true;
                st.checked = d->checked();
            }
        }
        return st;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (const Description *d = description(); d && d->press)
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &action) override
    {
        const Description *d = description();
        if (action == pressAction() && d && d->press) {
            // The signal the window connects its click handler to.
            QMetaObject::invokeMethod(d->press, "clicked");
            return;
        }
        // A tool that moves the focus leads as the keyboard does: the
        // focus frame shows.
        if (action == setFocusAction() && widget()->isEnabled() && widget()->focusPolicy() != Qt::NoFocus)
            focus::setKeyboardMode(true);
        QAccessibleWidget::doAction(action);
    }

    // A caption names the value beside it (the information panel's
    // "Kontakt: " names the address), both ways.
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto list = QAccessibleWidget::relations(match);
        if (match & QAccessible::Labelled) {
            if (const auto *label = qobject_cast<const QLabel *>(widget()); label && label->buddy()) {
                if (QAccessibleInterface *value = QAccessible::queryAccessibleInterface(label->buddy()))
                    list.append({value, QAccessible::Labelled});
            }
        }
        return list;
    }

    // A panel's own controls come in reading order.
    int childCount() const override { return int(readingOrder(widget()).size()); }

    QAccessibleInterface *child(int index) const override { return childInReadingOrder(widget(), index); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return indexInReadingOrder(widget(), child);
    }

    // The key, twice: readers take the bindings as "key sequence;shortcut"
    // and speak the shortcut (Orca says "F2" after the tab's name).
    QStringList keyBindingsForAction(const QString &action) const override
    {
        if (const Description *d = description(); d && action == pressAction() && !d->key.isEmpty())
            return {d->key, d->key};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    const Description *description() const
    {
        const auto it = descriptions().constFind(object());
        return it == descriptions().cend() ? nullptr : &it.value();
    }
};

class ProgressBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit ProgressBarAccessible(ProgressBar *bar) : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return QString::number(value());
        if (t == QAccessible::Name)
            return QStringLiteral("Načítání");
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return value(); }
    void setCurrentValue(const QVariant &) override {} // shows progress, takes none
    QVariant maximumValue() const override { return bar()->Max(); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    ProgressBar *bar() const { return static_cast<ProgressBar *>(widget()); }
    // At the end of a load the bar goes back to 0 and hides; a tool that
    // asks after the last value change hears the value the load reached.
    int value() const { return bar()->Value() > 0 ? bar()->Value() : bar()->toldValue(); }
};

// The object that carries announcements: a notification, named by the
// outcome it tells, that shows anew for each one. It has no size and
// draws nothing.
class AnnouncementAccessible : public QAccessibleWidget
{
public:
    explicit AnnouncementAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::Notification) {}
};

// The window: a frame whose objects come in reading order, from the top
// and from the left, not in the order the controls are stacked.
class WindowAccessible : public QAccessibleWidget
{
public:
    explicit WindowAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::Window) {}

    int childCount() const override { return int(readingOrder(widget()).size()); }

    QAccessibleInterface *child(int index) const override { return childInReadingOrder(widget(), index); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return indexInReadingOrder(widget(), child);
    }
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *w = static_cast<QWidget *>(object);
    if (className == QLatin1String("Caption") || className == QLatin1String("Picture"))
        return new ControlAccessible(w);
    if (className == QLatin1String("Menu") && w->isWindow())
        return new WindowAccessible(w);
    if (className == QLatin1String("ProgressBar"))
        return new ProgressBarAccessible(static_cast<ProgressBar *>(w));
    if (className == QLatin1String("QWidget") && w->objectName() == QLatin1String("announcement"))
        return new AnnouncementAccessible(w);
    return nullptr;
}

void add(QObject *control, Description d)
{
    descriptions().insert(control, std::move(d));
    QObject::connect(control, &QObject::destroyed, [control] { descriptions().remove(control); });
}

// A control whose own click runs its handler.
void addClickable(QWidget *control, QAccessible::Role role, const QString &name = QString())
{
    add(control, {role, name, control, keyboard::keyOf(control->objectName()), QString()});
}

} // namespace

void install()
{
    QAccessible::installFactory(factory);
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
// "Celkem 54 položek na cd", "Nenalezeno v časopise".
void tellOutcome()
{
    Told &t = told();
    t.outcomePending = false;
    MenuControls &c = *t.c;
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
        QString text = spoken(c.lblNenalezeno->text()) + QLatin1Char(' ') + inMedium(c);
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
            t = Told{nullptr, nullptr, {}, {}, false, {}, false, t.next};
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
    for (const MenuControls::PanelControls &p : c.panels)
        descriptions()[p.pane].description = panelDescription(p.pane);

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
    // Enter on an empty box prompts at once, with no work.
    QObject::connect(c.txtHledat, &QLineEdit::returnPressed, c.window, [&c] {
        BackgroundWork::whenIdle(c.window, [&c] {
            if (c.txtHledat->text().isEmpty() && c.lblHledany->isVisible())
                announce(c, spoken(c.lblHledany->text()));
        });
    });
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
    // A panel that shows: its heading and its first text.
    if (after.panel != before.panel && after.panel != Panel::None) {
        for (const MenuControls::PanelControls &p : c.panels) {
            if (p.panel == after.panel)
                announce(c, QString::fromUtf8(panelRow(p.panel)->name) + QStringLiteral(". ") +
                                spoken(p.intro->text()));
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

namespace {

// What the work began with, and a flag that tells an undo from a change.
struct Held
{
    QPointer<QRadioButton> checked;
    QString text;
    bool undoing = false;
};

} // namespace

void holdChangesWhileBusy(MenuControls &c)
{
    auto held = std::make_shared<Held>();
    held->text = c.txtHledat->text();
    QWidget *window = c.window;
    const auto undo = [held](auto &&fn) {
        held->undoing = true;
        fn();
        held->undoing = false;
    };
    for (Medium m : Media) {
        QRadioButton *option = c.tab(m).option;
        if (option->isChecked())
            held->checked = option;
        QObject::connect(option, &QAbstractButton::toggled, window, [=](bool on) {
            if (!on || held->undoing)
                return;
            if (!BackgroundWork::busy() || !held->checked) {
                held->checked = option;
                return;
            }
            undo([&] { held->checked->setChecked(true); });
            QPointer<QRadioButton> later = option;
            BackgroundWork::whenIdle(window, [later] {
                if (later)
                    later->setChecked(true);
            });
        });
    }
    QLineEdit *box = c.txtHledat;
    QObject::connect(box, &QLineEdit::textChanged, window, [=](const QString &text) {
        if (held->undoing)
            return;
        if (!BackgroundWork::busy()) {
            held->text = text;
            return;
        }
        undo([&] { box->setText(held->text); });
        BackgroundWork::whenIdle(window, [box, text] { box->setText(text); });
    });
    QObject::connect(qApp, &QApplication::focusChanged, window, [=](QWidget *old, QWidget *now) {
        if (held->undoing || !BackgroundWork::busy() || !now || now->window() != window)
            return;
        undo([&] {
            if (old && old->window() == window)
                old->setFocus();
            else
                now->clearFocus();
        });
        QPointer<QWidget> later = now;
        BackgroundWork::whenIdle(window, [later] {
            if (later)
                later->setFocus();
        });
    });
}

} // namespace accessibility
