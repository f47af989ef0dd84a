#pragma once
// What one run of the command line asks for, as parsed from its options; the runner carries it
// out on a survey session.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "session/SurveySettings.h"

// The electrodes of a compute job: one of the layout options.
struct TLayoutRequest {
    enum Kind { kNone, kFile, kLine, kGrid, kBoreholes };
    Kind kind = kNone;
    std::string file;    // kFile: a sequence text file or an n,x,y,z table
    int32_t count1 = 0;  // electrodes along X (line, grid) or boreholes
    int32_t count2 = 1;  // rows of the grid or electrodes per borehole
    double step1 = 1.0;  // DX
    double step2 = 1.0;  // DY or DZ
};

// One --spacing: its multiple and the selected levels 1..64, in increasing order.
struct TSpacingRequest {
    int32_t multiple = 1;
    std::vector<int32_t> levels;
};

// One more array group of a compute job (mixed arrays): each --array after the first opens one,
// the --spacing options after it belong to it. Its settings are the job's with the group's array
// type and spacings (none given: the first spacing at level 1).
struct TArrayGroup {
    TSurveySettings settings;
};

// Where an exported file goes and how (compute --format, convert, schedule).
struct TExportRequest {
    std::string format;  // native, pygimli, r2, r3t, csv or ohmpi; empty: native
    bool hasRemote = false;
    double remoteX = 0.0;  // --remote X,Z: the remote electrode's place for r2 and r3t
    double remoteZ = 0.0;
    bool hasRemotePotential = false;  // --remote-potential X,Z: the potential remote (pole-pole)
    double remotePotentialX = 0.0;
    double remotePotentialZ = 0.0;
};

// rovorad compute ...
// Example: "compute --line 48 --array dd --spacing 1:1-6 -o line.txt" gives layout {kLine, 48},
// settings {surface, dipole-dipole, first spacing levels 1..6, the other settings' defaults},
// output "line.txt".
struct TComputeJob {
    TLayoutRequest layout;
    bool borehole = false;
    // Every setting, checked (TSurveySettings::Check) while parsing; the options not given keep
    // the defaults.
    TSurveySettings settings;
    bool optimize = true;
    std::string output;  // empty: no file written
    char separator = ',';
    int32_t sections = 3;  // bit 1 electrodes, bit 2 quadripoles
    bool json = false;
    // --rest was given (settings.rest): the output then holds the rest figures.
    bool restAsked = false;

    // Beyond the one computed list (the output is then scheduled rather than optimized when
    // groups or reciprocals, settings.list, are asked for).
    std::vector<TArrayGroup> groups;  // the groups after the first, in the given order
    TExportRequest exportAs;
    // --position-tolerance: percent of the spacing an electrode may stand from its node; 0: the
    // session's default (30).
    double positionTolerance = 0.0;
    // Roll-along (--roll S:R with --stations K or --length L): settings.rollAlong. The output is
    // the first station's file, with the following stations' beside it ("-next" before the
    // suffix); wholeLine, when given, the whole line in global numbers.
    std::string wholeLine;
};

// rovorad convert IN -o OUT --format F [--from F] [--remote X,Z]
struct TConvertJob {
    std::string input;
    std::string from;  // empty: detected from the content
    std::string output;
    char separator = ',';  // of the native format
    TExportRequest exportAs;
    // --position-tolerance: percent of the spacing an electrode may stand from its node; 0: the
    // session's default (30).
    double positionTolerance = 0.0;
};

// rovorad schedule IN --channels K [-o OUT] [--format F] [--injection-time S] [--rest S] [--json]
struct TScheduleJob {
    std::string input;
    std::string from;
    int32_t channels = 0;  // 0: the session's default
    std::string output;    // empty: statistics only
    char separator = ',';
    TExportRequest exportAs;
    bool json = false;
    double injectionTime = kDefaultTimePerInjection;
    double rest = 0.0;
    bool restAsked = false;  // --rest was given: the output then holds the rest figures
    // --position-tolerance: percent of the spacing an electrode may stand from its node; 0: the
    // session's default (30).
    double positionTolerance = 0.0;
};

// rovorad stats FILE ...
struct TStatsJob {
    std::string file;
    int32_t channels = 0;  // 0: the session's default
    bool json = false;
    // --position-tolerance: percent of the spacing an electrode may stand from its node; 0: the
    // session's default (30).
    double positionTolerance = 0.0;
};

// rovorad positions FILE [--csv] [--borehole | --surface]
struct TPositionsJob {
    std::string file;
    bool csv = false;
    std::optional<bool> borehole;  // not given: derived from the file's electrodes
    // --position-tolerance: percent of the spacing an electrode may stand from its node; 0: the
    // session's default (30).
    double positionTolerance = 0.0;
};

// rovorad plot FILE -o OUT.png|OUT.svg [--color level|k|injection|time] [--size WxH]
//              [--borehole | --surface]
struct TPlotJob {
    std::string file;
    std::string output;
    std::string color = "level";  // lower case: level, k, injection or time
    int32_t width = 1600;
    int32_t height = 900;
    std::optional<bool> borehole;  // not given: derived from the file's electrodes
    // --position-tolerance: percent of the spacing an electrode may stand from its node; 0: the
    // session's default (30).
    double positionTolerance = 0.0;
};

// rovorad design LAYOUT --channels K (--injections N | --minutes M | --quadripoles Q) ...
// Example: "design --line 20 --channels 8 --injections 73 -o best.txt --json".
struct TDesignJob {
    TLayoutRequest layout;
    bool borehole = false;
    int32_t channels = 0;  // 0: the session's default
    TDesignSetting design;       // the budget and the candidate filters
    double injectionTime = 0.0;  // 0: the session's default (2 s)
    double rest = 0.0;           // the electrode rest in seconds (0: none)
    bool restAsked = false;      // --rest was given: the output then holds the rest figures
    std::string output;          // empty: no file written
    char separator = ',';
    TExportRequest exportAs;
    bool json = false;
    std::string resolutionPng;  // empty: no picture
};

// rovorad-plot --resolution CELLS -o OUT.png|OUT.svg [--size WxH]: the picture of a resolution
// image that rovorad design wrote as cell rows.
struct TResolutionPlotJob {
    std::string cells;
    std::string output;
    int32_t width = 1200;
    int32_t height = 600;
};
