/*
 * RunLength extends a run from its first quadripole while A and B stay the same and each M
 * continues the previous N. Count then walks the list greedily, one run after another, counting
 * the runs and keeping the longest.
 */
#include "compute/InjectionCount.h"

#include <algorithm>

size_t TInjectionCount::RunLength(std::span<const Quadripole> list, size_t first,
                                  int32_t channels) {
    // Treating channels below 1 as 1 makes each run hold at least one quadripole, so the loop in
    // Count always advances.
    const size_t limit = static_cast<size_t>(std::max(channels, int32_t{1}));
    const Quadripole& start = list[first];
    size_t size = 1;
    while (size < limit && first + size < list.size()) {
        const Quadripole& q = list[first + size];
        if (q.A != start.A || q.B != start.B || q.M != list[first + size - 1].N) break;
        ++size;
    }
    return size;
}

TInjectionCount::Result TInjectionCount::Count(std::span<const Quadripole> list, int32_t channels) {
    Result result;
    size_t i = 0;
    while (i < list.size()) {
        const size_t size = RunLength(list, i, channels);
        result.longest = std::max(result.longest, static_cast<int32_t>(size));
        ++result.injections;
        i += size;
    }
    return result;
}
