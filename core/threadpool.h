#pragma once

#include <functional>

class QThreadPool;

// The program's thread pools, and the one way work is handed to them.
namespace threadpool {

// A pool of at most maxThreads threads that is never destroyed: a pool's
// destructor waits for its threads, and a worker given up in a stuck read
// may still hold one when the program ends, after static destructors ran.
QThreadPool &make(int maxThreads);

// What start() does when every thread of the pool is taken.
enum class WhenTaken {
    Queue,       // fn waits for a thread of the pool
    FreshThread, // fn gets a fresh thread of its own, which ends with it
};

// Runs fn on a free thread of pool; fn sees all that the calling thread did
// before the call. When every thread of the pool is taken (by workers given
// up in a read that does not return, say), fn waits for one, or with
// FreshThread runs at once on a thread of its own: work then never waits
// behind a stuck one. Returns false when fn went to a fresh thread.
bool start(QThreadPool &pool, std::function<void()> fn, WhenTaken whenTaken = WhenTaken::Queue);

} // namespace threadpool
