// Dipole-dipole and dipole-dipole equatorial.

#include "compute/Generators.h"
#include "compute/Geometry.h"
#include "compute/LevelPlan.h"
#include "compute/NodeScan.h"
#include "compute/PassLine.h"
#include "compute/QuadripoleWriter.h"

using geometry::DipoleLength;
using geometry::LevelDistance;
using geometry::Shift;

namespace {

// One pass from electrode A at the line's start: B one dipole length further along the line, M
// the level's distance beyond B and N one dipole length beyond M. false when the store is full.
bool DipoleDipolePass(const TPassLine& line, const TLevelPlan& plan, int32_t A,
                      TQuadripoleWriter& store) {
    for (int32_t k = 0; k < kNbSpacings; ++k) {
        const TLevelPlan::Entry& sp = plan[k];
        if (!sp.active) continue;
        const float a = DipoleLength(sp.value, line.GridStep());
        const float pB = Shift(line.Start(), a);
        const int32_t B = line.At(pB);
        if (B == 0) continue;
        for (int32_t l = 0; l < sp.count; ++l) {
            const float pM = Shift(pB, LevelDistance(sp.t[l], a, sp.value));
            const int32_t M = line.At(pM);
            if (M == 0) continue;
            const int32_t N = line.At(Shift(pM, a));
            if (N == 0) continue;
            if (!store.Add(A, B, M, N)) return false;
        }
    }
    return true;
}

// One pass from electrode A at the line's start: both dipoles lie across the line. B is one
// dipole length across from A, M the level's distance along the line from A, and N across from
// M on B's parallel line. false when the store is full.
bool EquatorialPass(const TPassLine& line, const TLevelPlan& plan, int32_t A,
                    TQuadripoleWriter& store) {
    for (int32_t k = 0; k < kNbSpacings; ++k) {
        const TLevelPlan::Entry& sp = plan[k];
        if (!sp.active) continue;
        const float a = DipoleLength(sp.value, line.GridStep());
        const float across = DipoleLength(sp.value, line.CrossStep());
        const TPassLine lineB = line.Parallel(Shift(line.Across(), across));
        const int32_t B = lineB.At(line.Start());
        if (B == 0) continue;
        for (int32_t l = 0; l < sp.count; ++l) {
            const float pM = Shift(line.Start(), LevelDistance(sp.t[l], a, sp.value));
            const int32_t M = line.At(pM);
            if (M == 0) continue;
            const int32_t N = lineB.At(pM);
            if (N == 0) continue;
            if (!store.Add(A, B, M, N)) return false;
        }
    }
    return true;
}

}  // namespace

int32_t GenerateDipoleDipole(TSequence& sequence, const TElectrodeLocator& locate) {
    const TLevelPlan plan(sequence);
    TQuadripoleWriter store(sequence);
    ForEachPass(
        sequence.Cable, locate, NodeOrder::FromFirst,
        [&](const TPassLine& line, int32_t A) { return DipoleDipolePass(line, plan, A, store); });
    return store.Count();
}

int32_t GenerateDipoleDipoleEquatorial(TSequence& sequence, const TElectrodeLocator& locate) {
    const TCable& cable = sequence.Cable;
    TQuadripoleWriter store(sequence);
    if (cable.NbNodesX < 2 || cable.NbNodesYZ < 2) return store.Count();
    const TLevelPlan plan(sequence);
    ForEachPass(cable, locate, NodeOrder::FromFirst, [&](const TPassLine& line, int32_t A) {
        return EquatorialPass(line, plan, A, store);
    });
    return store.Count();
}
