#pragma once
// What one run of the command line asks for, as parsed from its options; the runner carries it
// out on a survey session.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// One --spacing: its multiple and the selected level flags 1..64, in increasing order.
struct TSpacingRequest {
    int32_t multiple = 1;
    std::vector<int32_t> levels;
};

// rovorad compute ...
// Example: "compute --line 48 --array dd --spacing 1:1-6 -o line.txt" gives layout {kLine, 48},
// arrayName "dd", spacings {{1, {1..6}}}, output "line.txt".
struct TComputeJob {
    TLayoutRequest layout;
    bool borehole = false;
    std::string arrayName;                  // empty: the session's default type
    std::vector<TSpacingRequest> spacings;  // empty: the session's default levels
    int32_t channels = 0;                   // 0: the session's default
    bool optimize = true;
    std::string output;  // empty: no file written
    char separator = ',';
    int32_t sections = 3;  // bit 1 electrodes, bit 2 quadripoles
    bool json = false;
    double injectionTime = 0.0;  // seconds per injection; 0: the session's default (2 s)
};

// rovorad stats FILE ...
struct TStatsJob {
    std::string file;
    int32_t channels = 0;  // 0: the session's default
    bool json = false;
};

// rovorad positions FILE [--csv] [--borehole | --surface]
struct TPositionsJob {
    std::string file;
    bool csv = false;
    std::optional<bool> borehole;  // not given: derived from the file's electrodes
};

// rovorad plot FILE -o OUT.png|OUT.svg [--color level|k|injection] [--size WxH]
//              [--borehole | --surface]
struct TPlotJob {
    std::string file;
    std::string output;
    std::string color = "level";  // lower case: level, k or injection
    int32_t width = 1600;
    int32_t height = 900;
    std::optional<bool> borehole;  // not given: derived from the file's electrodes
};
