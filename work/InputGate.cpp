/*
 * Holds input for one window while its owner reports work, then replays it afterwards. While
 * working, input events that reach the window's native window are kept in m_held as recipes that
 * rebuild them, and whenIdle calls wait in the same queue. handOn then delivers them in arrival
 * order, one item per queued event-loop turn, so a work started by a replayed event holds
 * everything after it. Close requests drop the queue, and keys the owner marks Stop, Quit or Once
 * are handled instead of held.
 */
#include "work/InputGate.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

namespace {

// The input device an event came from, kept as a guarded pointer: a device
// unplugged meanwhile gives its place to the primary one.
template <typename Device> const Device *deviceOr(const QPointer<const Device> &device, const Device *primary)
{
    // A device unplugged while its event waited leaves the guarded pointer null, and the rebuilt
    // event uses primary instead.
    return device ? device.data() : primary;
}

// How to make an input event again from its values.
std::function<std::unique_ptr<QEvent>()> recipeOf(const QEvent *e)
{
    // Mouse, wheel, key and enter events are rebuilt from their values rather than cloned, so each
    // carries only a guarded device pointer; each call returns a fresh event that the caller owns.
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const auto *m = static_cast<const QMouseEvent *>(e);
        return [type = m->type(), pos = m->position(), scene = m->scenePosition(),
                global = m->globalPosition(), button = m->button(), buttons = m->buttons(),
                mods = m->modifiers(), device = QPointer<const QPointingDevice>(m->pointingDevice()),
                time = m->timestamp()]() -> std::unique_ptr<QEvent> {
            auto made =
                std::make_unique<QMouseEvent>(type, pos, scene, global, button, buttons, mods,
                                              deviceOr(device, QPointingDevice::primaryPointingDevice()));
            made->setTimestamp(time);
            return made;
        };
    }
    case QEvent::Wheel: {
        const auto *w = static_cast<const QWheelEvent *>(e);
        return [pos = w->position(), global = w->globalPosition(), pixel = w->pixelDelta(),
                angle = w->angleDelta(), buttons = w->buttons(), mods = w->modifiers(), phase = w->phase(),
                inverted = w->inverted(), source = w->source(),
                device = QPointer<const QPointingDevice>(w->pointingDevice()),
                time = w->timestamp()]() -> std::unique_ptr<QEvent> {
            auto made = std::make_unique<QWheelEvent>(
                pos, global, pixel, angle, buttons, mods, phase, inverted, source,
                deviceOr(device, QPointingDevice::primaryPointingDevice()));
            made->setTimestamp(time);
            return made;
        };
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto *k = static_cast<const QKeyEvent *>(e);
        return [type = k->type(), key = k->key(), mods = k->modifiers(), scan = k->nativeScanCode(),
                virt = k->nativeVirtualKey(), nativeMods = k->nativeModifiers(), text = k->text(),
                repeat = k->isAutoRepeat(), count = ushort(k->count()),
                device = QPointer<const QInputDevice>(k->device()),
                time = k->timestamp()]() -> std::unique_ptr<QEvent> {
            auto made = std::make_unique<QKeyEvent>(type, key, mods, scan, virt, nativeMods, text, repeat,
                                                    count, deviceOr(device, QInputDevice::primaryKeyboard()));
            made->setTimestamp(time);
            return made;
        };
    }
    case QEvent::Enter: {
        const auto *en = static_cast<const QEnterEvent *>(e);
        return [pos = en->position(), scene = en->scenePosition(), global = en->globalPosition(),
                device = QPointer<const QPointingDevice>(en->pointingDevice())]() -> std::unique_ptr<QEvent> {
            return std::make_unique<QEnterEvent>(pos, scene, global,
                                                 deviceOr(device, QPointingDevice::primaryPointingDevice()));
        };
    }
    default: {
        // Held through shared_ptr because std::function needs a copyable callable; the stored copy
        // is cloned again on every call.
        const std::shared_ptr<QEvent> copy(e->clone());
        return [copy]() { return std::unique_ptr<QEvent>(copy->clone()); };
    }
    }
}

// Only these types are held while working; any other event, such as a paint, passes the gate
// untouched.
bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
    case QEvent::NativeGesture:
    case QEvent::Shortcut:
        return true;
    default:
        return false;
    }
}

} // namespace

// The widget filter only sees Close; hold() adds the filter for input on the native window.
InputGate::InputGate(QWidget *window, Owner owner)
    : QObject(window), m_window(window), m_owner(std::move(owner))
{
    // A close request reaches the widget itself when it comes from close()
    // rather than from the window system.
    window->installEventFilter(this);
}

InputGate::~InputGate() = default;

void InputGate::setKeys(Keys keys, std::function<void(const QKeyEvent &)> heldOnce)
{
    m_keys = std::move(keys);
    m_heldOnce = std::move(heldOnce);
}

// The gate stands on the window's native window, where Qt's input for the
// window arrives before it is routed to a control.
void InputGate::hold()
{
    QWindow *handle = m_window ? m_window->windowHandle() : nullptr;
    // Nothing changes when the native window is unchanged; a changed one moves the filter, and a
    // null handle leaves nothing gated.
    if (handle == m_gated)
        return;
    if (m_gated)
        m_gated->removeEventFilter(this);
    m_gated = handle;
    if (handle)
        handle->installEventFilter(this);
}

bool InputGate::idle() const
{
    // Held items stop counting while one is delivered, so input and whenIdle calls that arise
    // inside a replayed event run at once instead of queueing behind the rest.
    return !m_owner.working() && (m_held.empty() || m_delivering);
}

void InputGate::whenIdle(QObject *context, std::function<void()> fn)
{
    if (idle()) {
        fn();
        return;
    }
    // A call has no recipe, and its context is the target, so it is skipped if the context is gone
    // by hand-on time.
    m_held.push_back({context, nullptr, std::move(fn)});
}

void InputGate::drop()
{
    m_held.clear();
}

bool InputGate::eventFilter(QObject *watched, QEvent *e)
{
    // A close from either filtered object tells a working owner, discards everything held, and
    // still lets the close go through.
    if (e->type() == QEvent::Close) {
        if (m_owner.working())
            m_owner.closing();
        drop();
        return false;
    }
    // Everything reaching only the widget passes, as does all input while idle.
    if (idle() || watched != m_gated || !isInput(e->type()))
        return false;
    bool once = false;
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<const QKeyEvent *>(e);
        const Key meaning = m_keys ? m_keys(*key) : Key::Other;
        const bool press = e->type() == QEvent::KeyPress;
        // Stop acts only while working; when nothing runs, Escape is held like any other key. Its
        // release is swallowed as well.
        if (meaning == Key::Stop && m_owner.working()) {
            if (press)
                m_owner.stop();
            return true;
        }
        // Quit closes the window whether or not a work runs, and neither its press nor its release
        // is replayed.
        if (meaning == Key::Quit) {
            if (press) {
                if (m_owner.working())
                    m_owner.closing();
                drop();
                m_window->close();
            }
            return true;
        }
        // Only the first Once press is held: a second press, e.g. an auto-repeat, is swallowed
        // while one waits. Releases fall through and are held.
        if (meaning == Key::Once && press) {
            for (const Held &h : m_held) {
                if (h.once)
                    return true; // already held: it acts once
            }
            once = true;
            if (m_heldOnce && !key->isAutoRepeat())
                m_heldOnce(*key);
        }
    }
    m_held.push_back({watched, recipeOf(e), {}, once});
    return true;
}

void InputGate::handOn()
{
    // m_handing keeps one hand-on queued at a time; queueing lets the current event finish before
    // replay begins.
    if (m_handing || m_owner.working() || m_held.empty())
        return;
    m_handing = true;
    QMetaObject::invokeMethod(this, &InputGate::handOnNext, Qt::QueuedConnection);
}

void InputGate::handOnNext()
{
    m_handing = false;
    // A work started meanwhile keeps the queue; its own finish calls handOn again.
    if (m_owner.working())
        return;
    // Dead targets are skipped, but at most one live item is delivered per turn; the rest waits
    // for the next queued turn, or for a work it started.
    while (!m_held.empty()) {
        Held item = std::move(m_held.front());
        m_held.pop_front();
        if (!item.target)
            continue;
        m_delivering = true;
        if (item.event) {
            const std::unique_ptr<QEvent> event = item.event();
            QCoreApplication::sendEvent(item.target, event.get());
        } else {
            item.call();
        }
        m_delivering = false;
        break;
    }
    handOn();
}
