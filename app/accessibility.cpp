#include "app/accessibility.h"

#include "controls/BackgroundWork.h"
#include "controls/ProgressBar.h"
#include "controls/controls.h"
#include "app/keyboard.h"
#include "app/screens.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QRadioButton>
#include <QHash>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>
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
};

QHash<const QObject *, Description> &descriptions()
{
    static QHash<const QObject *, Description> table;
    return table;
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
            if (d && !d->name.isNull())
                return d->name;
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

    QStringList actionNames() const override
    {
        if (const Description *d = description(); d && d->press)
            return {pressAction()};
        return QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        const Description *d = description();
        if (action == pressAction() && d && d->press) {
            // The signal the window connects its click handler to.
            QMetaObject::invokeMethod(d->press, "clicked");
            return;
        }
        QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString &action) const override
    {
        if (const Description *d = description(); d && action == pressAction() && !d->key.isEmpty())
            return {d->key};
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
            return QString::number(bar()->Value());
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return bar()->Value(); }
    void setCurrentValue(const QVariant &) override {} // shows progress, takes none
    QVariant maximumValue() const override { return bar()->Max(); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    ProgressBar *bar() const { return static_cast<ProgressBar *>(widget()); }
};

// The window: a frame whose objects come in reading order, from the top
// and from the left, not in the order the controls are stacked.
class WindowAccessible : public QAccessibleWidget
{
public:
    explicit WindowAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::Window) {}

    int childCount() const override { return int(controls().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> list = controls();
        return index >= 0 && index < list.size() ? QAccessible::queryAccessibleInterface(list.at(index))
                                                 : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(controls().indexOf(child->object())) : -1;
    }

private:
    QList<QWidget *> controls() const
    {
        QList<QWidget *> list;
        for (QObject *o : widget()->children()) {
            if (o->isWidgetType() && !static_cast<QWidget *>(o)->isWindow())
                list << static_cast<QWidget *>(o);
        }
        std::stable_sort(list.begin(), list.end(), [](const QWidget *a, const QWidget *b) {
            return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
        });
        return list;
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

void describe(MenuControls &c)
{
    install();

    addClickable(c.lblCasopis, QAccessible::PageTab);
    addClickable(c.lblCD, QAccessible::PageTab);
    addClickable(c.lblDVD, QAccessible::PageTab);
    for (int i = 1; i <= 14; ++i)
        addClickable(c.lbl[i], QAccessible::PushButton);
    addClickable(c.lblI, QAccessible::PushButton, QStringLiteral("Informace"));
    addClickable(c.lblH, QAccessible::PushButton, QStringLiteral("Nápověda"));
    // The search button shows over the logo when the pointer comes to it;
    // the logo stands for it while it is hidden.
    addClickable(c.imgHledat, QAccessible::PushButton, QStringLiteral("Hledat"));
    add(c.imgZK, {QAccessible::PushButton, QStringLiteral("Hledat"), c.imgHledat,
                  keyboard::keyOf(c.imgHledat->objectName()), QString()});
    add(c.Label8, {QAccessible::Link, QString(), c.Label8, QString(), screens::webAddress().toString()});

    // The box takes its name from the caption beside it. The caption has no
    // mnemonic, so this adds no key.
    c.lblHledany->setBuddy(c.txtHledat);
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
    for (QRadioButton *option : {c.optCasopis, c.optCD, c.optDVD}) {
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
