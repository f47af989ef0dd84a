#pragma once
// Why a computation gave no quadripole, in words a user can act on: which spacing (with its
// levels) does not fit the layout on hand, and the smallest layout on which the same settings
// give some.
//
// Example: a line of 8 electrodes, dipole-dipole, first spacing with levels 7 to 10:
//   "No quadripole fits the 8 electrodes of this layout: the first spacing (levels 7 to 10)
//    needs at least a line of 10 electrodes. The smallest layout that gives some: a line of
//    10 electrodes."

#include <string>

#include <cstdint>

#include "session/SurveySettings.h"

// The explanation for the array settings of `settings` (measurement type, array type, spacings,
// levels, channels) on a layout of `electrodes` electrodes.
std::string ExplainEmptyList(const TSurveySettings& settings, int32_t electrodes);
