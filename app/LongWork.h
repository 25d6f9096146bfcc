#pragma once

#include <QObject>

#include <atomic>
#include <functional>

class QWidget;

// Long work inside one event handler: opening a section, a search, a
// listing. The work runs on the window's thread from start to end and the
// window handles no input meanwhile, yet it stays alive:
//
// - keepAlive(), called often from the work's loops, lets paints, exposes
//   and the window manager's messages (its ping) through at least every
//   PumpInterval milliseconds; it costs a clock read otherwise.
// - Input given to the window during the work (mouse, keys, wheel, enter
//   and leave) is held back and handled after the work, in the order it
//   came, as if it had waited in the system's queue.
// - A handler of the window reached during the work (a move synthesised by
//   a control shown or hidden under the pointer, a queued call) is not run
//   then but after the work, in order with the held input: no handler
//   starts while another runs.
// - A request to close the window during the work ends it at the next
//   keepAlive(): the work is abandoned (nothing more is written) and the
//   window closes.
// - The busy cursor shows from start to end.
namespace LongWork {

// Thrown by keepAlive() and inWorker() once the window was asked to close;
// run() catches it.
struct Abandoned
{
};

// Runs work as a long operation of window. Within another run() it only
// calls work. Returns false when the work was abandoned for a close.
bool run(QWidget *window, const std::function<void()> &work);

// True while run() is running.
bool busy();

// Lets the window breathe when PumpInterval milliseconds have passed since
// it last did; throws Abandoned when a close was requested.
void keepAlive();
// The same, whatever the time.
void keepAliveNow();
// As keepAlive(), but never throws: for steps that cannot stop half way. A
// close request then ends the work at the next keepAlive() or at its end.
void keepPainted();

// Runs fn on a worker thread and keeps the window alive until it returns.
// fn must not touch widgets; it should return soon once stop reads true,
// which it does when a close was requested (inWorker then throws
// Abandoned). Outside run(), fn runs at once on the calling thread.
void inWorker(const std::function<void(const std::atomic<bool> &stop)> &fn);

// While a run() is busy, or held input waits to be handled, queues fn to
// run after it, in order, as long as context lives, and returns true.
// Otherwise returns false and the caller goes on at once.
bool deferWhileBusy(QObject *context, std::function<void()> fn);

// Called at each point where the window breathes, after it has; for tests.
// BeforeWorker: the breath just before a step runs on a worker thread.
enum class Moment { Breath, BeforeWorker };
void setBreathHook(std::function<void(Moment)> hook);

constexpr int PumpInterval = 50;

} // namespace LongWork
