/*
 * Validates and edits one survey settings value against the array catalog. Selecting an array type
 * or a measurement type clears the second and third spacing whenever the array type then in force
 * does not offer them. Check walks the fields in a fixed order and returns only the first failing
 * sentence, so a value with several problems reports one at a time. SameListSettings compares two
 * values once the fields that do not shape the list have been copied from the second into the
 * first.
 */
#include "session/SurveySettings.h"

#include "rollalong/RollAlong.h"

#include <cmath>

#include "session/ArrayCatalog.h"

namespace {

// True only when the index falls inside the catalog list of that measurement type, so a negative
// index such as -1 also fails.
bool ValidIndex(int32_t index, bool borehole) {
    return index >= 0 && index < static_cast<int32_t>(TArrayCatalog::Types(borehole).size());
}

}  // namespace

const char* TSurveySettings::SpacingName(int32_t k) {
    static const char* const names[kNbSpacings] = {"First spacing", "Second spacing",
                                                   "Third spacing"};
    // An out-of-range k gives the generic "Spacing" instead of reading past the array.
    return k >= 0 && k < kNbSpacings ? names[k] : "Spacing";
}

bool TSurveySettings::OffersExtraSpacings() const {
    const int32_t index = ArrayType();
    // The range test comes first, so an invalid index answers false without reading any catalog
    // entry.
    return ValidIndex(index, borehole) &&
           TArrayCatalog::Types(borehole)[static_cast<size_t>(index)].secondSpacing;
}

void TSurveySettings::SelectArrayType(int32_t index) {
    (borehole ? boreholeArrayType : surfaceArrayType) = index;
    // Spacings 1 and 2 go back to the default (multiple 0, no level), which Check accepts as
    // unused; the first spacing is never touched.
    if (!OffersExtraSpacings())
        for (int32_t k = 1; k < kNbSpacings; ++k) spacings[static_cast<size_t>(k)] = {};
}

void TSurveySettings::SelectMeasurementType(bool toBorehole) {
    borehole = toBorehole;
    // The stored index of the new measurement type decides, since each type keeps its own array
    // type index.
    if (!OffersExtraSpacings())
        for (int32_t k = 1; k < kNbSpacings; ++k) spacings[static_cast<size_t>(k)] = {};
}

std::string TListOptions::Check() const {
    // NaN fails isfinite, and 0 is accepted as "no limit".
    if (!std::isfinite(maxK) || maxK < 0.0)
        return "Max |k|: must be a positive number (0: no limit)";
    return {};
}

std::string TSurveySettings::Check() const {
    // Both indices are checked, not only the one in force, because both are kept and either can
    // become active.
    for (const bool type : {false, true}) {
        const int32_t index = type ? boreholeArrayType : surfaceArrayType;
        if (!ValidIndex(index, type))
            return "Array type: the " + std::string(type ? "borehole" : "surface") +
                   " types go from 0 to " +
                   std::to_string(TArrayCatalog::Types(type).size() - 1) + ", not " +
                   std::to_string(index);
    }
    // Each spacing is checked in this order: multiple, level range, unused with levels, first
    // spacing without a level, then whether the array type offers it. For example, a second
    // spacing with multiple 3 and levels {0} fails at the level range with "Second spacing: levels
    // go from 1 to …, not 0".
    for (int32_t k = 0; k < kNbSpacings; ++k) {
        const TSpacingSetting& spacing = spacings[static_cast<size_t>(k)];
        const std::string name = SpacingName(k);
        if (k == 0 && spacing.multiple != 1) return name + ": its multiple is 1";
        // For k > 0, multiple 0 means unused, while multiple 1 is refused by the next test because
        // it is below 2.
        const bool unused = k > 0 && spacing.multiple == 0;
        if (k > 0 && !unused && (spacing.multiple < 2 || spacing.multiple > kMaxMultiple))
            return name + ": the multiple goes from 2 to " + std::to_string(kMaxMultiple) +
                   " (0: not used)";
        for (const int32_t level : spacing.levels)
            if (level < 1 || level > kNbLevels)
                return name + ": levels go from 1 to " + std::to_string(kNbLevels) + ", not " +
                       std::to_string(level);
        if (unused && !spacing.levels.empty())
            return name + ": a spacing not used has no level";
        if (k == 0 && spacing.levels.empty()) return name + ": select at least one level";
        // The array type indices were validated above, so indexing the catalog with ArrayType()
        // stays in range.
        if (k > 0 && !unused && !OffersExtraSpacings()) {
            const auto& entry = TArrayCatalog::Types(borehole)[static_cast<size_t>(ArrayType())];
            return name + ": the array type \"" + entry.name + "\" has only the first spacing";
        }
    }
    if (channels < 1 || channels > kMaxChannels)
        return "Channel count: goes from 1 to " + std::to_string(kMaxChannels);
    if (!std::isfinite(timePerInjection) || timePerInjection <= 0.0 ||
        timePerInjection > kLongestInjection)
        return "Time per injection: a number of seconds above 0 and up to 3600";
    if (!std::isfinite(rest) || rest < 0.0 || rest > kLongestRest)
        return "Rest: a number of seconds from 0 (no rest) up to 3600";
    if (std::string problem = list.Check(); !problem.empty()) return problem;
    if (!std::isfinite(positionTolerance) || positionTolerance <= 0.0 ||
        positionTolerance > kWidestPositionTolerance)
        return "Position tolerance: a percentage of the spacing above 0 and up to 50";
    // A budget in minutes only needs to be positive. Injections and quadripoles must be whole, so
    // 12.5 fails the floor test and 0 fails the lower bound.
    if (design.budget == TDesignSetting::kMinutes) {
        if (!std::isfinite(design.value) || design.value <= 0.0)
            return "Design budget: the budget in minutes is a number above 0";
    } else if (!std::isfinite(design.value) || design.value < 1.0 ||
               design.value > kMaxQuadripoles || design.value != std::floor(design.value)) {
        return std::string("Design budget: the budget in ") +
               (design.budget == TDesignSetting::kInjections ? "injections" : "quadripoles") +
               " is a whole number from 1 to " + std::to_string(kMaxQuadripoles);
    }
    if (!std::isfinite(design.maxK) || design.maxK < 0.0)
        return "Design |k| limit: must be a positive number (0: no limit)";
    // Roll-along fields are ignored entirely while inactive.
    if (rollAlong.active) {
        TRollAlongPlan plan{rollAlong.spread, rollAlong.step, rollAlong.stations};
        std::string problem;
        // With stations 0 the plan takes its stations from the length. A length of 0 as well is an
        // error, and otherwise SetLength gives any problem.
        if (rollAlong.stations == 0)
            problem = rollAlong.length == 0 ? "give the number of stations or the line's length"
                                            : plan.SetLength(rollAlong.length);
        // The plan's own Check runs only when deriving the stations raised no problem.
        if (problem.empty()) problem = plan.Check();
        if (!problem.empty()) return "Roll-along: " + problem;
    }
    return {};
}

// Overwriting the copy with b's injection time, tolerance and design makes operator== ignore those
// three fields; rest and everything else still count.
bool SameListSettings(const TSurveySettings& a, const TSurveySettings& b) {
    TSurveySettings left = a;
    left.timePerInjection = b.timePerInjection;
    left.positionTolerance = b.positionTolerance;
    left.design = b.design;
    return left == b;
}
