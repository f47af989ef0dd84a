#pragma once
// The injection count of the sequence object, on any list of quadripoles.

#include <cstddef>
#include <cstdint>
#include <span>

#include "model/Tquadripole.h"

// Counts the current injections a multi-channel instrument needs for `list`, with the rule of
// TSequence::CountInjections: runs of at most `channels` consecutive quadripoles with the same A
// and B, the M of each equal to the N of the one before.
// Example: (1,2,3,4), (1,2,4,5), (1,3,5,6) with 10 channels: 2 injections, longest run 2.
class TInjectionCount {
  public:
    struct Result {
        int32_t injections = 0;
        int32_t longest = 1;  // the longest run (1 for an empty list), the channels used
    };

    // channels below 1 count as 1.
    static Result Count(std::span<const Quadripole> list, int32_t channels);
    // How many quadripoles from `first` (below list.size()) the injection starting there holds.
    static size_t RunLength(std::span<const Quadripole> list, size_t first, int32_t channels);
};
