#include "work/BackgroundWork.h"

#include "core/handoff.h"

#include <QApplication>
#include <QCursor>
#include <QFutureWatcher>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <unistd.h>

namespace BackgroundWork {
namespace {

// What one work's worker and its window share. The worker keeps its own
// reference: a work given up goes on alone until it returns.
struct Shared
{
    std::atomic<bool> stop{false};
    Progress progress;
};

// The pool the works run in. Never destroyed: a pool's destructor waits for
// its threads, and a worker given up may still be stuck in a read when the
// program ends. A given-up worker keeps its thread, so there is room for
// more than one.
QThreadPool &pool()
{
    static QThreadPool *const threads = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(16);
        return p;
    }();
    return *threads;
}

// The works whose worker has not returned, so that the program's end can
// stop them all. Never destroyed, like the pool.
struct Live
{
    std::mutex lock;
    std::vector<std::shared_ptr<Shared>> works;
};

Live &live()
{
    static Live *const l = new Live;
    return *l;
}

std::function<void(const std::atomic<bool> &)> workerHook;
std::function<void(const std::atomic<bool> &)> sortingHook;
std::function<void()> finishedHook;

void atExit()
{
    endProgram(EXIT_FAILURE);
}

// The input device an event came from, kept as a guarded pointer: a device
// unplugged meanwhile gives its place to the primary one.
template <typename Device> const Device *deviceOr(const QPointer<const Device> &device, const Device *primary)
{
    return device ? device.data() : primary;
}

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

// How to make an input event again from its values.
std::function<std::unique_ptr<QEvent>()> recipeOf(const QEvent *e)
{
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

// The long work of one window, a child of it: the running work's watcher,
// its progress timer and the input held meanwhile all go with the window.
// It also stands in the window's way as the input gate: it sees the input
// given to the window before Qt routes it to a control.
class Owner : public QObject
{
public:
    Owner(QWidget *window, std::function<Key(const QKeyEvent &)> keys)
        : QObject(window), m_window(window), m_keys(std::move(keys)), m_progressTimer(new QTimer(this)),
          m_giveUpTimer(new QTimer(this))
    {
        m_progressTimer->setInterval(ProgressInterval);
        connect(m_progressTimer, &QTimer::timeout, this, &Owner::showProgress);
        m_giveUpTimer->setSingleShot(true);
        m_giveUpTimer->setInterval(GiveUpAfter);
        connect(m_giveUpTimer, &QTimer::timeout, this, &Owner::giveUp);
        // A close request reaches the widget itself when it comes from
        // close() rather than from the window system.
        window->installEventFilter(this);
        s_main = this;
    }

    // The window goes with a work running: the work is told to stop and
    // goes on alone; none of its steps runs.
    ~Owner() override
    {
        if (m_run) {
            m_run->shared->stop = true;
            if (!m_run->finishing)
                QApplication::restoreOverrideCursor();
        }
    }

    static Owner *of(QWidget *window)
    {
        if (!window)
            return nullptr;
        for (QObject *child : window->children()) {
            if (auto *o = dynamic_cast<Owner *>(child))
                return o;
        }
        return nullptr;
    }

    // The owner that stands for context: its window's, else the main one's.
    static Owner *forContext(QObject *context)
    {
        if (auto *w = qobject_cast<QWidget *>(context)) {
            QWidget *window = w->window();
            if (s_main && s_main->parent() == window)
                return s_main;
            if (Owner *o = of(window))
                return o;
        }
        return s_main;
    }

    static QPointer<Owner> s_main;

    void setKeys(std::function<Key(const QKeyEvent &)> keys) { m_keys = std::move(keys); }

    void start(Task task)
    {
        if (m_run && m_run->finishing && !m_run->next) {
            m_run->next = std::move(task);
            return;
        }
        if (!idle()) {
            whenIdle(m_window, [this, task = std::move(task)]() mutable { start(std::move(task)); });
            return;
        }
        startNow(std::move(task));
    }

    bool busy() const { return m_run && !m_run->finishing; }
    // The item being handed on runs as if nothing waited: what it starts or
    // puts off comes before the items held behind it.
    bool idle() const { return !m_run && (m_held.empty() || m_delivering); }
    Phase phase() const { return busy() ? m_run->shared->progress.phase.load() : Phase::Reading; }

    void whenIdle(QObject *context, std::function<void()> fn)
    {
        if (idle()) {
            fn();
            return;
        }
        m_held.push_back({context, nullptr, std::move(fn)});
    }

    // Escape (closing false) or a close request (closing true).
    void stop(bool closing)
    {
        if (!m_run || m_run->finishing)
            return;
        m_run->shared->stop = true;
        m_run->watcher->cancel();
        if (closing)
            m_run->closing = true;
        else
            m_run->cancelled = true;
        if (!m_giveUpTimer->isActive())
            m_giveUpTimer->start();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Close) {
            if (m_run)
                stop(true);
            m_held.clear();
            return false;
        }
        if (idle() || watched != m_gated || !isInput(e->type()))
            return false;
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
            const auto *key = static_cast<const QKeyEvent *>(e);
            const Key meaning = m_keys ? m_keys(*key) : Key::Other;
            if (meaning == Key::Stop && m_run) {
                if (e->type() == QEvent::KeyPress)
                    stop(false);
                return true;
            }
            if (meaning == Key::Quit) {
                if (e->type() == QEvent::KeyPress) {
                    stop(true);
                    m_held.clear();
                    m_window->close();
                }
                return true;
            }
        }
        m_held.push_back({watched, recipeOf(e), {}});
        return true;
    }

private:
    struct Run
    {
        Task task;
        std::shared_ptr<Shared> shared;
        QFutureWatcher<void> *watcher = nullptr;
        bool cancelled = false;
        bool closing = false;
        bool finishing = false;   // its closing step runs
        std::optional<Task> next; // a work that the closing step started
    };

    // The input gate stands on the window's native window, where Qt's
    // input for the window arrives before it is routed to a control.
    void gate()
    {
        QWindow *handle = m_window->windowHandle();
        if (handle == m_gated)
            return;
        if (m_gated)
            m_gated->removeEventFilter(this);
        m_gated = handle;
        if (handle)
            handle->installEventFilter(this);
    }

    void startNow(Task task)
    {
        gate();
        // Run before the destructors of statics made so far, this work's
        // own among them (exit() runs its handlers in reverse order).
        std::atexit(&atExit);
        m_run = std::make_unique<Run>();
        m_run->task = std::move(task);
        auto shared = std::make_shared<Shared>();
        m_run->shared = shared;
        {
            const std::lock_guard<std::mutex> guard(live().lock);
            live().works.push_back(shared);
        }
        m_run->watcher = new QFutureWatcher<void>(this);
        connect(m_run->watcher, &QFutureWatcherBase::finished, this, [this, watcher = m_run->watcher] {
            if (m_run && m_run->watcher == watcher)
                finish();
        });
        // The phase's change (the only progress the future itself carries)
        // is shown at once.
        connect(m_run->watcher, &QFutureWatcherBase::progressValueChanged, this, &Owner::showProgress);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_progressTimer->start();
        static Handoff handoff;
        auto handing = handoff.hand();
        QFuture<void> future = QtConcurrent::run(
            &pool(), [shared, work = m_run->task.work, hook = workerHook](QPromise<void> &promise) {
                handoff.take();
                shared->progress.promise = &promise;
                shared->progress.stop = &shared->stop;
                if (hook)
                    hook(shared->stop);
                work(shared->stop, shared->progress);
                shared->progress.promise = nullptr;
                const std::lock_guard<std::mutex> guard(live().lock);
                std::erase(live().works, shared);
            });
        handing.unlock();
        m_run->watcher->setFuture(future);
    }

    void showProgress()
    {
        if (busy())
            tell(*m_run);
    }

    static void tell(const Run &r)
    {
        if (r.task.progressShown) {
            const Progress &p = r.shared->progress;
            r.task.progressShown(p.value.load(std::memory_order_relaxed), p.phase.load());
        }
    }

    // The worker has not returned in time after Escape or a close request:
    // the window goes on without it, and whatever it makes is dropped.
    void giveUp()
    {
        if (!m_run || m_run->finishing)
            return;
        m_run->watcher->disconnect(this);
        finish();
    }

    // The work is over: its closing step runs with the window still counted
    // busy, so that handlers reached by the step's own showing and hiding
    // wait behind the held input, as they would behind the work. A work
    // that the step starts runs next, before anything held.
    void finish()
    {
        // What the worker made is read from here on. The future orders it
        // through Qt's own locks; the lock the worker took last orders it
        // for a thread checker as well, which cannot see those.
        {
            const std::lock_guard<std::mutex> ordered(live().lock);
        }
        Run &done = *m_run;
        m_giveUpTimer->stop();
        m_progressTimer->stop();
        QApplication::restoreOverrideCursor();
        done.finishing = true;
        if (done.closing) {
            m_held.clear();
        } else if (done.cancelled) {
            if (done.task.cancelled)
                done.task.cancelled();
        } else {
            tell(done);
            if (done.task.finished)
                done.task.finished();
            if (finishedHook)
                finishedHook();
        }
        std::optional<Task> next = std::move(done.next);
        done.watcher->deleteLater();
        m_run.reset();
        if (next)
            startNow(std::move(*next));
        else
            handOn();
    }

    // Hands the held input and calls on through the event loop, one at a
    // time, oldest first: one that starts a new work has the rest wait
    // behind it, and input that comes meanwhile waits behind them all.
    void handOn()
    {
        if (m_handing || m_run || m_held.empty())
            return;
        m_handing = true;
        QMetaObject::invokeMethod(this, &Owner::handOnNext, Qt::QueuedConnection);
    }

    void handOnNext()
    {
        m_handing = false;
        if (m_run)
            return;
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

    QPointer<QWidget> m_window;
    std::function<Key(const QKeyEvent &)> m_keys;
    QPointer<QWindow> m_gated;
    QTimer *m_progressTimer;
    QTimer *m_giveUpTimer;
    std::unique_ptr<Run> m_run;
    std::deque<Held> m_held;
    bool m_handing = false;    // the next held item is posted
    bool m_delivering = false; // a held item is being handed on
};

QPointer<Owner> Owner::s_main;

} // namespace

void Progress::sorting()
{
    phase = Phase::Sorting;
    if (promise)
        promise->setProgressValue(1);
    if (sortingHook && stop)
        sortingHook(*stop);
}

void attach(QWidget *window, std::function<Key(const QKeyEvent &)> keys)
{
    if (Owner *o = Owner::of(window))
        o->setKeys(std::move(keys));
    else
        new Owner(window, std::move(keys));
}

void start(QWidget *window, Task task)
{
    Owner *o = Owner::of(window);
    if (!o)
        o = new Owner(window, {});
    o->start(std::move(task));
}

bool busy()
{
    return Owner::s_main && Owner::s_main->busy();
}

Phase phase()
{
    return Owner::s_main ? Owner::s_main->phase() : Phase::Reading;
}

bool idle()
{
    return !Owner::s_main || Owner::s_main->idle();
}

void whenIdle(QObject *context, std::function<void()> fn)
{
    if (Owner *o = Owner::forContext(context))
        o->whenIdle(context, std::move(fn));
    else
        fn();
}

void cancel()
{
    if (Owner::s_main)
        Owner::s_main->stop(false);
}

void setWorkerHook(std::function<void(const std::atomic<bool> &stop)> hook)
{
    workerHook = std::move(hook);
}

void setSortingHook(std::function<void(const std::atomic<bool> &stop)> hook)
{
    sortingHook = std::move(hook);
}

void setFinishedHook(std::function<void()> hook)
{
    finishedHook = std::move(hook);
}

void endProgram(int status)
{
    {
        const std::lock_guard<std::mutex> guard(live().lock);
        for (const auto &work : live().works)
            work->stop = true;
    }
    if (!pool().waitForDone(GiveUpAfter)) {
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(status);
    }
}

} // namespace BackgroundWork
