// Borehole dipole-dipole equatorial and diagonal: a dipole-dipole line along the top row, then
// cross-hole quadripoles between each borehole (grid column) and the next one to its right.
// Only the first spacing takes part.

#include "compute/Generators.h"
#include "compute/Geometry.h"
#include "compute/LevelPlan.h"
#include "compute/QuadripoleWriter.h"

using geometry::DipoleLength;
using geometry::LevelDistance;
using geometry::NodeX;
using geometry::NodeYZ;
using geometry::Round32;
using geometry::Shift;

namespace {

// The nearest electrode to the right of (x, z) in the same row, at whole grid steps 1, 2 ..
// NbNodesX; B = 0 when there is none.
struct Partner {
    int32_t B = 0;
    float a = 0.0f;   // distance from A to B (a dipole length)
    float xB = 0.0f;  // position at which B was found
};

Partner FindPartner(const TCable& cable, const TElectrodeLocator& locate, float x, float z) {
    float m = 1.0f;
    for (int32_t step = 1; step <= cable.NbNodesX; ++step, m += 1.0f) {
        const float a = Round32(static_cast<double>(m) * cable.SpacingX);
        const float xB = Shift(x, a);
        const int32_t B = locate.At(xB, z);
        if (B != 0) return Partner{B, a, xB};
    }
    return Partner{};
}

template <bool Diagonal>
int32_t Generate(TSequence& sequence, const TElectrodeLocator& locate) {
    const TCable& cable = sequence.Cable;
    TQuadripoleWriter store(sequence);
    if (cable.NbNodesX < 2 || cable.NbNodesYZ < 2) return store.Count();
    const TLevelPlan plan(sequence);
    const TLevelPlan::Entry& sp = plan[0];
    if (sp.count == 0) return store.Count();
    const float s = sp.value;

    // Top row: dipole-dipole whose dipole length is the distance from A to its partner.
    const float top = cable.OriginYZ;
    for (int32_t j = 0; j < cable.NbNodesX; ++j) {
        const float x = NodeX(cable, j);
        const int32_t A = locate.At(x, top);
        if (A == 0) continue;
        const Partner p = FindPartner(cable, locate, x, top);
        if (p.B == 0) continue;
        for (int32_t l = 0; l < sp.count; ++l) {
            const float xM = Shift(p.xB, LevelDistance(sp.t[l], p.a, s));
            const int32_t M = locate.At(xM, top);
            if (M == 0) continue;
            const int32_t N = locate.At(Shift(xM, p.a), top);
            if (N == 0) continue;
            if (!store.Add(A, p.B, M, N)) return store.Count();
        }
    }

    // Cross-hole: A and B at one depth in neighbouring boreholes, M and N t rows further down.
    const float az = DipoleLength(s, cable.SpacingYZ);
    for (int32_t j = 0; j < cable.NbNodesX; ++j) {
        const float x = NodeX(cable, j);
        for (int32_t i = 0; i < cable.NbNodesYZ; ++i) {
            const float z = NodeYZ(cable, i);
            const int32_t A = locate.At(x, z);
            if (A == 0) continue;
            const Partner p = FindPartner(cable, locate, x, z);
            if (p.B == 0) continue;
            for (int32_t l = 0; l < sp.count; ++l) {
                const float zM = Shift(z, LevelDistance(sp.t[l], az, s));
                const int32_t M = locate.At(x, zM);
                if (M == 0) continue;
                const int32_t N = locate.At(p.xB, zM);
                if (N == 0) continue;
                if (!store.Add(A, p.B, M, N)) return store.Count();
                if constexpr (Diagonal) {
                    // Diagonal dipoles: a deeper electrode in A's borehole with the level-t
                    // electrode in B's borehole.
                    for (int32_t l2 = l + 1; l2 < sp.count; ++l2) {
                        const int32_t M2 = locate.At(x, Shift(z, LevelDistance(sp.t[l2], az, s)));
                        if (M2 == 0) continue;
                        if (!store.Add(A, p.B, M2, N)) return store.Count();
                    }
                }
            }
        }
    }
    return store.Count();
}

}  // namespace

int32_t GenerateBoreholeEquatorial(TSequence& sequence, const TElectrodeLocator& locate) {
    return Generate<false>(sequence, locate);
}

int32_t GenerateBoreholeDiagonal(TSequence& sequence, const TElectrodeLocator& locate) {
    return Generate<true>(sequence, locate);
}
