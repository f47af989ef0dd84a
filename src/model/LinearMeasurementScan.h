#pragma once
// The plain duplicate test of the optimization: a scan of the whole output list.

#include <span>

#include "model/Tquadripole.h"

// Answers "does the output already hold this measurement?" by comparing q with every quadripole
// of the output from its start (quadratic over a whole optimization). Kept as the reference the
// constant-time TMeasurementSet is checked and measured against; same interface (OptimizeEngine.h).
class TLinearMeasurementScan {
  public:
    // True when some quadripole of output is the same measurement as q (same A and B, same M and
    // N in either order).
    bool Holds(std::span<const Quadripole> output, const Quadripole& q) const;
    // Nothing to record: the output list is the state. Always true.
    bool Add(const Quadripole& q);
};
