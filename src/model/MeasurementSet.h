#pragma once
// A set of measurements answering "is this measurement already listed?" in constant time.

#include <cstdint>
#include <span>
#include <vector>

#include "model/Tquadripole.h"

// Open-addressing hash set of measurements keyed by A, B and the unordered pair M, N, so that
// (1, 2, 3, 4) and (1, 2, 4, 3) are one measurement. Its table is allocated once, at
// construction, for the 16000 quadripoles of a sequence; nothing is allocated afterwards.
//
// It serves as the duplicate test of the optimization engine (see OptimizeEngine.h):
//   TMeasurementSet set;
//   set.Add({1, 2, 3, 4});
//   set.Holds(output, {1, 2, 4, 3});   // true; the output list itself is not read
class TMeasurementSet {
  public:
    // Largest number of distinct measurements the set accepts.
    static constexpr int32_t kCapacity = 32767;

    TMeasurementSet();

    // True when a measurement equal to q (same A and B, same M and N in either order) was added.
    // The output list is part of the duplicate-test interface and is not read here.
    bool Holds(std::span<const Quadripole> output, const Quadripole& q) const;
    // True when a measurement equal to q was added.
    bool Contains(const Quadripole& q) const;
    // Adds q's measurement; adding one already held changes nothing. Returns false, and adds
    // nothing, only when the set already holds kCapacity measurements.
    bool Add(const Quadripole& q);
    // Forgets every measurement.
    void Clear();
    // Number of distinct measurements held.
    int32_t Size() const { return size_; }

  private:
    struct Slot {
        int32_t A;
        int32_t B;
        int32_t Low;   // the smaller of M and N
        int32_t High;  // the larger of M and N
        bool Used;
    };
    static constexpr uint32_t kSlots = 32768;  // a power of two, at least twice kMaxQuadripoles

    // Slot holding q's measurement, or the free slot where it would go.
    uint32_t Find(const Quadripole& q) const;

    std::vector<Slot> slots_;
    int32_t size_ = 0;
};
