#pragma once

#include <mutex>

// Work handed to a Qt thread pool runs after what the handing thread did
// before it: the pool sees to that through its own locks, which a thread
// checker cannot see when Qt is not built for it. A Handoff gives the same
// order through a lock it sees: the handing thread holds it while it starts
// the work, and the work takes it before it reads what it was given. The
// work waits at most until the start returns.
class Handoff
{
public:
    [[nodiscard]] std::unique_lock<std::mutex> hand() { return std::unique_lock(m_lock); }
    void take() { const std::lock_guard taken(m_lock); }

private:
    std::mutex m_lock;
};
