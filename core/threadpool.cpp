/*
 * Makes pools that are never deleted and starts work on them. Each job is marked released before
 * it is queued and acquired first on its thread, so ThreadSanitizer sees the handoff.
 */
#include "core/threadpool.h"

#include "core/threadcheck.h"

#include <QThreadPool>

#include <memory>
#include <thread>

namespace threadpool {

QThreadPool &make(int maxThreads)
{
    auto *pool = new QThreadPool;
    pool->setMaxThreadCount(maxThreads);
    return *pool;
}

bool start(QThreadPool &pool, std::function<void()> fn, WhenTaken whenTaken)
{
    auto job = std::make_shared<std::function<void()>>(std::move(fn));
    threadcheck::released(job.get());
    const auto run = [job] {
        threadcheck::acquired(job.get());
        (*job)();
        // What fn holds goes on this thread, before it counts as returned.
        *job = nullptr;
    };
    if (whenTaken == WhenTaken::Queue) {
        pool.start(run);
        return true;
    }
    if (pool.tryStart(run))
        return true;
    // Detached, so nothing joins it; the thread ends when run returns.
    std::thread(run).detach();
    return false;
}

} // namespace threadpool
