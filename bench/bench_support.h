#pragma once

// The window's event loop for the benchmark programs: a click or key only
// starts long work, which ends on a worker thread; its rows reach the view
// from the event loop.

#include "work/BackgroundWork.h"

#include <QEventLoop>
#include <QTimer>

#include <functional>

// Runs the event loop until done() reads true, at least one pass. It asks
// every millisecond and sleeps in between: asking at every pass of the loop
// kept the window's thread busy and took a core from the work's threads.
inline void runEventsUntil(const std::function<bool()> &done = [] { return true; })
{
    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
        else
            poll.setInterval(1);
    });
    poll.start(0);
    loop.exec();
}

// Until the window has done what the last click or key started.
inline void waitForTheWindow(const std::function<bool()> &alsoDone = [] { return true; })
{
    runEventsUntil([&] { return BackgroundWork::idle() && alsoDone(); });
}
