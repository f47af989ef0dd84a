#pragma once
// The node loop shared by the surface generators.

#include <cstdint>

#include "compute/ElectrodeLocator.h"
#include "compute/Geometry.h"
#include "compute/PassLine.h"
#include "model/Tcable.h"

// FromFirst: rows from the first, and columns from the first within each row. FromLast: both
// from the last.
enum class NodeOrder { FromFirst, FromLast };

// Calls visit(x, second, electrode) for every grid node that holds an electrode, in the given
// order, and stops as soon as visit returns false (the store is full).
template <typename Visit>
void ForEachElectrodeNode(const TCable& cable, const TElectrodeLocator& locate, NodeOrder order,
                          Visit visit) {
    const bool fromFirst = order == NodeOrder::FromFirst;
    for (int32_t r = 0; r < cable.NbNodesYZ; ++r) {
        const int32_t i = fromFirst ? r : cable.NbNodesYZ - 1 - r;
        const float second = geometry::NodeYZ(cable, i);
        for (int32_t c = 0; c < cable.NbNodesX; ++c) {
            const int32_t j = fromFirst ? c : cable.NbNodesX - 1 - c;
            const float x = geometry::NodeX(cable, j);
            const int32_t electrode = locate.At(x, second);
            if (electrode == 0) continue;
            if (!visit(x, second, electrode)) return;
        }
    }
}

// Calls visit(line, electrode) for the passes of every node that holds an electrode: first the
// line along X when the grid has more than one column, then the line along the second axis when
// it has more than one row. Stops as soon as visit returns false (the store is full).
template <typename Visit>
void ForEachPass(const TCable& cable, const TElectrodeLocator& locate, NodeOrder order,
                 Visit visit) {
    const bool xPass = cable.NbNodesX > 1;
    const bool secondPass = cable.NbNodesYZ > 1;
    ForEachElectrodeNode(cable, locate, order, [&](float x, float second, int32_t electrode) {
        if (xPass && !visit(TPassLine(locate, cable, true, x, second), electrode)) return false;
        if (secondPass && !visit(TPassLine(locate, cable, false, x, second), electrode))
            return false;
        return true;
    });
}
