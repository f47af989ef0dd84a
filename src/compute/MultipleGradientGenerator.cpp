// Multiple gradient: one current dipole A-B spanning s + 2 dipole lengths, and the s potential
// dipoles between them, so that a multi-channel instrument measures them in one injection.

#include "compute/Generators.h"
#include "compute/Geometry.h"
#include "compute/LevelPlan.h"
#include "compute/NodeScan.h"
#include "compute/PassLine.h"
#include "compute/QuadripoleWriter.h"

using geometry::DipoleLength;
using geometry::Round32;
using geometry::Shift;

namespace {

// One pass from electrode A at the line's start. For each active spacing (dipole length a =
// multiple x grid step) and selected level s: B at A + (s + 2) a, then for n = 1..s the dipole
// M = A + n a, N = M + a. The level counts the potential dipoles of the injection, whatever the
// spacing's multiple. A missing B drops the level; a missing M or N drops that dipole only.
// false when the store is full.
bool Pass(const TPassLine& line, const TLevelPlan& plan, int32_t A, TQuadripoleWriter& store) {
    const double p = line.Start();
    for (int32_t k = 0; k < kNbSpacings; ++k) {
        const TLevelPlan::Entry& sp = plan[k];
        if (!sp.active) continue;
        const float a = DipoleLength(sp.value, line.GridStep());
        for (int32_t l = 0; l < sp.count; ++l) {
            const int32_t s = sp.t[l];
            const int32_t B = line.At(Round32(p + static_cast<double>(s + 2) * a));
            if (B == 0) continue;
            for (int32_t n = 1; n <= s; ++n) {
                const float pM = Round32(p + static_cast<double>(n) * a);
                const int32_t M = line.At(pM);
                if (M == 0) continue;
                const int32_t N = line.At(Shift(pM, a));
                if (N == 0) continue;
                if (!store.Add(A, B, M, N)) return false;
            }
        }
    }
    return true;
}

}  // namespace

int32_t GenerateMultipleGradient(TSequence& sequence, const TElectrodeLocator& locate) {
    const TLevelPlan plan(sequence);
    TQuadripoleWriter store(sequence);
    ForEachPass(sequence.Cable, locate, NodeOrder::FromFirst,
                [&](const TPassLine& line, int32_t A) { return Pass(line, plan, A, store); });
    return store.Count();
}
