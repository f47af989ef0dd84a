#pragma once
// Work split over the cores: each thread takes one contiguous block of [0, count).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

namespace design {

// Threads to use: `requested` when above 0, else the machine's cores (at least 1).
inline int32_t ThreadCount(int32_t requested) {
    if (requested > 0) return requested;
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int32_t>(std::min(cores, 64u));
}

// Calls body(begin, end, thread) on `threads` blocks; runs in the caller's thread alone when the
// work is small (below `grain` items per extra thread).
template <typename Body>
void ParallelFor(size_t count, int32_t threads, size_t grain, Body body) {
    size_t parts = static_cast<size_t>(std::max(threads, int32_t{1}));
    parts = std::min(parts, std::max<size_t>(1, count / std::max<size_t>(grain, 1)));
    if (parts <= 1) {
        body(size_t{0}, count, 0);
        return;
    }
    std::vector<std::thread> workers;
    const size_t block = (count + parts - 1) / parts;
    for (size_t t = 1; t < parts; ++t) {
        const size_t begin = std::min(count, t * block), end = std::min(count, begin + block);
        workers.emplace_back([&body, begin, end, t] { body(begin, end, static_cast<int32_t>(t)); });
    }
    body(size_t{0}, std::min(count, block), 0);
    for (std::thread& w : workers) w.join();
}

// Calls body(chunk) for every chunk of [0, chunks) whose work falls with its index (the columns
// of a lower triangle): the chunks are dealt first, last, second, second last ... so that each
// thread's block holds as much work as the others.
template <typename Body>
void ParallelTriangle(size_t chunks, int32_t threads, Body body) {
    ParallelFor(chunks, threads, 1, [&](size_t begin, size_t end, int32_t) {
        for (size_t i = begin; i < end; ++i) body(i % 2 == 0 ? i / 2 : chunks - 1 - i / 2);
    });
}

}  // namespace design
