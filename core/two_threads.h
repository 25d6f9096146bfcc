#pragma once

#include <QtGlobal>

#include <functional>

// Work spread over the machine's two cores: the calling thread and one
// helper thread, kept for the next work so that its memory (a read block)
// stays faulted in.
namespace twothreads {

// Runs produce(i) for every i from 0 to count - 1, on the calling thread and
// on the helper, each taking the lowest i not yet taken; runs consume(i) on
// the calling thread in the order of i, each once produce(i) has returned.
// When consume returns false, the i not yet taken are never produced, and
// run() returns once the helper's produce under way has returned. With
// count below 2 everything runs on the calling thread, and so it does with
// the environment variable ZORVIK_THREADS=1 (for measuring what the second
// core gives).
void run(int count, const std::function<void(int)> &produce, const std::function<bool(int)> &consume);

// Whether work of the given size is worth a second thread: from the size at
// which it pays (where the helper's start and its memory cost less than
// the half of the work it takes). ZORVIK_THREADS=1 says never, and
// ZORVIK_THREADS=2 always (so that tests run small work on both threads).
bool worthTwo(qint64 size, qint64 from);

} // namespace twothreads
