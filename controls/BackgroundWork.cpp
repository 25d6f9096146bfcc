#include "controls/BackgroundWork.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <deque>
#include <memory>
#include <optional>
#include <thread>

namespace BackgroundWork {
namespace {

// Input held back during the work, or a call put off until after it. An
// event is kept as the values it was made of and made again when it is
// handed on: the points of a pointer event share their data with the
// device's state, which Qt goes on changing as later events come, so a copy
// made early would move with the pointer.
struct Held
{
    QPointer<QObject> target;
    std::function<std::unique_ptr<QEvent>()> event; // empty for a call
    std::function<void()> call;
};

struct Running
{
    Task task;
    QPointer<QWidget> window;
    std::atomic<bool> stop{false};
    std::atomic<qint64> progress{0};
    std::thread worker;
    bool cancelled = false;
    bool closing = false;
    bool finishing = false;   // its closing step runs
    std::optional<Task> next; // a work that the closing step started

    // A program that ends without its event loop (the window gone with the
    // work still running) stops and waits for the worker.
    ~Running()
    {
        if (worker.joinable()) {
            stop = true;
            worker.join();
        }
    }
};

std::unique_ptr<Running> running;
std::deque<Held> held;
int handingOn = 0; // held items posted to the event loop and not yet delivered
QTimer *progressTimer = nullptr;
std::function<void(const std::atomic<bool> &)> workerHook;
std::function<void()> finishedHook;

// How to make an input event again from its values.
std::function<std::unique_ptr<QEvent>()> recipeOf(const QEvent *e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const auto *m = static_cast<const QMouseEvent *>(e);
        return
            [type = m->type(), pos = m->position(), scene = m->scenePosition(), global = m->globalPosition(),
             button = m->button(), buttons = m->buttons(), mods = m->modifiers(),
             device = m->pointingDevice(), time = m->timestamp()]() -> std::unique_ptr<QEvent> {
                auto made =
                    std::make_unique<QMouseEvent>(type, pos, scene, global, button, buttons, mods, device);
                made->setTimestamp(time);
                return made;
            };
    }
    case QEvent::Wheel: {
        const auto *w = static_cast<const QWheelEvent *>(e);
        return [pos = w->position(), global = w->globalPosition(), pixel = w->pixelDelta(),
                angle = w->angleDelta(), buttons = w->buttons(), mods = w->modifiers(), phase = w->phase(),
                inverted = w->inverted(), source = w->source(), device = w->pointingDevice(),
                time = w->timestamp()]() -> std::unique_ptr<QEvent> {
            auto made = std::make_unique<QWheelEvent>(pos, global, pixel, angle, buttons, mods, phase,
                                                      inverted, source, device);
            made->setTimestamp(time);
            return made;
        };
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto *k = static_cast<const QKeyEvent *>(e);
        return [type = k->type(), key = k->key(), mods = k->modifiers(), scan = k->nativeScanCode(),
                virt = k->nativeVirtualKey(), nativeMods = k->nativeModifiers(), text = k->text(),
                repeat = k->isAutoRepeat(), count = ushort(k->count()), device = k->device(),
                time = k->timestamp()]() -> std::unique_ptr<QEvent> {
            auto made = std::make_unique<QKeyEvent>(type, key, mods, scan, virt, nativeMods, text, repeat,
                                                    count, device);
            made->setTimestamp(time);
            return made;
        };
    }
    case QEvent::Enter: {
        const auto *en = static_cast<const QEnterEvent *>(e);
        return [pos = en->position(), scene = en->scenePosition(), global = en->globalPosition(),
                device = en->pointingDevice()]() -> std::unique_ptr<QEvent> {
            return std::make_unique<QEnterEvent>(pos, scene, global, device);
        };
    }
    default: {
        const std::shared_ptr<QEvent> copy(e->clone());
        return [copy]() { return std::unique_ptr<QEvent>(copy->clone()); };
    }
    }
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

void stopWork(bool closing)
{
    if (!running)
        return;
    running->stop = true;
    if (closing)
        running->closing = true;
    else
        running->cancelled = true;
}

// Sees every event of the program before Qt routes it within a window:
// input given to a window while a work runs is held, Escape stops the work,
// and a close request stops it and goes through.
class Gate : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (!running || !watched->isWindowType())
            return false;
        if (e->type() == QEvent::Close) {
            stopWork(true);
            held.clear();
            return false;
        }
        if (!isInput(e->type()))
            return false;
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
            const auto *key = static_cast<const QKeyEvent *>(e);
            const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
            if (key->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
                if (e->type() == QEvent::KeyPress)
                    stopWork(false);
                return true;
            }
            if (key->key() == Qt::Key_Q && mods == Qt::ControlModifier) {
                if (e->type() == QEvent::KeyPress && running->window) {
                    stopWork(true);
                    held.clear();
                    running->window->close();
                }
                return true;
            }
        }
        held.push_back({watched, recipeOf(e), {}});
        return true;
    }
};

void installGate()
{
    static Gate *gate = nullptr;
    if (gate)
        return;
    gate = new Gate;
    gate->moveToThread(qApp->thread());
    qApp->installEventFilter(gate);
    // The program does not end while a worker still runs.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
        if (running && running->worker.joinable()) {
            running->stop = true;
            running->worker.join();
        }
    });
}

// Hands the held input and calls on to the event loop, oldest first. One
// that starts a new work has the rest held again behind it.
void handOn()
{
    while (!held.empty()) {
        Held item = std::move(held.front());
        held.pop_front();
        if (!item.target)
            continue;
        ++handingOn;
        QMetaObject::invokeMethod(
            qApp,
            [item = std::make_shared<Held>(std::move(item))] {
                --handingOn;
                if (!item->target)
                    return;
                if (item->event) {
                    const std::unique_ptr<QEvent> event = item->event();
                    QCoreApplication::sendEvent(item->target, event.get());
                } else {
                    whenIdle(item->target, item->call);
                }
            },
            Qt::QueuedConnection);
    }
}

void showProgress()
{
    if (running && running->task.progressShown)
        running->task.progressShown(running->progress.load(std::memory_order_relaxed));
}

void startNow(QWidget *window, Task task);

// The work is over: its closing step runs with the window still counted
// busy, so that handlers reached by the step's own showing and hiding wait
// behind the held input, as they would behind the work. A work that the
// step starts runs next, before anything held.
void finish()
{
    if (!running || running->finishing)
        return;
    Running &done = *running;
    if (done.worker.joinable())
        done.worker.join();
    progressTimer->stop();
    QApplication::restoreOverrideCursor();
    done.finishing = true;
    if (done.closing || !done.window) {
        held.clear();
    } else if (done.cancelled) {
        if (done.task.cancelled)
            done.task.cancelled();
    } else {
        showProgress();
        if (done.task.finished)
            done.task.finished();
        if (finishedHook)
            finishedHook();
    }
    std::optional<Task> next = std::move(done.next);
    QPointer<QWidget> window = done.window;
    running.reset();
    if (next && window)
        startNow(window, std::move(*next));
    else
        handOn();
}

void startNow(QWidget *window, Task task)
{
    installGate();
    if (!progressTimer) {
        progressTimer = new QTimer(qApp);
        progressTimer->setInterval(ProgressInterval);
        QObject::connect(progressTimer, &QTimer::timeout, &showProgress);
    }
    running = std::make_unique<Running>();
    running->task = std::move(task);
    running->window = window;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    progressTimer->start();
    Running *r = running.get();
    r->worker = std::thread([r, hook = workerHook] {
        if (hook)
            hook(r->stop);
        r->task.work(r->stop, r->progress);
        QMetaObject::invokeMethod(qApp, &finish, Qt::QueuedConnection);
    });
}

} // namespace

void start(QWidget *window, Task task)
{
    if (running && running->finishing && !running->next) {
        running->next = std::move(task);
        return;
    }
    if (running || !held.empty()) {
        whenIdle(window, [window, task = std::move(task)]() mutable { start(window, std::move(task)); });
        return;
    }
    startNow(window, std::move(task));
}

bool busy()
{
    return running && !running->finishing;
}

bool idle()
{
    return !running && held.empty() && handingOn == 0;
}

void whenIdle(QObject *context, std::function<void()> fn)
{
    if (!running && held.empty()) {
        fn();
        return;
    }
    held.push_back({context, nullptr, std::move(fn)});
}

void setWorkerHook(std::function<void(const std::atomic<bool> &stop)> hook)
{
    workerHook = std::move(hook);
}

void setFinishedHook(std::function<void()> hook)
{
    finishedHook = std::move(hook);
}

void cancel()
{
    stopWork(false);
}

} // namespace BackgroundWork
