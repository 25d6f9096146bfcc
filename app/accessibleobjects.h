#pragma once

#include <QAccessible>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class QObject;
class QWidget;

// The objects assistive tools meet for the window's own control classes:
// captions and pictures as the tabs, buttons, link and labels a description
// makes of them, the progress bar with its values, the announcements'
// notification and the window as a frame whose objects come in reading
// order.
namespace accessibility {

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

// The descriptions by control; a control's description goes with it.
QHash<const QObject *, Description> &descriptions();
Description *describedAs(const QObject *o);
void add(QObject *control, Description d);
// A control whose own click runs its handler, with its key.
void addClickable(QWidget *control, QAccessible::Role role, const QString &name = QString());

// A control that is no object of its own for assistive tools.
bool leftOut(const QWidget *w);

// The child controls of a window or panel that show, in reading order.
QList<QWidget *> readingOrder(const QWidget *parent);

// The factory that makes the interfaces above, for QAccessible::installFactory.
QAccessibleInterface *interfaceFor(const QString &className, QObject *object);

} // namespace accessibility
