/*
 * Labels every stored quadripole with the number of the injection it belongs to, using the run
 * rule of TInjectionCount with the sequence's NbChannels.
 */
#include "compute/InjectionGroups.h"

#include <algorithm>

#include "model/Sequence.h"

std::vector<int32_t> InjectionGroups(const TSequence& sequence) {
    // The clamp keeps the vector size and every index inside the quadripole store, even if
    // NbQuadripoles is negative or too large.
    const int32_t count = std::clamp(sequence.NbQuadripoles, int32_t{0}, kMaxQuadripoles);
    std::vector<int32_t> group(count);
    int32_t injection = 0;
    int32_t i = 0;
    while (i < count) {
        const Quadripole& first = sequence.Quadripoles[i];
        group[i] = injection;
        int32_t size = 1;
        // For example, with 2 channels, (1,2,3,4), (1,2,4,5) and (1,2,5,6) get groups 0, 0 and 1,
        // because the channel limit ends the first run.
        while (size < sequence.NbChannels && i + size < count) {
            const Quadripole& q = sequence.Quadripoles[i + size];
            const Quadripole& p = sequence.Quadripoles[i + size - 1];
            if (q.A != first.A || q.B != first.B || q.M != p.N) break;
            group[i + size] = injection;
            ++size;
        }
        ++injection;
        i += size;
    }
    return group;
}
