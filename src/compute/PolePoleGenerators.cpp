// Complete and cross-diagonal pole-pole: (0, B, 0, N), the current electrode B at the node and
// the potential electrode N at an offset given by the levels.

#include <algorithm>
#include <vector>

#include "compute/Generators.h"
#include "compute/Geometry.h"
#include "compute/LevelPlan.h"
#include "compute/NodeScan.h"
#include "compute/QuadripoleWriter.h"

using geometry::DipoleLength;
using geometry::LevelDistance;
using geometry::Shift;

int32_t GenerateCompletePolePole(TSequence& sequence, const TElectrodeLocator& locate) {
    const TCable& cable = sequence.Cable;
    const TLevelPlan plan(sequence);
    TQuadripoleWriter store(sequence);
    // On a layout of one row every offset along Y lands on the node's own row, whatever Y
    // spacing the grid definition holds, and a potential electrode may then be reached by several
    // offsets: each pair is listed once, the first time the scan makes it. Layouts of several
    // rows keep every candidate.
    const bool oneRow = cable.NbNodesYZ <= 1;
    std::vector<int32_t> listed;  // potential electrodes already paired with the node's B
    // N == B happens only on a grid with a zero spacing; such a pair is no measurement.
    const auto add = [&](int32_t B, int32_t N) {
        if (N == 0 || N == B) return true;
        if (oneRow) {
            if (std::find(listed.begin(), listed.end(), N) != listed.end()) return true;
            listed.push_back(N);
        }
        return store.Add(0, B, 0, N);
    };
    // Visits the Y of every offset along Y that the levels give (active spacings in order, their
    // levels in plan order); stops and answers false as soon as visit does (the store is full).
    const auto forEachYOffset = [&](float y, const auto& visit) {
        for (int32_t l = 0; l < kNbSpacings; ++l) {
            const TLevelPlan::Entry& sl = plan[l];
            if (!sl.active) continue;
            const float ayl = DipoleLength(sl.value, cable.SpacingYZ);
            for (int32_t v = 0; v < sl.count; ++v)
                if (!visit(oneRow ? y : Shift(y, LevelDistance(sl.t[v], ayl, sl.value))))
                    return false;
        }
        return true;
    };

    ForEachElectrodeNode(cable, locate, NodeOrder::FromFirst, [&](float x, float y, int32_t B) {
        listed.clear();
        for (int32_t k = 0; k < kNbSpacings; ++k) {
            const TLevelPlan::Entry& sk = plan[k];
            if (!sk.active) continue;
            const float axk = DipoleLength(sk.value, cable.SpacingX);
            // Offsets along Y only, when level 1 of spacing k is selected.
            if (sk.firstLevel &&
                !forEachYOffset(y, [&](float yN) { return add(B, locate.At(x, yN)); }))
                return false;
            // Offsets along X only, once per spacing l whose level 1 is selected.
            for (int32_t u = 0; u < sk.count; ++u) {
                const float xN = Shift(x, LevelDistance(sk.t[u], axk, sk.value));
                for (int32_t l = 0; l < kNbSpacings; ++l) {
                    const TLevelPlan::Entry& sl = plan[l];
                    if (!sl.active || !sl.firstLevel) continue;
                    if (!add(B, locate.At(xN, y))) return false;
                }
            }
            // Offsets along both axes.
            for (int32_t u = 0; u < sk.count; ++u) {
                const float xN = Shift(x, LevelDistance(sk.t[u], axk, sk.value));
                if (!forEachYOffset(y, [&](float yN) { return add(B, locate.At(xN, yN)); }))
                    return false;
            }
        }
        return true;
    });
    return store.Count();
}

int32_t GenerateCrossDiagonalPolePole(TSequence& sequence, const TElectrodeLocator& locate) {
    const TCable& cable = sequence.Cable;
    const TLevelPlan plan(sequence);
    TQuadripoleWriter store(sequence);
    const bool xPass = cable.NbNodesX > 1;
    const bool yPass = cable.NbNodesYZ > 1;
    const auto add = [&](int32_t B, int32_t N) { return N == 0 || store.Add(0, B, 0, N); };

    ForEachElectrodeNode(cable, locate, NodeOrder::FromFirst, [&](float x, float y, int32_t B) {
        for (int32_t pass = 0; pass < 3; ++pass) {
            const bool alongX = pass != 1;
            const bool alongY = pass != 0;
            if ((alongX && !xPass) || (alongY && !yPass)) continue;
            for (int32_t k = 0; k < kNbSpacings; ++k) {
                const TLevelPlan::Entry& sp = plan[k];
                if (!sp.active) continue;
                const float ax = DipoleLength(sp.value, cable.SpacingX);
                const float ay = DipoleLength(sp.value, cable.SpacingYZ);
                for (int32_t l = 0; l < sp.count; ++l) {
                    const float xN = alongX ? Shift(x, LevelDistance(sp.t[l], ax, sp.value)) : x;
                    const float yN = alongY ? Shift(y, LevelDistance(sp.t[l], ay, sp.value)) : y;
                    if (!add(B, locate.At(xN, yN))) return false;
                }
            }
        }
        return true;
    });
    return store.Count();
}
