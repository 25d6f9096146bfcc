#include "work/BackgroundWork.h"

#include "catalogue/regularfile.h"
#include "core/threadcheck.h"
#include "core/threadpool.h"

#include <QApplication>
#include <QCursor>
#include <QFutureWatcher>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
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
    QPromise<void> promise;
    // The catalogue file the worker opened last.
    RegularFile::Note opened;
};

// The pool the works run in; one that its threads' stuck workers all hold
// is passed by (threadpool::WhenTaken::FreshThread).
QThreadPool &pool()
{
    static QThreadPool &threads = threadpool::make(4);
    return threads;
}

// The works whose worker has not returned, so that the program's end can
// stop them all and wait for them. Never destroyed: a worker given up may
// still return after static destructors ran.
struct Live
{
    std::mutex lock;
    std::condition_variable returned;
    std::vector<std::shared_ptr<Shared>> works;
};

Live &live()
{
    static Live *const l = new Live;
    return *l;
}

// Hooks of tests and of the window, read on the window's thread only.
std::function<void(const std::atomic<bool> &)> workerHook;
std::function<void(const std::atomic<bool> &)> sortingHook;
std::function<void()> finishedHook;
std::function<void(const QString &)> givenUpHook;

void atExit()
{
    endProgram(EXIT_FAILURE);
}

// The long work of one window, a child of it: the running work's watcher,
// its progress timer and the input gate all go with the window.
class Owner : public QObject
{
public:
    Owner(QWidget *window)
        : QObject(window), m_window(window), m_progressTimer(new QTimer(this)),
          m_giveUpTimer(new QTimer(this))
    {
        m_gate = new InputGate(window, {
                                           .working = [this] { return m_run != nullptr; },
                                           .stop = [this] { stop(false); },
                                           .closing = [this] { stop(true); },
                                           .heldOnce = {},
                                       });
        m_progressTimer->setInterval(ProgressInterval);
        connect(m_progressTimer, &QTimer::timeout, this, &Owner::showProgress);
        m_giveUpTimer->setSingleShot(true);
        m_giveUpTimer->setInterval(GiveUpAfter);
        connect(m_giveUpTimer, &QTimer::timeout, this, &Owner::giveUp);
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

    InputGate &gate() { return *m_gate; }

    void start(Task task)
    {
        if (m_run && m_run->finishing && !m_run->next) {
            m_run->next = std::move(task);
            return;
        }
        if (!m_gate->idle()) {
            m_gate->whenIdle(m_window, [this, task = std::move(task)]() mutable { start(std::move(task)); });
            return;
        }
        startNow(std::move(task));
    }

    bool busy() const { return m_run && !m_run->finishing; }
    Phase phase() const { return busy() ? m_run->shared->progress.phase.load() : Phase::Reading; }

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

    void startNow(Task task)
    {
        m_gate->hold();
        // Once, before the first work: run at exit() before the destructors
        // of the statics made so far. Statics that a worker reaches later are
        // never destroyed.
        static const bool registered = std::atexit(&atExit) == 0;
        Q_UNUSED(registered);
        m_run = std::make_unique<Run>();
        m_run->task = std::move(task);
        auto shared = std::make_shared<Shared>();
        shared->progress.toldSorting = [s = shared.get(), hook = sortingHook] {
            s->promise.setProgressValue(1);
            if (hook)
                hook(s->stop);
        };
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
        shared->promise.start();
        m_run->watcher->setFuture(shared->promise.future());
        threadpool::start(
            pool(),
            [shared, work = m_run->task.work, hook = workerHook]() mutable {
                {
                    const RegularFile::Noting noting(shared->opened);
                    if (hook)
                        hook(shared->stop);
                    work(shared->stop, shared->progress);
                    // What the work holds goes here, before it counts as
                    // returned: the program may end once it does.
                    work = nullptr;
                    hook = nullptr;
                }
                // The window reads what the work made once the future says
                // it finished.
                threadcheck::released(shared.get());
                shared->promise.finish();
                const std::lock_guard<std::mutex> guard(live().lock);
                std::erase(live().works, shared);
                live().returned.notify_all();
            },
            threadpool::WhenTaken::FreshThread);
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
        const QString file = m_run->shared->opened.path();
        const bool closing = m_run->closing;
        finish();
        if (!closing && givenUpHook)
            givenUpHook(file);
    }

    // The work is over: its closing step runs with the window still counted
    // busy, so that handlers reached by the step's own showing and hiding
    // wait behind the held input, as they would behind the work. A work
    // that the step starts runs next, before anything held.
    void finish()
    {
        Run &done = *m_run;
        threadcheck::acquired(done.shared.get());
        m_giveUpTimer->stop();
        m_progressTimer->stop();
        QApplication::restoreOverrideCursor();
        done.finishing = true;
        if (done.closing) {
            m_gate->drop();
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
            m_gate->handOn();
    }

    QPointer<QWidget> m_window;
    InputGate *m_gate;
    QTimer *m_progressTimer;
    QTimer *m_giveUpTimer;
    std::unique_ptr<Run> m_run;
};

QPointer<Owner> Owner::s_main;

Owner &ownerOf(QWidget *window)
{
    Owner *o = Owner::of(window);
    return o ? *o : *new Owner(window);
}

} // namespace

void Progress::sorting()
{
    phase = Phase::Sorting;
    if (toldSorting)
        toldSorting();
}

void attach(QWidget *window, std::function<Key(const QKeyEvent &)> keys,
            std::function<void(const QKeyEvent &)> heldOnce)
{
    ownerOf(window).gate().setKeys(std::move(keys), std::move(heldOnce));
}

void start(QWidget *window, Task task)
{
    ownerOf(window).start(std::move(task));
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
    return !Owner::s_main || Owner::s_main->gate().idle();
}

void whenIdle(QObject *context, std::function<void()> fn)
{
    if (Owner *o = Owner::forContext(context))
        o->gate().whenIdle(context, std::move(fn));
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

void setGivenUpHook(std::function<void(const QString &file)> hook)
{
    givenUpHook = std::move(hook);
}

void endProgram(int status)
{
    Live &l = live();
    std::unique_lock<std::mutex> lock(l.lock);
    for (const auto &work : l.works)
        work->stop = true;
    if (!l.returned.wait_for(lock, std::chrono::milliseconds(GiveUpAfter),
                             [&l] { return l.works.empty(); })) {
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(status);
    }
}

} // namespace BackgroundWork
