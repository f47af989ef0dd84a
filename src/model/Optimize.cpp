/*
 * Runs the optimization pass with the hash set as its duplicate test.
 */
#include "model/MeasurementSet.h"
#include "model/OptimizeEngine.h"
#include "model/Sequence.h"

int32_t TSequence::Optimize(bool borehole) {
    TMeasurementSet listed;
    return OptimizeSequence(*this, borehole, listed);
}
