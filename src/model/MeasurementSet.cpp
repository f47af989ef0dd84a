/*
 * Keeps measurements in an open-addressing table of 32768 slots keyed by A, B and the sorted M, N
 * pair, so reversed potentials share one slot. Find hashes that key and probes forward one slot at
 * a time, wrapping, until it meets the key or a free slot; Contains and Add both act on that slot.
 */
#include "model/MeasurementSet.h"

#include <algorithm>

#include "model/Sequence.h"

static_assert(TMeasurementSet::kCapacity < 32768, "one slot must stay free to end every probe");
static_assert(2 * kMaxQuadripoles <= 32768, "the table keeps a low load for a full sequence");

namespace {

// Mixes the four numbers of a measurement key into a table position.
uint64_t HashKey(int32_t a, int32_t b, int32_t low, int32_t high) {
    // Casting through uint32_t stops a negative number from sign-extending into the upper 32 bits.
    const uint64_t current =
        (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
    const uint64_t potential =
        (static_cast<uint64_t>(static_cast<uint32_t>(low)) << 32) | static_cast<uint32_t>(high);
    uint64_t h = current * 0x9E3779B97F4A7C15ull ^ (potential + 0x632BE59BD9B4E019ull);
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 29;
    return h;
}

}  // namespace

TMeasurementSet::TMeasurementSet() : slots_(kSlots, Slot{0, 0, 0, 0, false}) {}

uint32_t TMeasurementSet::Find(const Quadripole& q) const {
    const int32_t low = std::min(q.M, q.N);
    const int32_t high = std::max(q.M, q.N);
    // kSlots is a power of two, so the mask keeps the low 15 bits: a hash of 32770 starts at slot
    // 2.
    uint32_t index = static_cast<uint32_t>(HashKey(q.A, q.B, low, high)) & (kSlots - 1);
    while (true) {
        const Slot& slot = slots_[index];
        if (!slot.Used) return index;
        if (slot.A == q.A && slot.B == q.B && slot.Low == low && slot.High == high) return index;
        index = (index + 1) & (kSlots - 1);
    }
}

bool TMeasurementSet::Holds(std::span<const Quadripole> /*output*/, const Quadripole& q) const {
    return Contains(q);
}

bool TMeasurementSet::Contains(const Quadripole& q) const {
    return slots_[Find(q)].Used;
}

bool TMeasurementSet::Add(const Quadripole& q) {
    Slot& slot = slots_[Find(q)];
    if (slot.Used) return true;
    // Tested after the lookup, so a measurement already held still returns true when the set is
    // full.
    if (size_ >= kCapacity) return false;
    slot = Slot{q.A, q.B, std::min(q.M, q.N), std::max(q.M, q.N), true};
    ++size_;
    return true;
}

void TMeasurementSet::Clear() {
    std::fill(slots_.begin(), slots_.end(), Slot{0, 0, 0, 0, false});
    size_ = 0;
}
