/*
 * Holds the in-memory side of the sequence object: the level flags of a spacing, the default
 * state, measured electrode positions, the count of current injections and the geometric factor of
 * one quadripole. A measured position is stored with a snapshot of the slot it was recorded on.
 * Position compares that snapshot with the slot as it is now, so rewriting a slot falls back to
 * its node coordinates. CountInjections updates NbChannelsUsed as a side effect, so that field
 * matches the list only as of the last call.
 */
#include "model/Sequence.h"

#include <algorithm>
#include <cmath>

int32_t Spacing::CountLevels() const {
    return static_cast<int32_t>(std::count(std::begin(Levels), std::end(Levels), uint8_t{1}));
}

void Spacing::SetLevels(int32_t n) {
    n = std::clamp(n, int32_t{0}, kNbLevels);
    // Example: SetLevels(3) sets flags 0, 1 and 2, and CountLevels then gives 3.
    for (int32_t i = 0; i < kNbLevels; ++i) Levels[i] = i < n ? 1 : 0;
}

TSequence::TSequence() {
    // Slots are cleared here because Init only resets origins, spacings and counts, not the slots.
    for (Electrode& slot : Cable.Electrodes) slot = Electrode{0.0f, 0.0f, 0.0f, 0};
    Cable.Init();
    NbQuadripoles = 0;
    std::fill(std::begin(Quadripoles), std::end(Quadripoles), Quadripole{0, 0, 0, 0});
    SurfaceArrayType = kDipoleDipole;
    BoreholeArrayType = kBoreholeEquatorial;
    for (Spacing& spacing : Spacings) {
        spacing.Value = 0.0f;
        spacing.SetLevels(0);
    }
    // Only the first spacing is active (CountLevels 1); the other two count 0 levels.
    Spacings[0].Value = 1.0f;
    Spacings[0].Levels[0] = 1;
    NbChannels = 10;
    NbChannelsUsed = 1;
    std::fill(std::begin(Measured), std::end(Measured), MeasuredPosition{});
}

void TSequence::SetMeasured(int32_t n, double x, double y, double z) {
    // Slot 0 and numbers at or past kElectrodeSlots are ignored, so Measured[0] keeps its default
    // and Position(0) returns the origin.
    if (n <= 0 || n >= kElectrodeSlots) return;
    const Electrode& e = Cable.Electrodes[n];
    Measured[n] = MeasuredPosition{e.Defined, e.X, e.Y, e.Z, x, y, z};
}

TPoint3 TSequence::Position(int32_t n) const {
    if (n <= 0 || n >= kElectrodeSlots) return {};
    const Electrode& e = Cable.Electrodes[n];
    const MeasuredPosition& m = Measured[n];
    // Number != 0 rejects entries never recorded. Exact float equality holds because the snapshot
    // copied these same floats. Example: after moving slot 3 from node (3, 0, 0) to (4, 0, 0),
    // NodeX differs and (4, 0, 0) is returned.
    if (m.Number != 0 && m.Number == e.Defined && m.NodeX == e.X && m.NodeY == e.Y &&
        m.NodeZ == e.Z)
        return {m.X, m.Y, m.Z};
    return {e.X, e.Y, e.Z};
}

int32_t TSequence::CountInjections() {
    NbChannelsUsed = 1;
    int32_t injections = 0;
    // Clamping keeps a negative or oversized NbQuadripoles from reading past the array.
    const int32_t count = std::clamp(NbQuadripoles, int32_t{0}, kMaxQuadripoles);
    int32_t i = 0;
    while (i < count) {
        const Quadripole& first = Quadripoles[i];
        int32_t size = 1;
        // Runs grow greedily from their first entry. In the header example the first run has size
        // 2, so NbChannelsUsed ends at 2. With NbChannels of 1 or less, each entry is its own
        // injection.
        while (size < NbChannels && i + size < count) {
            const Quadripole& q = Quadripoles[i + size];
            const Quadripole& p = Quadripoles[i + size - 1];
            if (q.A != first.A || q.B != first.B || q.M != p.N) break;
            ++size;
        }
        if (size > NbChannelsUsed) NbChannelsUsed = size;
        ++injections;
        i += size;
    }
    return injections;
}

namespace {

// 1 / distance between two electrodes, as the geometric factor uses it: 0 for an absent electrode,
// an electrode number outside the table, or coincident electrodes.
float InverseDistance(const TCable& cable, int32_t first, int32_t second) {
    // Number 0 is an absent electrode, which contributes no term.
    if (first == 0 || second == 0) return 0.0f;
    if (first < 0 || first >= kElectrodeSlots || second < 0 || second >= kElectrodeSlots)
        return 0.0f;
    const Electrode& a = cable.Electrodes[first];
    const Electrode& b = cable.Electrodes[second];
    // Differences, the sum of squares and the inverse are formed in extended precision and
    // rounded once to their stated width.
    const float dx = static_cast<float>(static_cast<long double>(a.X) - b.X);
    const float dy = static_cast<float>(static_cast<long double>(a.Y) - b.Y);
    const float dz = static_cast<float>(static_cast<long double>(a.Z) - b.Z);
    const long double sum = static_cast<long double>(dx) * dx + static_cast<long double>(dy) * dy +
                            static_cast<long double>(dz) * dz;
    const float r = static_cast<float>(std::sqrt(static_cast<double>(sum)));
    // Coincident electrodes give 0 here instead of an infinite term.
    if (r == 0.0f) return 0.0f;
    return static_cast<float>(1.0L / r);
}

}  // namespace

long double TSequence::KFactor(int32_t index) const {
    // An index outside the array gives the neutral factor 1.
    if (index < 0 || index >= kMaxQuadripoles) return 1.0L;
    const Quadripole& q = Quadripoles[index];
    const float am = InverseDistance(Cable, q.A, q.M);
    const float an = InverseDistance(Cable, q.A, q.N);
    const float bm = InverseDistance(Cable, q.B, q.M);
    const float bn = InverseDistance(Cable, q.B, q.N);
    const long double sum = static_cast<long double>(am) + an + bm + bn;
    // Every term is zero or positive, so a zero sum means all four terms are absent. Example:
    // pole-pole with B = N = 0 and A, M 1 m apart leaves only 1/AM = 1, giving 2*pi.
    if (sum == 0.0L) return 1.0L;
    const long double g = static_cast<long double>(am) - an - bm + bn;
    // A symmetric layout can cancel the terms even when the sum is not zero.
    if (g == 0.0L) return 1.0L;
    constexpr long double kTwoPi = 6.283185307179586L;
    return kTwoPi / g;
}
