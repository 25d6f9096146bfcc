#include "app/focus.h"

#include "controls/Grid.h"
#include "controls/controls.h"
#include "state/WindowState.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace focus {
namespace {

bool keyboard = false;

// Draws the keyboard's place: a one-pixel light frame around the focused
// control with a dark one inside it, so that it reads on the dark buttons,
// on their lit pictures and on the black search bar alike. It takes no
// mouse input, so the controls under it get the pointer as before.
class FocusFrame : public QWidget
{
public:
    explicit FocusFrame(QWidget *window) : QWidget(window)
    {
        setObjectName(QStringLiteral("focusFrame"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

    // Follows the focus: shows around it while the keyboard leads, hides
    // otherwise.
    void follow()
    {
        QWidget *target = focus::framed();
        m_target = target;
        if (!target) {
            hide();
            return;
        }
        const QRect around(target->mapTo(parentWidget(), QPoint(0, 0)), target->size());
        setGeometry(around.adjusted(-1, -1, 1, 1));
        raise();
        show();
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // A frame shown again from elsewhere (a window snapshot brought
        // back) draws only while it is where the focus is.
        if (!m_target || m_target != focus::framed()) {
            QTimer::singleShot(0, this, [this] { follow(); });
            return;
        }
        QPainter painter(this);
        painter.setPen(VbColor::toQColor(VbColor::Light));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        painter.setPen(VbColor::toQColor(VbColor::Hover));
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }

private:
    QPointer<QWidget> m_target;
};

struct Window
{
    QPointer<QWidget> window;
    QPointer<FocusFrame> frame;
    // The stops in Tab order, and the control whose click a key on a
    // caption or picture stop runs.
    QList<QPointer<QWidget>> stops;
    QHash<const QObject *, QPointer<QObject>> press;
    std::function<void(QWidget *)> chosen;
};

Window &shared()
{
    static Window w;
    return w;
}

bool isStop(const QObject *o)
{
    for (const QPointer<QWidget> &w : shared().stops) {
        if (w == o)
            return true;
    }
    return false;
}

void followFocus()
{
    if (shared().frame)
        shared().frame->follow();
}

// Sees the keys and mouse presses of the window and its controls.
class Watcher : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            return keyPressed(watched, static_cast<QKeyEvent *>(event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            setKeyboardMode(false);
            break;
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
            if (watched != shared().frame && watched->isWidgetType())
                followFocus();
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool keyPressed(QObject *watched, QKeyEvent *key)
    {
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (mods == Qt::NoModifier || mods == Qt::ShiftModifier)
                setKeyboardMode(true);
            return false;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space: {
            const auto it = shared().press.constFind(watched);
            if (mods != Qt::NoModifier || it == shared().press.cend() || !it.value())
                return false;
            // The signal a click gives, so that the very handler of the
            // click runs; a held key clicks once.
            if (!key->isAutoRepeat()) {
                if (shared().chosen && watched->isWidgetType())
                    shared().chosen(static_cast<QWidget *>(watched));
                QMetaObject::invokeMethod(it.value(), "clicked");
            }
            return true;
        }
        default:
            return false;
        }
    }
};

} // namespace

bool keyboardMode()
{
    return keyboard;
}

void setKeyboardMode(bool on)
{
    if (keyboard == on)
        return;
    keyboard = on;
    followFocus();
}

QWidget *framed()
{
    const Window &w = shared();
    QWidget *focus = QApplication::focusWidget();
    if (!keyboard || !w.window || !focus || focus->window() != w.window || !focus->isVisible() ||
        !isStop(focus))
        return nullptr;
    return focus;
}

bool isFrame(const QObject *o)
{
    return o && o == shared().frame;
}

void install(MenuControls &c, std::function<void(QWidget *control)> chosen)
{
    Window &w = shared();
    w.window = c.window;
    w.chosen = std::move(chosen);
    keyboard = false;
    w.stops.clear();
    w.press.clear();

    QList<QWidget *> order;
    for (Medium m : Media)
        order << c.tab(m).caption;
    for (int i = 1; i <= 14; ++i)
        order << c.lbl[i];
    // The panels' letters, from the top.
    QList<QWidget *> letters;
    for (const MenuControls::PanelControls &p : c.panels)
        letters << p.letter;
    std::stable_sort(letters.begin(), letters.end(), [](const QWidget *a, const QWidget *b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    // The check boxes of every medium and of the loose search stand above
    // the search box, from the left.
    order << letters << c.imgZK << c.chkVsechnaMedia << c.chkPriblizne << c.txtHledat;
    for (Medium m : Media)
        order << c.tab(m).option;
    // A panel is one stop, which a screen reader reads whole.
    QList<QWidget *> panels;
    for (const MenuControls::PanelControls &p : c.panels)
        panels << p.pane;
    // The way forward after a miss stands in the results table's place.
    order << c.Seznam << c.Hledat;
    for (size_t i = 1; i < c.lblNabidka.size(); ++i)
        order << c.lblNabidka[i];
    order << panels << c.Label8;
    for (QWidget *stop : order) {
        w.stops << stop;
        // A caption or picture takes the focus from the keyboard only: a
        // click leaves the focus where it was.
        if (qobject_cast<Caption *>(stop) || qobject_cast<Picture *>(stop)) {
            stop->setFocusPolicy(Qt::TabFocus);
            if (!panels.contains(stop))
                w.press.insert(stop, stop);
        }
    }
    // The logo stands for the search button, which shows over it only
    // under the pointer.
    w.press.insert(c.imgZK, c.imgHledat);
    for (int i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order.at(i), order.at(i + 1));

    w.frame = new FocusFrame(c.window);
    auto *watcher = new Watcher(c.window);
    c.window->installEventFilter(watcher);
    for (QWidget *child : c.window->findChildren<QWidget *>()) {
        if (child != w.frame)
            child->installEventFilter(watcher);
    }
    // The window itself holds the focus until a key moves it: when it
    // becomes active it gives the focus back to what held it, and Tab then
    // starts at the first tab.
    c.window->setFocus(Qt::OtherFocusReason);
    QObject::connect(qApp, &QApplication::focusChanged, c.window,
                     [window = c.window](QWidget *, QWidget *now) {
                         // The window hands the focus on to the next control when the
                         // focused one hides. A caption or picture that gets it so, while the
                         // mouse leads, gives it back to the window: it shows no frame then,
                         // and should not take Enter or Space unseen.
                         if (now && !keyboard && shared().press.contains(now)) {
                             // Later: the window sets its own record of the focus after this.
                             QTimer::singleShot(0, now, [now, window] {
                                 if (!keyboard && now->hasFocus())
                                     window->setFocus(Qt::OtherFocusReason);
                             });
                         }
                         followFocus();
                     });
}

bool hiddenUnderFocus(const QWidget *window)
{
    const QWidget *focus = window->focusWidget();
    return focus && focus != window && !focus->isVisible();
}

void handOn(MenuControls &c, const WindowState &state)
{
    QWidget *hidden = c.window->focusWidget();
    if (!hidden || hidden == c.window || hidden->isVisible() || !c.window->isVisible())
        return;
    // While a section loads, its table is hidden and comes back with the
    // section: the focus waits on the control it was on.
    if (state.barShown)
        return;
    QWidget *to = nullptr;
    const auto isEntry = [&c](const QWidget *w) {
        return std::find(c.lbl.begin() + 1, c.lbl.end(), w) != c.lbl.end();
    };
    QWidget *tab = nullptr;
    for (Medium m : Media) {
        if (state.browse.Koren == Index::mediumName(m))
            tab = c.tab(m).caption;
    }
    // The panel that shows, and the letter of the panel that holds hidden.
    QWidget *shownPanel = nullptr;
    QWidget *letterOfHidden = nullptr;
    for (const MenuControls::PanelControls &p : c.panels) {
        if (p.pane->isVisible())
            shownPanel = p.pane;
        if (hidden == p.pane || p.pane->isAncestorOf(hidden))
            letterOfHidden = p.letter;
    }
    if (shownPanel)
        to = shownPanel;
    else if (isEntry(hidden) && tab)
        to = tab;
    else if (c.Hledat->isVisible())
        to = c.Hledat;
    else if (c.Seznam->isVisible())
        to = c.Seznam;
    else if (c.txtHledat->isVisible())
        to = c.txtHledat;
    else if (letterOfHidden)
        to = letterOfHidden;
    else if (tab)
        to = tab;
    else
        to = c.imgZK;
    // Without the keyboard leading the window takes it: no control shows a
    // focus that a click did not give (a caption is framed, a table marks
    // its current cell).
    if (!keyboard)
        to = c.window;
    to->setFocus(Qt::OtherFocusReason);
}

void intoPanel(MenuControls &c, const WindowState &state)
{
    for (const MenuControls::PanelControls &p : c.panels) {
        if (p.panel == state.panel && p.pane->isVisible())
            p.pane->setFocus(Qt::OtherFocusReason);
    }
}

void toFirstTab(MenuControls &c)
{
    c.tab(Media.front()).caption->setFocus(Qt::OtherFocusReason);
    setKeyboardMode(true);
}

} // namespace focus
