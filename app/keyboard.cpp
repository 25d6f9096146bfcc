#include "app/keyboard.h"

#include "app/accessibility.h"
#include "work/BackgroundWork.h"
#include "controls/Grid.h"
#include "controls/controls.h"
#include "state/media.h"
#include "state/panels.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QRadioButton>

#include <utility>
#include <vector>

namespace keyboard {
namespace {

// The keys of the Czech layout's top row without Shift, which carry the
// digits 1 to 9 and 0 on their caps.
constexpr int czechTopRow[10] = {
    Qt::Key_Eacute, // 0: é
    Qt::Key_Plus,   // 1: +
    0x011A,         // 2: ě
    0x0160,         // 3: š
    0x010C,         // 4: č
    0x0158,         // 5: ř
    0x017D,         // 6: ž
    Qt::Key_Yacute, // 7: ý
    Qt::Key_Aacute, // 8: á
    Qt::Key_Iacute, // 9: í
};

// The digit a key carries on its cap, or -1. In a table the letters of
// the Czech top row are letters: typed there, they jump to a title.
int digitOf(int key, bool keypad, bool table)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return key - Qt::Key_0;
    if (keypad)
        return -1;
    for (int d = 0; d < 10; ++d) {
        if (czechTopRow[d] == key && !(table && key != Qt::Key_Plus))
            return d;
    }
    return -1;
}

struct Binding
{
    QKeyCombination key;
    QString target;
};

// Keys with one fixed meaning: each medium's function key and each
// panel's keys from their tables, then the window's own.
const std::vector<Binding> &bindings()
{
    static const std::vector<Binding> list = [] {
        std::vector<Binding> keys;
        for (const MediumView &m : MediumViews)
            keys.push_back({QKeyCombination(Qt::Key(Qt::Key_F1 + m.functionKey - 1)),
                            QStringLiteral("lbl") + QLatin1String(Index::row(m.medium).section)});
        for (const PanelRow &panel : Panels) {
            for (QKeyCombination key : panel.keys) {
                if (key != QKeyCombination())
                    keys.push_back({key, QLatin1String(panel.letter)});
            }
        }
        const std::pair<QKeyCombination, const char *> own[] = {
            {QKeyCombination(Qt::ControlModifier, Qt::Key_F), "imgHledat"},
            {QKeyCombination(Qt::AltModifier, Qt::Key_P), "chkPriblizne"},
            {QKeyCombination(Qt::AltModifier, Qt::Key_V), "chkVsechnaMedia"},
            {QKeyCombination(Qt::Key_Escape), "escape"},
            {QKeyCombination(Qt::ControlModifier, Qt::Key_O), "catalogue"},
            {QKeyCombination(Qt::ControlModifier, Qt::Key_Q), "quit"},
        };
        for (const auto &[key, target] : own)
            keys.push_back({key, QLatin1String(target)});
        return keys;
    }();
    return list;
}

QString entryName(int n)
{
    return QStringLiteral("lbl(%1)").arg(n);
}

// Watches key presses on the window and on every control in it; a press
// that a focused control does not take reaches the window's own filter
// again, with the same result.
class KeyFilter : public QObject
{
public:
    KeyFilter(MenuControls &c, Handlers handlers) : QObject(c.window), m_c(c), m_handlers(std::move(handlers))
    {
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<const QKeyEvent *>(event);
        const QWidget *focus = m_c.window->focusWidget();
        const bool textInput = focus && focus->isVisible() && qobject_cast<const QLineEdit *>(focus);
        const auto *grid = focus && focus->isVisible() ? qobject_cast<const Grid *>(focus) : nullptr;
        // Escape in a table with a row selection ends the selection alone.
        if (grid && grid->hasRowSelection() && key->key() == Qt::Key_Escape)
            return false;
        const QString what = target(*key, textInput, grid != nullptr);
        if (what.isEmpty())
            return false;
        // A held key runs its handler once, as one click does.
        if (!key->isAutoRepeat())
            run(what);
        return true;
    }

private:
    void run(const QString &what)
    {
        if (what == QLatin1String("escape")) {
            m_handlers.escape();
            return;
        }
        if (what == QLatin1String("catalogue")) {
            m_handlers.chooseCatalogue();
            return;
        }
        if (what == QLatin1String("quit")) {
            m_c.window->close();
            return;
        }
        QWidget *control = m_c.window->findChild<QWidget *>(what);
        // The search button shows over the logo when the pointer comes; the
        // logo is what must be there to reach it.
        const QWidget *reachable = control == m_c.imgHledat ? m_c.imgZK : control;
        if (!control || !reachable->isVisible())
            return;
        m_handlers.chosen(control);
        // A check box's click also turns it over.
        if (auto *button = qobject_cast<QAbstractButton *>(control))
            button->click();
        else
            QMetaObject::invokeMethod(control, "clicked");
    }

    MenuControls &m_c;
    Handlers m_handlers;
};

} // namespace

QString target(const QKeyEvent &event, bool textInput, bool table)
{
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    const bool keypad = event.modifiers() & Qt::KeypadModifier;
    const int digit = digitOf(event.key(), keypad, table);
    if (digit >= 0) {
        // Shift gives the digits on the Czech layout; in a text box a
        // plain or shifted key types.
        if ((mods == Qt::NoModifier || mods == Qt::ShiftModifier) && !textInput)
            return entryName(digit == 0 ? 10 : digit);
        if ((mods == Qt::AltModifier || mods == (Qt::AltModifier | Qt::ShiftModifier)) && digit >= 1 &&
            digit <= 4)
            return entryName(10 + digit);
        return QString();
    }
    const QKeyCombination pressed(mods, Qt::Key(event.key()));
    for (const Binding &b : bindings()) {
        if (b.key == pressed)
            return b.target;
    }
    return QString();
}

QString keyOf(const QString &control)
{
    for (const Binding &b : bindings()) {
        if (control == b.target)
            return QKeySequence(b.key).toString(QKeySequence::PortableText);
    }
    for (int n = 1; n <= 14; ++n) {
        if (control == entryName(n))
            return n <= 10 ? QString::number(n % 10) : QStringLiteral("Alt+%1").arg(n - 10);
    }
    return QString();
}

BackgroundWork::Key duringWork(const QKeyEvent &event)
{
    const QString what = target(event, false);
    if (what == QLatin1String("escape"))
        return BackgroundWork::Key::Stop;
    if (what == QLatin1String("quit"))
        return BackgroundWork::Key::Quit;
    if (what == QLatin1String("catalogue"))
        return BackgroundWork::Key::Once;
    return BackgroundWork::Key::Other;
}

void install(MenuControls &c, Handlers handlers)
{
    // While a long work runs its input gate reads the keys, before this
    // filter sees any: Escape stops the work, Ctrl+Q closes the window,
    // Ctrl+O waits for the work once, and says so.
    BackgroundWork::attach(c.window, &duringWork, [&c](const QKeyEvent &) {
        accessibility::announce(c, QStringLiteral("Po dokončení se otevře výběr katalogu"));
    });
    auto *filter = new KeyFilter(c, std::move(handlers));
    c.window->installEventFilter(filter);
    for (QWidget *w : c.window->findChildren<QWidget *>())
        w->installEventFilter(filter);
}

} // namespace keyboard
