// Wenner, Wenner beta, Wenner gamma, Wenner-Schlumberger and Schlumberger reciprocal: four
// electrodes on one line along the pass; spacings from the third to the first and levels from 64
// down to 1, widest first.

#include "compute/Generators.h"
#include "compute/Geometry.h"
#include "compute/LevelPlan.h"
#include "compute/NodeScan.h"
#include "compute/PassLine.h"
#include "compute/QuadripoleWriter.h"

using geometry::DipoleLength;
using geometry::LevelDistance;
using geometry::Round32;

namespace {

// Chooses at compile time which electrode layout Pass places; each family compiles its own copy of
// Pass and Generate.
enum class Family { Wenner, WennerBeta, WennerGamma, WennerSchlumberger, SchlumbergerReciprocal };

// One pass from electrode A at the line's start; false when the store is full.
template <Family F>
bool Pass(const TPassLine& line, const TLevelPlan& plan, int32_t A, TQuadripoleWriter& store) {
    // Every position is measured from the pass's start, where electrode A stands.
    const double pd = line.Start();
    for (int32_t k = kNbSpacings - 1; k >= 0; --k) {
        const TLevelPlan::Entry& sp = plan[k];
        if (!sp.active) continue;
        // a is this spacing's dipole length on the line's grid. Wenner-Schlumberger and
        // Schlumberger reciprocal use it as the length of a dipole, while the three Wenner layouts
        // use only the level distance d.
        const float a = DipoleLength(sp.value, line.GridStep());
        int32_t B = 0;
        float pB = 0.0f;
        if constexpr (F == Family::SchlumbergerReciprocal) {
            // B does not depend on the level: searched once per spacing.
            pB = Round32(pd + a);
            B = line.At(pB);
            // With no electrode at A + a the whole spacing is skipped, since every level would
            // need the same B.
            if (B == 0) continue;
        }
        // Levels run from the last index to the first. A level with a position where At gives 0 is
        // skipped, so a plan can yield fewer quadripoles than levels.
        for (int32_t l = sp.count - 1; l >= 0; --l) {
            const double d = LevelDistance(sp.t[l], a, sp.value);
            int32_t M = 0;
            int32_t N = 0;
            if constexpr (F == Family::Wenner) {
                // Wenner places A, M, N, B at 0, d, 2d, 3d from the start.
                B = line.At(Round32(pd + 3.0 * d));
                if (B == 0) continue;
                M = line.At(Round32(pd + d));
                if (M == 0) continue;
                N = line.At(Round32(pd + 2.0 * d));
                if (N == 0) continue;
            } else if constexpr (F == Family::WennerBeta) {
                // A, B, M, N at 0, d, 2d, 3d.
                B = line.At(Round32(pd + d));
                if (B == 0) continue;
                M = line.At(Round32(pd + 2.0 * d));
                if (M == 0) continue;
                N = line.At(Round32(pd + 3.0 * d));
                if (N == 0) continue;
            } else if constexpr (F == Family::WennerGamma) {
                // A, M, B, N at 0, d, 2d, 3d.
                B = line.At(Round32(pd + 2.0 * d));
                if (B == 0) continue;
                M = line.At(Round32(pd + d));
                if (M == 0) continue;
                N = line.At(Round32(pd + 3.0 * d));
                if (N == 0) continue;
            } else if constexpr (F == Family::WennerSchlumberger) {
                // Example with d = 2 and a = 1 from position 0: B lands at 5, M at 2.5 - 0.5 = 2
                // and N at 3. MN, of length a, is centred between A and B, at d from each.
                pB = Round32(pd + 2.0 * d + a);
                B = line.At(pB);
                if (B == 0) continue;
                const float pM = Round32((pd + pB) / 2.0 - static_cast<double>(a) / 2.0);
                M = line.At(pM);
                if (M == 0) continue;
                N = line.At(Round32(static_cast<double>(pM) + a));
                if (N == 0) continue;
            } else {
                // Schlumberger reciprocal measures outside the current dipole: M stands d behind A
                // and N stands d beyond B, with A and B a apart.
                M = line.At(Round32(pd - d));
                if (M == 0) continue;
                N = line.At(Round32(static_cast<double>(pB) + d));
                if (N == 0) continue;
            }
            // A full store ends this pass at once with false.
            if (!store.Add(A, B, M, N)) return false;
        }
    }
    return true;
}

template <Family F>
int32_t Generate(TSequence& sequence, const TElectrodeLocator& locate) {
    // The level plan and the writer are both built from the sequence, and every quadripole of
    // every pass goes through this one writer.
    const TLevelPlan plan(sequence);
    TQuadripoleWriter store(sequence);
    ForEachPass(sequence.Cable, locate, NodeOrder::FromFirst,
                [&](const TPassLine& line, int32_t A) { return Pass<F>(line, plan, A, store); });
    // The result is the writer's count after all passes.
    return store.Count();
}

}  // namespace

int32_t GenerateWenner(TSequence& sequence, const TElectrodeLocator& locate) {
    return Generate<Family::Wenner>(sequence, locate);
}

int32_t GenerateWennerBeta(TSequence& sequence, const TElectrodeLocator& locate) {
    return Generate<Family::WennerBeta>(sequence, locate);
}

int32_t GenerateWennerGamma(TSequence& sequence, const TElectrodeLocator& locate) {
    return Generate<Family::WennerGamma>(sequence, locate);
}

int32_t GenerateWennerSchlumberger(TSequence& sequence, const TElectrodeLocator& locate) {
    return Generate<Family::WennerSchlumberger>(sequence, locate);
}

int32_t GenerateSchlumbergerReciprocal(TSequence& sequence, const TElectrodeLocator& locate) {
    return Generate<Family::SchlumbergerReciprocal>(sequence, locate);
}
