#pragma once
// Appends generated quadripoles to the sequence's store.

#include <algorithm>
#include <cstdint>

#include "model/Sequence.h"

// The emission step shared by the generators: appends after the NbQuadripoles records already
// held, up to the store's 16000.
class TQuadripoleWriter {
  public:
    explicit TQuadripoleWriter(TSequence& sequence) : sequence_(sequence) {
        sequence_.NbQuadripoles = std::clamp(sequence_.NbQuadripoles, int32_t{0}, kMaxQuadripoles);
    }

    // Stores (a, b, m, n) and returns true; when the store already holds 16000 records, stores
    // nothing and returns false: the generator must stop at once.
    bool Add(int32_t a, int32_t b, int32_t m, int32_t n) {
        if (sequence_.NbQuadripoles >= kMaxQuadripoles) {
            sequence_.NbQuadripoles = kMaxQuadripoles;
            return false;
        }
        sequence_.Quadripoles[sequence_.NbQuadripoles++] = Quadripole{a, b, m, n};
        return true;
    }

    // The number of records held, which the generators return.
    int32_t Count() const { return sequence_.NbQuadripoles; }

  private:
    TSequence& sequence_;
};
