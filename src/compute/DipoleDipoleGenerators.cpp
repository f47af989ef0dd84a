// Dipole-dipole and dipole-dipole equatorial.

#include "compute/Generators.h"
#include "compute/Geometry.h"
#include "compute/LevelPlan.h"
#include "compute/QuadripoleWriter.h"

using geometry::DipoleLength;
using geometry::LevelDistance;
using geometry::NodeX;
using geometry::NodeYZ;
using geometry::Shift;

int32_t GenerateDipoleDipole(TSequence& sequence, const TElectrodeLocator& locate) {
    const TCable& cable = sequence.Cable;
    const TLevelPlan plan(sequence);
    TQuadripoleWriter store(sequence);
    const bool xPass = cable.NbNodesX > 1;
    const bool yPass = cable.NbNodesYZ > 1;

    for (int32_t i = 0; i < cable.NbNodesYZ; ++i) {
        const float y = NodeYZ(cable, i);
        for (int32_t j = 0; j < cable.NbNodesX; ++j) {
            const float x = NodeX(cable, j);
            const int32_t A = locate.At(x, y);
            if (A == 0) continue;
            if (xPass) {
                for (int32_t k = 0; k < kNbSpacings; ++k) {
                    const TLevelPlan::Entry& sp = plan[k];
                    if (!sp.active) continue;
                    const float a = DipoleLength(sp.value, cable.SpacingX);
                    const float xB = Shift(x, a);
                    const int32_t B = locate.At(xB, y);
                    if (B == 0) continue;
                    for (int32_t l = 0; l < sp.count; ++l) {
                        const float xM = Shift(xB, LevelDistance(sp.t[l], a, sp.value));
                        const int32_t M = locate.At(xM, y);
                        if (M == 0) continue;
                        const int32_t N = locate.At(Shift(xM, a), y);
                        if (N == 0) continue;
                        if (!store.Add(A, B, M, N)) return store.Count();
                    }
                }
            }
            if (yPass) {
                for (int32_t k = 0; k < kNbSpacings; ++k) {
                    const TLevelPlan::Entry& sp = plan[k];
                    if (!sp.active) continue;
                    const float a = DipoleLength(sp.value, cable.SpacingYZ);
                    const float yB = Shift(y, a);
                    const int32_t B = locate.At(x, yB);
                    if (B == 0) continue;
                    for (int32_t l = 0; l < sp.count; ++l) {
                        const float yM = Shift(yB, LevelDistance(sp.t[l], a, sp.value));
                        const int32_t M = locate.At(x, yM);
                        if (M == 0) continue;
                        const int32_t N = locate.At(x, Shift(yM, a));
                        if (N == 0) continue;
                        if (!store.Add(A, B, M, N)) return store.Count();
                    }
                }
            }
        }
    }
    return store.Count();
}

int32_t GenerateDipoleDipoleEquatorial(TSequence& sequence, const TElectrodeLocator& locate) {
    const TCable& cable = sequence.Cable;
    TQuadripoleWriter store(sequence);
    if (cable.NbNodesX < 2 || cable.NbNodesYZ < 2) return store.Count();
    const TLevelPlan plan(sequence);

    for (int32_t i = 0; i < cable.NbNodesYZ; ++i) {
        const float y = NodeYZ(cable, i);
        for (int32_t j = 0; j < cable.NbNodesX; ++j) {
            const float x = NodeX(cable, j);
            const int32_t A = locate.At(x, y);
            if (A == 0) continue;
            // X pass: both dipoles across X (along Y), the level moves M-N along X.
            for (int32_t k = 0; k < kNbSpacings; ++k) {
                const TLevelPlan::Entry& sp = plan[k];
                if (!sp.active) continue;
                const float ax = DipoleLength(sp.value, cable.SpacingX);
                const float ay = DipoleLength(sp.value, cable.SpacingYZ);
                const float yB = Shift(y, ay);
                const int32_t B = locate.At(x, yB);
                if (B == 0) continue;
                for (int32_t l = 0; l < sp.count; ++l) {
                    const float xM = Shift(x, LevelDistance(sp.t[l], ax, sp.value));
                    const int32_t M = locate.At(xM, y);
                    if (M == 0) continue;
                    const int32_t N = locate.At(xM, yB);
                    if (N == 0) continue;
                    if (!store.Add(A, B, M, N)) return store.Count();
                }
            }
            // Y pass: both dipoles along X, the level moves M-N along Y.
            for (int32_t k = 0; k < kNbSpacings; ++k) {
                const TLevelPlan::Entry& sp = plan[k];
                if (!sp.active) continue;
                const float ax = DipoleLength(sp.value, cable.SpacingX);
                const float ay = DipoleLength(sp.value, cable.SpacingYZ);
                const float xB = Shift(x, ax);
                const int32_t B = locate.At(xB, y);
                if (B == 0) continue;
                for (int32_t l = 0; l < sp.count; ++l) {
                    const float yM = Shift(y, LevelDistance(sp.t[l], ay, sp.value));
                    const int32_t M = locate.At(x, yM);
                    if (M == 0) continue;
                    const int32_t N = locate.At(xB, yM);
                    if (N == 0) continue;
                    if (!store.Add(A, B, M, N)) return store.Count();
                }
            }
        }
    }
    return store.Count();
}

int32_t GenerateDipoleDipole(TSequence& sequence) {
    const TElectrodeLocator locate(sequence.Cable, false, LookupMode::Indexed);
    return GenerateDipoleDipole(sequence, locate);
}

int32_t GenerateDipoleDipoleEquatorial(TSequence& sequence) {
    const TElectrodeLocator locate(sequence.Cable, false, LookupMode::Indexed);
    return GenerateDipoleDipoleEquatorial(sequence, locate);
}
