/*
 * Checks a grid definition axis by axis, X first and then the second axis. It returns the first
 * problem as a sentence that begins with the field's caption from FieldName, and an empty string
 * when the definition can be used.
 */
#include "session/GridDefinition.h"

#include <cmath>
#include <limits>

#include "model/Tcable.h"

std::string TGridDefinition::FieldName(int axis, const char* what) const {
    // The second axis is called Z for a borehole layout and Y for a surface layout.
    const char* name = axis == 0 ? "X" : (borehole ? "Z" : "Y");
    return std::string(name) + " grid " + what;
}

std::string TGridDefinition::Check() const {
    // The limits come from the 32-bit float range because the electrode table stores coordinates
    // as floats.
    constexpr double kLargest = std::numeric_limits<float>::max();
    const struct {
        double spacing;
        double offset;
        int32_t size;
    } axes[2] = {{spacingX, offsetX, sizeX}, {spacingYZ, offsetYZ, sizeYZ}};
    for (int axis = 0; axis < 2; ++axis) {
        const auto& a = axes[axis];
        if (a.size < 1 || a.size > kMaxNodesPerAxis)
            return FieldName(axis, "size") + ": must lie between 1 and " +
                   std::to_string(kMaxNodesPerAxis);
        if (!std::isfinite(a.spacing) || std::fabs(a.spacing) > kLargest)
            return FieldName(axis, "spacing") + ": is not a finite number";
        if (!std::isfinite(a.offset) || std::fabs(a.offset) > kLargest)
            return FieldName(axis, "offset") + ": is not a finite number";
        // A zero spacing is accepted on an axis with a single node, since that node's position
        // does not depend on the spacing.
        if (a.spacing == 0.0 && a.size > 1)
            return FieldName(axis, "spacing") + ": must not be 0 when " + FieldName(axis, "size") +
                   " is above 1";
        // The last node, rounded to a 32-bit float as the electrode table stores it.
        const double last = static_cast<double>(static_cast<float>(a.offset)) +
                            (a.size - 1) * static_cast<double>(static_cast<float>(a.spacing));
        // Each value can be finite on its own while the last node is not: offset 0, spacing 3E+35
        // and size 2000 give 1999 x 3E+35, about 6E+38, which is refused.
        if (!std::isfinite(last) || std::fabs(last) > kLargest)
            return FieldName(axis, "spacing") +
                   ": the nodes would lie beyond the largest coordinate (3.4E+38)";
    }
    return {};
}
