#include "app/accessibleobjects.h"

#include "controls/ProgressBar.h"
#include "controls/controls.h"
#include "app/focus.h"
#include "app/keyboard.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QLabel>

#include <algorithm>
#include <utility>

namespace accessibility {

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

namespace {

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
        // The current medium's tab and the opened entry say so when they
        // are reached, in the words a reader uses for the states.
        if (t == QAccessible::Description && d && d->selected && d->selected())
            return QStringLiteral("vybráno");
        if (t == QAccessible::Description && d && d->checked && d->checked())
            return QStringLiteral("otevřeno");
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

    // The key as the shortcut alone: readers take the bindings as "key
    // sequence;shortcut" and speak the shortcut after the name (Orca says
    // "F2" after the tab's name); a key sequence as well would be heard
    // twice where the reader tells both (Orca's where-am-I).
    QStringList keyBindingsForAction(const QString &action) const override
    {
        if (const Description *d = description(); d && action == pressAction() && !d->key.isEmpty())
            return {QString(), d->key};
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

} // namespace

QAccessibleInterface *interfaceFor(const QString &className, QObject *object)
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

void addClickable(QWidget *control, QAccessible::Role role, const QString &name)
{
    add(control, {role, name, control, keyboard::keyOf(control->objectName()), QString()});
}

} // namespace accessibility
