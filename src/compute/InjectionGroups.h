#pragma once
// The current injection each quadripole is measured in.
//
//   // (1,2,3,4), (1,2,4,5), (1,3,5,6) with 10 channels
//   InjectionGroups(sequence) == {0, 0, 1}

#include <cstdint>
#include <vector>

class TSequence;

// For entries 0..NbQuadripoles-1, the index (from 0) of the injection group that holds it, by
// the rule the injection count uses: a run of at most NbChannels consecutive quadripoles with
// the same A and B, each one's M equal to the N of the one before. The largest index plus one
// equals CountInjections(); the sequence is not changed.
std::vector<int32_t> InjectionGroups(const TSequence& sequence);
