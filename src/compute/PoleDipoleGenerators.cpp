// Pole-dipole forward and reverse: (0, B, M, N), the current electrode B at the node and the
// potential dipole on one side of it.

#include "compute/Generators.h"
#include "compute/Geometry.h"
#include "compute/LevelPlan.h"
#include "compute/NodeScan.h"
#include "compute/PassLine.h"
#include "compute/QuadripoleWriter.h"

using geometry::LevelDistance;
using geometry::Round32;
using geometry::Shift;

namespace {

// One pass from electrode B at the line's start; sign is +1 (forward) or -1 (reverse, negative
// dipole length). false when the store is full.
bool Pass(const TPassLine& line, const TLevelPlan& plan, double sign, int32_t B,
          TQuadripoleWriter& store) {
    for (int32_t k = 0; k < kNbSpacings; ++k) {
        const TLevelPlan::Entry& sp = plan[k];
        if (!sp.active) continue;
        const float a = Round32(sign * (static_cast<double>(sp.value) * line.GridStep()));
        for (int32_t l = 0; l < sp.count; ++l) {
            const float pM = Shift(line.Start(), LevelDistance(sp.t[l], a, sp.value));
            const int32_t M = line.At(pM);
            if (M == 0) continue;
            const int32_t N = line.At(Shift(pM, a));
            if (N == 0) continue;
            if (!store.Add(0, B, M, N)) return false;
        }
    }
    return true;
}

int32_t Generate(TSequence& sequence, const TElectrodeLocator& locate, NodeOrder order,
                 double sign) {
    const TLevelPlan plan(sequence);
    TQuadripoleWriter store(sequence);
    ForEachPass(sequence.Cable, locate, order,
                [&](const TPassLine& line, int32_t B) { return Pass(line, plan, sign, B, store); });
    return store.Count();
}

}  // namespace

int32_t GeneratePoleDipoleForward(TSequence& sequence, const TElectrodeLocator& locate) {
    return Generate(sequence, locate, NodeOrder::FromFirst, 1.0);
}

int32_t GeneratePoleDipoleReverse(TSequence& sequence, const TElectrodeLocator& locate) {
    return Generate(sequence, locate, NodeOrder::FromLast, -1.0);
}
