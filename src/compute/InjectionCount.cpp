#include "compute/InjectionCount.h"

#include <algorithm>

TInjectionCount::Result TInjectionCount::Count(std::span<const Quadripole> list, int32_t channels) {
    const size_t limit = static_cast<size_t>(std::max(channels, int32_t{1}));
    Result result;
    size_t i = 0;
    while (i < list.size()) {
        const Quadripole& first = list[i];
        size_t size = 1;
        while (size < limit && i + size < list.size()) {
            const Quadripole& q = list[i + size];
            if (q.A != first.A || q.B != first.B || q.M != list[i + size - 1].N) break;
            ++size;
        }
        result.longest = std::max(result.longest, static_cast<int32_t>(size));
        ++result.injections;
        i += size;
    }
    return result;
}
