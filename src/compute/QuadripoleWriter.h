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
    // nothing and returns false: the generator must stop at once. A candidate in which one
    // electrode number stands twice (coincident electrodes, a zero grid spacing) measures nothing:
    // it is dropped like one with a missing electrode and the scan goes on (true).
    bool Add(int32_t a, int32_t b, int32_t m, int32_t n) {
        if (sequence_.NbQuadripoles >= kMaxQuadripoles) {
            sequence_.NbQuadripoles = kMaxQuadripoles;
            return false;
        }
        if (RepeatsAnElectrode(a, b, m, n)) return true;
        sequence_.Quadripoles[sequence_.NbQuadripoles++] = Quadripole{a, b, m, n};
        return true;
    }

    // The number of records held, which the generators return.
    int32_t Count() const { return sequence_.NbQuadripoles; }

    // Two of the four numbers are equal and not 0 (0 stands for a remote pole).
    static bool RepeatsAnElectrode(int32_t a, int32_t b, int32_t m, int32_t n) {
        const int32_t e[4] = {a, b, m, n};
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j)
                if (e[i] != 0 && e[i] == e[j]) return true;
        return false;
    }

  private:
    TSequence& sequence_;
};
