#pragma once

#include "work/InputGate.h"

#include <QString>

#include <atomic>
#include <functional>

class QKeyEvent;
class QWidget;

// Long work of the window (opening a section, a search, a listing) on a
// worker thread, while the window's thread stays in its event loop: paints,
// the window manager's ping and the questions of assistive tools are
// answered at once.
//
// A work is a future that a QFutureWatcher watches; watcher, progress timer
// and the window's InputGate belong to an object that is a child of the
// window, so no step of a work runs once its window is gone. The work runs
// on a pool of threads that is never destroyed; when its threads are all
// held by workers given up in a stuck read, on a fresh thread of its own.
//
// - The window handles no input while the work runs: the InputGate holds
//   it and hands it on afterwards (work/InputGate.h).
// - Escape stops the work; its cancelled step then runs in place of its
//   finished one.
// - A request to close the window (the window manager's, or Ctrl+Q) stops
//   the work and lets the window close at once; nothing held is handed on.
// - Nothing on the window's thread waits for the worker: a work that has not
//   returned GiveUpAfter milliseconds after Escape or a close request is
//   given up (its cancelled step runs at once, its result is dropped when it
//   comes, it stores nothing since it was told to stop).
// - The busy cursor shows while the work runs.
namespace BackgroundWork {

// What the work is doing: reading its records, or sorting the rows read.
enum class Phase { Reading, Sorting };

// How far the work got, written on the worker, read by the window every
// ProgressInterval milliseconds. The value is not carried by the future's
// own progress: Qt tells a future's progress at most 25 times a second and
// drops a value that comes sooner, until the next one comes; the last
// count of a reading would then stay untold through the whole sort after
// it (a bar at 80 % for half a second, measured). The phase's change goes
// through the future and is shown at once.
struct Progress
{
    // The work's own measure (records read, records listed).
    std::atomic<qint64> value{0};
    std::atomic<Phase> phase{Phase::Reading};

    // On the worker: the reading is over and the rows are sorted now. The
    // window hears of it at once, through the work's future.
    void sorting();

    // Set before the work runs: tells the window of the phase's change.
    std::function<void()> toldSorting;
};

struct Task
{
    // Runs on the worker thread; touches no widget. It should return soon
    // once stop reads true.
    std::function<void(const std::atomic<bool> &stop, Progress &progress)> work;
    // On the window's thread, every ProgressInterval milliseconds while the
    // work runs and once when its phase changes, with its progress.
    std::function<void(qint64 value, Phase phase)> progressShown;
    // On the window's thread once the work returned, unless it was stopped
    // by Escape or a close request. It may start the next work.
    std::function<void()> finished;
    // On the window's thread once work stopped by Escape has returned or
    // was given up.
    std::function<void()> cancelled;
};

// What a key does while a work runs.
using Key = InputGate::Key;

// Makes window the owner of long work: keys is how its keys are read while
// a work runs (Stop for Escape, Quit for the key that closes the window,
// Once for a key that acts once after the work); heldOnce hears of a Once
// key when it is first held.
void attach(QWidget *window, std::function<Key(const QKeyEvent &)> keys,
            std::function<void(const QKeyEvent &)> heldOnce = {});

// Starts task for window (attached first if it was not). While another
// work runs or input waits, the start waits for them, in order.
void start(QWidget *window, Task task);

// True while a work runs on the worker (not in its closing step).
bool busy();

// The phase of the work that runs; Reading when none runs.
Phase phase();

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

// For tests: runs on the worker thread when a work's reading ends, after
// the window was told; it may wait there to hold the work before its sort.
void setSortingHook(std::function<void(const std::atomic<bool> &stop)> hook);

// Runs on the window's thread right after each work's finished step (not
// after a stopped one): assistive tools are told the outcome from there.
void setFinishedHook(std::function<void()> hook);

// Runs on the window's thread when a work is given up because its worker
// did not return (stuck in a read), after its cancelled step, with the path
// of the catalogue file the worker opened last (empty when it opened none).
void setGivenUpHook(std::function<void(const QString &file)> hook);

// The end of the program: stops every work and waits for the workers at
// most GiveUpAfter milliseconds; when one still runs then (stuck in a
// read), the process ends at once with status, before any static it uses
// is destroyed. Also run when the program calls exit() during a work.
void endProgram(int status);

constexpr int ProgressInterval = 50;
constexpr int GiveUpAfter = 500;

} // namespace BackgroundWork
