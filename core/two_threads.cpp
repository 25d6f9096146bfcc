#include "core/two_threads.h"

#include "core/threadpool.h"

#include <QThreadPool>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace twothreads {
namespace {

// One thread, kept alive between works (and after the last one for the
// pool's expiry time), so that its memory stays faulted in.
QThreadPool &helper()
{
    static QThreadPool &pool = threadpool::make(1);
    return pool;
}

// What the two threads share. The helper may start after run() returned
// (when its thread was slow to come): it then finds nothing left to take
// and never touches produce.
struct Shared
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<char> ready;
    int next = 0; // the lowest i not yet taken
    bool closed = false;
    bool helperBusy = false;
    const std::function<void(int)> *produce = nullptr;
};

} // namespace

void run(int count, const std::function<void(int)> &produce, const std::function<bool(int)> &consume)
{
    static const bool oneThread = qEnvironmentVariableIntValue("ZORVIK_THREADS") == 1;
    if (count < 2 || oneThread) {
        for (int i = 0; i < count; ++i) {
            produce(i);
            if (!consume(i))
                return;
        }
        return;
    }

    auto shared = std::make_shared<Shared>();
    shared->ready.assign(size_t(count), 0);
    shared->produce = &produce;
    threadpool::start(helper(), [shared] {
        std::unique_lock lock(shared->mutex);
        while (!shared->closed && shared->next < int(shared->ready.size())) {
            const int i = shared->next++;
            shared->helperBusy = true;
            lock.unlock();
            (*shared->produce)(i);
            lock.lock();
            shared->helperBusy = false;
            shared->ready[size_t(i)] = 1;
            shared->changed.notify_all();
        }
    });

    std::unique_lock lock(shared->mutex);
    for (int i = 0; i < count; ++i) {
        while (!shared->ready[size_t(i)]) {
            if (shared->next < count) {
                // Rather than wait, the calling thread takes the next one.
                const int k = shared->next++;
                lock.unlock();
                produce(k);
                lock.lock();
                shared->ready[size_t(k)] = 1;
            } else {
                shared->changed.wait(lock);
            }
        }
        lock.unlock();
        const bool go = consume(i);
        lock.lock();
        if (!go)
            break;
    }
    shared->closed = true;
    shared->changed.wait(lock, [&] { return !shared->helperBusy; });
    shared->produce = nullptr;
}

bool worthTwo(qint64 size, qint64 from)
{
    const int threads = qEnvironmentVariableIntValue("ZORVIK_THREADS");
    return threads == 2 || (threads != 1 && size >= from);
}

} // namespace twothreads
