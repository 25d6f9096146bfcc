#include "app/LongWork.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

#include <chrono>
#include <deque>
#include <future>
#include <memory>

// QEvent lets this class (the name Qt's own test library uses for the same
// purpose) mark an event as coming from the window system, so that input
// handed on after the work is treated as the original was (a click gives
// focus, for one). The definition is the same as the test library's.
class QSpontaneKeyEvent
{
public:
    static inline void setSpontaneous(QEvent *ev) { ev->setSpontaneous(); }
};

namespace LongWork {
namespace {

// Input held back during the work, or a handler call put off until after it.
struct Held
{
    QPointer<QObject> target;
    std::unique_ptr<QEvent> event; // null for a call
    std::function<void()> call;
};

int depth = 0;
bool closeRequested = false;
bool replaying = false; // the held items are being handed on
bool replayScheduled = false;
QEvent *passing = nullptr; // the held event being handed on now
std::deque<Held> held;
QElapsedTimer sinceBreath;
std::function<void(Moment)> breathHook;

bool holding()
{
    return depth > 0 || (!held.empty() && !replaying);
}

// A copy of an input event that owns its own data. Mouse, wheel and key
// events are built afresh from their values: their points are shared with
// the event being delivered, which Qt changes as it passes it on.
std::unique_ptr<QEvent> copyOf(const QEvent *e)
{
    QEvent *copy = nullptr;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const auto *m = static_cast<const QMouseEvent *>(e);
        copy = new QMouseEvent(m->type(), m->position(), m->scenePosition(), m->globalPosition(), m->button(),
                               m->buttons(), m->modifiers(), m->pointingDevice());
        static_cast<QMouseEvent *>(copy)->setTimestamp(m->timestamp());
        break;
    }
    case QEvent::Wheel: {
        const auto *w = static_cast<const QWheelEvent *>(e);
        copy = new QWheelEvent(w->position(), w->globalPosition(), w->pixelDelta(), w->angleDelta(),
                               w->buttons(), w->modifiers(), w->phase(), w->inverted(), w->source(),
                               w->pointingDevice());
        static_cast<QWheelEvent *>(copy)->setTimestamp(w->timestamp());
        break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto *k = static_cast<const QKeyEvent *>(e);
        copy = new QKeyEvent(k->type(), k->key(), k->modifiers(), k->nativeScanCode(), k->nativeVirtualKey(),
                             k->nativeModifiers(), k->text(), k->isAutoRepeat(), ushort(k->count()),
                             k->device());
        static_cast<QKeyEvent *>(copy)->setTimestamp(k->timestamp());
        break;
    }
    case QEvent::Enter: {
        const auto *en = static_cast<const QEnterEvent *>(e);
        copy =
            new QEnterEvent(en->position(), en->scenePosition(), en->globalPosition(), en->pointingDevice());
        break;
    }
    default:
        copy = e->clone();
        break;
    }
    return std::unique_ptr<QEvent>(copy);
}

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
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
        return true;
    default:
        return false;
    }
}

// Sees every event of the program; holds back the input that the window
// system hands to a window while the work runs, and notes a close request.
// Input reaches the program's windows first, before Qt routes it to the
// control under the pointer or with the focus.
class Gate : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e == passing || !watched->isWindowType() || !holding())
            return false;
        if (e->type() == QEvent::Close) {
            if (depth == 0)
                return false;
            closeRequested = true;
            return true;
        }
        if (!isInput(e->type()))
            return false;
        held.push_back({watched, copyOf(e), {}});
        return true;
    }
};

void installGate()
{
    static Gate *gate = nullptr;
    if (!gate) {
        gate = new Gate;
        gate->moveToThread(qApp->thread());
        qApp->installEventFilter(gate);
    }
}

// Hands on the held input and calls, oldest first, until one of them
// starts a long work of its own (which then holds what comes meanwhile).
void replay()
{
    replayScheduled = false;
    if (depth > 0 || replaying)
        return;
    replaying = true;
    while (!held.empty() && depth == 0) {
        Held item = std::move(held.front());
        held.pop_front();
        if (!item.target)
            continue;
        if (item.event) {
            QSpontaneKeyEvent::setSpontaneous(item.event.get());
            passing = item.event.get();
            QCoreApplication::sendEvent(item.target, item.event.get());
            passing = nullptr;
        } else {
            item.call();
        }
    }
    replaying = false;
}

void breathe(Moment moment, bool mayThrow = true)
{
    if (depth == 0)
        return;
    sinceBreath.restart();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (breathHook)
        breathHook(moment);
    if (closeRequested && mayThrow)
        throw Abandoned{};
}

void scheduleReplay()
{
    if (replayScheduled || replaying || held.empty())
        return;
    replayScheduled = true;
    QMetaObject::invokeMethod(qApp, &replay, Qt::QueuedConnection);
}

} // namespace

bool run(QWidget *window, const std::function<void()> &work)
{
    if (depth > 0) {
        work();
        return true;
    }
    installGate();
    ++depth;
    sinceBreath.start();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool abandoned = false;
    try {
        work();
    } catch (const Abandoned &) {
        abandoned = true;
    } catch (...) {
        --depth;
        QApplication::restoreOverrideCursor();
        throw;
    }
    --depth;
    QApplication::restoreOverrideCursor();
    if (closeRequested) {
        // Nothing held is handed on: the program ends.
        closeRequested = false;
        held.clear();
        if (window)
            window->close();
        else
            QCoreApplication::quit();
        return !abandoned;
    }
    // The held input comes next, before anything else the window has to
    // do, as the system's queue would hand it on after a handler. Within a
    // replay, the replay goes on with it.
    replay();
    return true;
}

bool busy()
{
    return depth > 0;
}

void keepAliveNow()
{
    breathe(Moment::Breath);
}

void keepPainted()
{
    if (depth > 0 && sinceBreath.elapsed() >= PumpInterval)
        breathe(Moment::Breath, false);
}

void keepAlive()
{
    if (depth > 0 && sinceBreath.elapsed() >= PumpInterval)
        keepAliveNow();
}

void inWorker(const std::function<void(const std::atomic<bool> &stop)> &fn)
{
    std::atomic<bool> stop{false};
    if (depth == 0) {
        fn(stop);
        return;
    }
    // What the window has to show reaches the screen before the step.
    breathe(Moment::BeforeWorker);
    std::future<void> task = std::async(std::launch::async, [&] { fn(stop); });
    while (task.wait_for(std::chrono::milliseconds(PumpInterval)) != std::future_status::ready) {
        try {
            keepAliveNow();
        } catch (...) {
            stop = true;
            task.wait();
            throw;
        }
    }
    task.get();
}

bool deferWhileBusy(QObject *context, std::function<void()> fn)
{
    if (!holding())
        return false;
    held.push_back({context, nullptr, std::move(fn)});
    if (depth == 0)
        scheduleReplay();
    return true;
}

void setBreathHook(std::function<void(Moment)> hook)
{
    breathHook = std::move(hook);
}

} // namespace LongWork
