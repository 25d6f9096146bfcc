#pragma once

// Orders between threads that Qt gives through its own locks, told to
// ThreadSanitizer, which cannot see those locks (Qt is not built with it,
// and its mutexes wait on futexes directly). Work handed to a thread pool
// runs after what the handing thread did before; a future's finished
// signal comes after what the worker did before it finished. In every
// other build these are nothing at all: no lock is taken for the tool.

#if defined(__SANITIZE_THREAD__)
#define ZORVIK_THREAD_CHECK 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZORVIK_THREAD_CHECK 1
#endif
#endif

#ifdef ZORVIK_THREAD_CHECK
#include <sanitizer/tsan_interface.h>
#endif

namespace threadcheck {

// On the thread that hands on: everything it did so far comes before what
// the thread that calls acquired(token) does after it.
inline void released([[maybe_unused]] const void *token)
{
#ifdef ZORVIK_THREAD_CHECK
    __tsan_release(const_cast<void *>(token));
#endif
}

// On the thread that takes over, first.
inline void acquired([[maybe_unused]] const void *token)
{
#ifdef ZORVIK_THREAD_CHECK
    __tsan_acquire(const_cast<void *>(token));
#endif
}

} // namespace threadcheck
