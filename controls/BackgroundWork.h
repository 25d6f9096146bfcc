#pragma once

#include <QObject>

#include <atomic>
#include <functional>

class QWidget;

// Long work of the window (opening a section, a search, a listing) on a
// worker thread, while the window's thread stays in its event loop: paints,
// the window manager's ping and the questions of assistive tools are
// answered at once.
//
// - The window handles no input while the work runs: mouse, key and wheel
//   input given to it meanwhile is held and handed on through the event
//   loop once the work is done, in the order it came. Calls put off with
//   whenIdle() (a press action of an assistive tool, a handler reached by a
//   move that a shown or hidden control makes) wait in the same queue.
// - Escape stops the work; its cancelled step then runs in place of its
//   finished one.
// - A request to close the window (the window manager's, or Ctrl+Q) stops
//   the work and lets the window close at once; nothing held is handed on.
// - The busy cursor shows while the work runs.
namespace BackgroundWork {

struct Task
{
    // Runs on the worker thread; touches no widget. It should return soon
    // once stop reads true. progress is its own measure of how far it got.
    std::function<void(const std::atomic<bool> &stop, std::atomic<qint64> &progress)> work;
    // On the window's thread, every ProgressInterval milliseconds while the
    // work runs, with the progress value.
    std::function<void(qint64 progress)> progressShown;
    // On the window's thread once the work returned, unless it was stopped
    // by Escape or a close request. It may start the next work.
    std::function<void()> finished;
    // On the window's thread once work stopped by Escape has returned.
    std::function<void()> cancelled;
};

// Starts task for window. While another work runs or input waits, the
// start waits for them, in order.
void start(QWidget *window, Task task);

// True while a work runs on the worker (not in its closing step).
bool busy();

// True when no work runs and no held input or call waits to be handed on.
bool idle();

// Runs fn now when idle(); otherwise queues it after the work and the
// input held meanwhile, to run as long as context lives.
void whenIdle(QObject *context, std::function<void()> fn);

// Stops the work as Escape does.
void cancel();

// For tests: runs on the worker thread before each work, with the work's
// stop flag; it may wait there to hold the work at its start.
void setWorkerHook(std::function<void(const std::atomic<bool> &stop)> hook);

// Runs on the window's thread right after each work's finished step (not
// after a stopped one): assistive tools are told the outcome from there.
void setFinishedHook(std::function<void()> hook);

constexpr int ProgressInterval = 50;

} // namespace BackgroundWork
