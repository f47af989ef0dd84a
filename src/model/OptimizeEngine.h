#pragma once
// The multi-channel optimization pass, parameterised on its duplicate test so that the fast
// hash set and the plain linear scan give their answers through the same steps.

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "model/MeasurementRules.h"
#include "model/Sequence.h"

// Reorders entries 0..NbQuadripoles-1 of sequence.Quadripoles in one forward pass so that more
// consecutive quadripoles share an injection, then returns sequence.CountInjections().
//
// For each input entry j (prev = entry j-1, cur = entry j, both as they stand now) it passes over
// empty records, closes the group when the injection changes, and when cur does not chain on prev
// (within a group, or always when borehole is true) it brings forward a later chaining quadripole
// of prev's injection (never looking past another injection), reverses cur, or inserts a
// bridging quadripole from prev's N to cur's M when the group has room. Pole measurements are
// written (0, B, N, 0). A measurement already in the output is not listed again.
// When the list comes within reach of the store's capacity (input count + output length - j
// >= 16000), the pass goes on as for one channel (no bridge, each quadripole opens its own group)
// so that no bridge can overflow the store; the pass ends when the output holds 16000.
// NbChannels keeps the user's value, and the final injection count uses it.
// Nothing changes when NbChannels <= 1 or the list is empty.
//
// No record with A equal to B is ever written to the output: an empty first entry is passed
// over like the others, and no bridge is built from an empty prev.
//
// DuplicateTest provides:
//   bool Holds(std::span<const Quadripole> output, const Quadripole& q) const;
//       true when output already holds q's measurement (same A, B, and M, N in either order);
//   bool Add(const Quadripole& q);   called for every quadripole appended to output.
// Allocates the output list (16000 records) once per call and nothing per quadripole.
template <typename DuplicateTest>
int32_t OptimizeSequence(TSequence& sequence, bool borehole, DuplicateTest& duplicates) {
    const int32_t n = std::clamp(sequence.NbQuadripoles, int32_t{0}, kMaxQuadripoles);
    if (sequence.NbChannels <= 1 || n <= 0) return sequence.CountInjections();

    Quadripole* const input = sequence.Quadripoles;
    std::vector<Quadripole> output;
    output.reserve(kMaxQuadripoles);
    // The capacity test is a safety net: the guard on NbChannels below keeps the output within
    // the store on its own.
    const auto append = [&](const Quadripole& q) {
        if (output.size() >= static_cast<size_t>(kMaxQuadripoles)) return false;
        output.push_back(q);
        duplicates.Add(q);
        return true;
    };
    const auto appendNew = [&](const Quadripole& q) {
        return !duplicates.Holds(std::span<const Quadripole>(output), q) && append(q);
    };

    // The channel count the pass works with; the capacity guard lowers it to 1.
    int32_t channels = sequence.NbChannels;
    NormalizePole(input[0]);
    int32_t fill = 0;  // quadripoles of the output in the group being built
    if (!IsEmptyRecord(input[0]) && append(input[0])) fill = 1;

    for (int32_t j = 1; j < n; ++j) {
        // Entry j-1 is not written during this step (only j and later entries are), so a copy
        // is prev for the whole step.
        const Quadripole prev = input[j - 1];
        if (IsEmptyRecord(input[j])) continue;

        const bool continues = fill != 0 && SameInjection(input[j], prev);
        if (!continues) {
            NormalizePole(input[j]);
            fill = 0;
        }

        if (input[j].M != prev.N && (continues || borehole)) {
            // Look ahead within prev's injection for a quadripole that chains on prev, as it is
            // or reversed, and bring it to position j.
            bool found = false;
            for (int32_t k = j + 1; k < n; ++k) {
                Quadripole c = input[k];
                if (IsEmptyRecord(c)) continue;
                if (!SameInjection(c, prev)) break;
                if (c.M != prev.N) {
                    if (c.N != prev.N) continue;
                    ReversePotential(c);
                }
                input[k] = input[j];
                input[j] = c;
                found = true;
                break;
            }

            if (!found) {
                Quadripole& cur = input[j];
                if (cur.N == prev.N) {
                    ReversePotential(cur);
                } else if (fill < channels - 1) {
                    // Room for a bridge and for cur in the group.
                    if (cur.M == 0) {
                        if (append(Quadripole{cur.A, cur.B, prev.N, cur.N})) ++fill;
                        NormalizePole(cur);
                    } else if (!IsEmptyRecord(prev)) {
                        if (appendNew(Quadripole{prev.A, prev.B, prev.N, cur.M})) ++fill;
                    }
                } else {
                    NormalizePole(cur);
                    fill = 0;
                }
            }
        }

        if (appendNew(input[j])) ++fill;
        if (fill >= channels) fill = 0;

        const int32_t length = static_cast<int32_t>(output.size());
        if (n + length - j >= kMaxQuadripoles) channels = 1;
        if (length >= kMaxQuadripoles) break;
    }

    std::copy(output.begin(), output.end(), input);
    sequence.NbQuadripoles = static_cast<int32_t>(output.size());
    return sequence.CountInjections();
}
