#pragma once
// Position arithmetic shared by the generators: computed in double from 32-bit inputs, rounded to
// a 32-bit float wherever a position is searched or a length is held.

#include <cstdint>

#include "model/Tcable.h"

namespace geometry {

inline float Round32(double v) {
    return static_cast<float>(v);
}

// X of node column j.
inline float NodeX(const TCable& cable, int32_t j) {
    return Round32(static_cast<double>(cable.OriginX) + static_cast<double>(j) * cable.SpacingX);
}

// Second coordinate (Y or Z) of node row i.
inline float NodeYZ(const TCable& cable, int32_t i) {
    return Round32(static_cast<double>(cable.OriginYZ) + static_cast<double>(i) * cable.SpacingYZ);
}

// Dipole length of a spacing of multiple s along an axis of the given grid spacing.
inline float DipoleLength(float s, float gridSpacing) {
    return Round32(static_cast<double>(s) * gridSpacing);
}

// The separation of level t: (t * a) / s, t grid steps.
inline double LevelDistance(int32_t t, float a, float s) {
    return (static_cast<double>(t) * a) / s;
}

// p + offset, rounded for the search.
inline float Shift(float p, double offset) {
    return Round32(static_cast<double>(p) + offset);
}

}  // namespace geometry
