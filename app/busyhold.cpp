/*
 * Holds back changes to the medium option buttons, the search box text and the focus while
 * BackgroundWork is busy. All three handlers share one Held record through a shared_ptr, so it
 * lives as long as any connection that uses it. When no work runs, a handler only stores the new
 * state as the baseline. During work, it restores the baseline at once inside undo(), then queues
 * the same change with BackgroundWork::whenIdle. Signals fired by the restore are ignored while
 * undoing is set.
 */
#include "app/busyhold.h"

#include "work/BackgroundWork.h"
#include "controls/controls.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>

#include <memory>

namespace accessibility {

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
    // Sets undoing around fn, so signals that fn's own setChecked, setText or setFocus fire come
    // back to these handlers and return at once instead of being held again.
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
            // With no work running, or with no option checked when holding began, the new option
            // becomes the baseline, because there is nothing to restore.
            if (!BackgroundWork::busy() || !held->checked) {
                held->checked = option;
                return;
            }
            undo([&] { held->checked->setChecked(true); });
            // A QPointer, so an option deleted before the work ends is skipped instead of touched.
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
        // The box gets the baseline text back now; text is captured by value so the tool's change
        // is typed in again once idle.
        undo([&] { box->setText(held->text); });
        BackgroundWork::whenIdle(window, [box, text] { box->setText(text); });
    });
    QObject::connect(qApp, &QApplication::focusChanged, window, [=](QWidget *old, QWidget *now) {
        // Only focus moving to a control of this window is held; moves into other windows or to no
        // widget pass.
        if (held->undoing || !BackgroundWork::busy() || !now || now->window() != window)
            return;
        // Focus returns to the previous control when it was in this window; otherwise the window's
        // new focus is cleared.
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
