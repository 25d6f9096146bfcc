#pragma once

// Helpers of the tests that drive the real window: long work runs beside
// the window's thread, so a test waits after each click or key until the
// window has done what it started, as a person waits for the table.

#include "work/BackgroundWork.h"

#include <QtTest>

namespace testsupport {

// Waits until no long work runs and the input held meanwhile was handled.
inline bool settle(int timeoutMs = 120000)
{
    QElapsedTimer clock;
    clock.start();
    while (!BackgroundWork::idle()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qSleep(1);
    }
    QCoreApplication::processEvents();
    return true;
}

} // namespace testsupport
