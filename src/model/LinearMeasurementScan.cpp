/*
 * Duplicate test by full scan: Holds compares q against every listed quadripole with
 * SameMeasurement, and Add keeps no state.
 */
#include "model/LinearMeasurementScan.h"

#include "model/MeasurementRules.h"

bool TLinearMeasurementScan::Holds(std::span<const Quadripole> output, const Quadripole& q) const {
    for (const Quadripole& listed : output)
        if (SameMeasurement(listed, q)) return true;
    return false;
}

bool TLinearMeasurementScan::Add(const Quadripole& /*q*/) {
    return true;
}
