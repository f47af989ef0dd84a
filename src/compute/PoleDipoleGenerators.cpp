// Pole-dipole forward and reverse: (0, B, M, N), the current electrode B at the node and the
// potential dipole on one side of it.

#include "compute/Generators.h"
#include "compute/Geometry.h"
#include "compute/LevelPlan.h"
#include "compute/QuadripoleWriter.h"

using geometry::LevelDistance;
using geometry::NodeX;
using geometry::NodeYZ;
using geometry::Round32;
using geometry::Shift;

namespace {

// One pass from the node at (x, y); sign is +1 (forward) or -1 (reverse, negative dipole length).
// false when the store is full.
bool Pass(const TElectrodeLocator& locate, const TLevelPlan& plan, bool alongX, float gridSpacing,
          double sign, float x, float y, TQuadripoleWriter& store) {
    const int32_t B = locate.At(x, y);
    if (B == 0) return true;
    const float p = alongX ? x : y;
    for (int32_t k = 0; k < kNbSpacings; ++k) {
        const TLevelPlan::Entry& sp = plan[k];
        if (!sp.active) continue;
        const float a = Round32(sign * (static_cast<double>(sp.value) * gridSpacing));
        for (int32_t l = 0; l < sp.count; ++l) {
            const float pM = Shift(p, LevelDistance(sp.t[l], a, sp.value));
            const int32_t M = alongX ? locate.At(pM, y) : locate.At(x, pM);
            if (M == 0) continue;
            const float pN = Shift(pM, a);
            const int32_t N = alongX ? locate.At(pN, y) : locate.At(x, pN);
            if (N == 0) continue;
            if (!store.Add(0, B, M, N)) return false;
        }
    }
    return true;
}

// The node's X pass then Y pass; false when the store is full.
bool Node(const TCable& cable, const TElectrodeLocator& locate, const TLevelPlan& plan, double sign,
          int32_t i, int32_t j, TQuadripoleWriter& store) {
    const float x = NodeX(cable, j);
    const float y = NodeYZ(cable, i);
    if (cable.NbNodesX > 1 && !Pass(locate, plan, true, cable.SpacingX, sign, x, y, store))
        return false;
    if (cable.NbNodesYZ > 1 && !Pass(locate, plan, false, cable.SpacingYZ, sign, x, y, store))
        return false;
    return true;
}

}  // namespace

int32_t GeneratePoleDipoleForward(TSequence& sequence, const TElectrodeLocator& locate) {
    const TCable& cable = sequence.Cable;
    const TLevelPlan plan(sequence);
    TQuadripoleWriter store(sequence);
    for (int32_t i = 0; i < cable.NbNodesYZ; ++i)
        for (int32_t j = 0; j < cable.NbNodesX; ++j)
            if (!Node(cable, locate, plan, 1.0, i, j, store)) return store.Count();
    return store.Count();
}

int32_t GeneratePoleDipoleReverse(TSequence& sequence, const TElectrodeLocator& locate) {
    const TCable& cable = sequence.Cable;
    const TLevelPlan plan(sequence);
    TQuadripoleWriter store(sequence);
    for (int32_t i = cable.NbNodesYZ - 1; i >= 0; --i)
        for (int32_t j = cable.NbNodesX - 1; j >= 0; --j)
            if (!Node(cable, locate, plan, -1.0, i, j, store)) return store.Count();
    return store.Count();
}

int32_t GeneratePoleDipoleForward(TSequence& sequence) {
    const TElectrodeLocator locate(sequence.Cable, false, LookupMode::Indexed);
    return GeneratePoleDipoleForward(sequence, locate);
}

int32_t GeneratePoleDipoleReverse(TSequence& sequence) {
    const TElectrodeLocator locate(sequence.Cable, false, LookupMode::Indexed);
    return GeneratePoleDipoleReverse(sequence, locate);
}
