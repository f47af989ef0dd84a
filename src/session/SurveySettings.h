#pragma once
// Every setting of a survey design as one value: the measurement type, the array type, the three
// spacings with their depth levels, the channel count, the time per injection and what Compute
// does to the list beyond generating it. The faces (the window's array panel and level dialog,
// the command line, the Python module) build a value, and the session takes it whole
// (TSurveySession::Apply) or not at all.
//
// Example:
//   TSurveySettings settings = session.Settings();
//   settings.SelectArrayType(kWenner);          // also leaves the second and third spacing unused
//   settings.spacings[0].levels = {1, 2, 3, 4, 5, 6};
//   settings.channels = 8;
//   if (const std::string problem = settings.Check(); !problem.empty()) ...  // "Channel count: ..."
//   session.Apply(settings);
//
// A new setting joins as a field here (with its default), a line in Check() naming it, and its
// place in TSurveySession::Apply/Settings; the faces then read and write the field.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/Sequence.h"

// Limits the settings and the text faces share.
inline constexpr int32_t kMaxMultiple = 12;           // second and third spacing: 2 x .. 12 x
inline constexpr double kLongestInjection = 3600.0;   // seconds per injection, at most
inline constexpr double kDefaultTimePerInjection = 2.0;
inline constexpr double kLongestRest = 3600.0;        // seconds of electrode rest, at most
inline constexpr int32_t kMaxElectrodes = kLastScannedSlot;  // numbers 1..1999
inline constexpr double kDefaultPositionTolerance = 30.0;    // percent of the spacing
inline constexpr double kWidestPositionTolerance = 50.0;     // beyond it, nearer another node

// What Compute does beyond generating the list.
struct TListOptions {
    // Append the computed group to the list on hand (mixed arrays) instead of replacing it.
    bool append = false;
    // Append the reciprocal (M, N, A, B) of every quadripole not yet listed.
    bool reciprocals = false;
    // Drop the quadripoles whose |k| exceeds this value, before the optimization; 0: keep all.
    double maxK = 0.0;

    bool operator==(const TListOptions&) const = default;

    // Empty when the options can be applied, otherwise the sentence TSurveySettings::Check()
    // gives for them ("Max |k|: ...").
    std::string Check() const;
};

// A roll-along line: a spread of S electrodes (the layout's 1..S) moved by R positions between
// stations, for a number of stations or a line of `length` positions (stations 0). Compute then
// plans the line (TSurveySession::RollAlong) when active.
struct TRollAlongSetting {
    int32_t spread = 0;
    int32_t step = 0;
    int32_t stations = 0;  // 0: from length
    int32_t length = 0;
    bool active = false;

    bool operator==(const TRollAlongSetting&) const = default;
};

// The optimized design's budget and candidate filters (TSurveySession::Design). The channel
// count, the time per injection (which turns minutes into injections) and the rest are the
// settings' own.
struct TDesignSetting {
    enum Budget { kInjections, kMinutes, kQuadripoles };
    Budget budget = kInjections;
    // Injections for the channel count or quadripoles: a whole number from 1 to 16000; minutes
    // in the field: above 0.
    double value = 60.0;
    // Candidates whose |k| exceeds this are left out; 0: no limit.
    double maxK = 0.0;
    // Leave out quadripoles whose dipoles interleave along a line.
    bool nonStraddling = false;

    bool operator==(const TDesignSetting&) const = default;
};

// One spacing: its multiple of the grid step and the depth levels chosen for it.
struct TSpacingSetting {
    // The first spacing: 1. The second and third: 0 (not used) or 2 to 12.
    int32_t multiple = 0;
    // Depth levels 1..64 in increasing order (the session gives them so; a face may give them
    // in any order). A spacing without a level adds no quadripole.
    std::vector<int32_t> levels;

    bool operator==(const TSpacingSetting&) const = default;
};

struct TSurveySettings {
    bool borehole = false;
    // Index into the surface list (0..8) and into the borehole list (0..1); the measurement type
    // chooses which one Compute uses. Both are kept, as the window keeps both lists.
    int32_t surfaceArrayType = kDipoleDipole;
    int32_t boreholeArrayType = kBoreholeEquatorial;
    std::array<TSpacingSetting, kNbSpacings> spacings = {
        TSpacingSetting{1, {1}}, TSpacingSetting{}, TSpacingSetting{}};
    int32_t channels = kMaxChannels;
    // Seconds one current injection takes in the field (on-time x stacks + switching); only the
    // estimated durations depend on it.
    double timePerInjection = kDefaultTimePerInjection;
    // Seconds an electrode rests after carrying current before it measures potential; every
    // road that orders a list keeps it by reordering whole injections. 0: no rest.
    double rest = 0.0;
    TListOptions list;
    // How far, in percent of the grid spacing, a measured electrode may stand from its node when
    // a layout is placed (above 0, up to 50: beyond half a spacing it is nearer to another
    // node). It governs the placement of layouts only, not the list.
    double positionTolerance = kDefaultPositionTolerance;
    // Inactive by default; Check() looks at it only when active.
    TRollAlongSetting rollAlong;
    TDesignSetting design;

    bool operator==(const TSurveySettings&) const = default;

    // The array type index of the measurement type in force.
    int32_t ArrayType() const { return borehole ? boreholeArrayType : surfaceArrayType; }
    // Whether the array type in force offers the second and third spacing.
    bool OffersExtraSpacings() const;
    // Sets the array type of the measurement type in force; a type without the second and third
    // spacing leaves them unused (no level), as the window's list does.
    void SelectArrayType(int32_t index);
    // Sets the measurement type; the extra spacings become unused when the array type of the new
    // type does not offer them.
    void SelectMeasurementType(bool toBorehole);

    // Empty when the value can be applied; otherwise one sentence that begins with the name of
    // the offending field ("Array type", "First spacing", "Second spacing", "Third spacing",
    // "Channel count", "Time per injection", "Rest", "Max |k|", "Position tolerance",
    // "Roll-along", "Design budget", "Design |k| limit"), e.g.
    // "Channel count: goes from 1 to 10".
    std::string Check() const;

    // The field names Check() begins with.
    static const char* SpacingName(int32_t k);
};

// Everything a list was computed from, besides the electrodes: the settings without the time per
// injection, which changes the durations only, the position tolerance, which governs the
// placement of the next layout, and the design's budget and filters, which Compute does not use.
bool SameListSettings(const TSurveySettings& a, const TSurveySettings& b);
