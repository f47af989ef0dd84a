#include "compute/ElectrodeLocator.h"

// In linear mode index_ stays empty, so At searches the table directly.
TElectrodeLocator::TElectrodeLocator(const TCable& cable, bool borehole, LookupMode mode)
    : cable_(cable), borehole_(borehole) {
    if (mode == LookupMode::Indexed) index_.emplace(cable, borehole);
}
