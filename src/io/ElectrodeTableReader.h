#pragma once
// Reads a plain electrode table: one electrode a line, "n,x,y,z", the fields separated by commas,
// semicolons or blanks, a header line allowed before the first electrode.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "io/FileStatus.h"

// One electrode of a table: its number and coordinates, and the line it came from.
struct TElectrodePoint {
    int32_t number = 0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    int64_t line = 0;
};

// Example: Parse("n,x,y,z\n1,0,0,0\n2,1.5,0,0\n", "line.csv", points) fills points with
// electrodes 1 and 2 (lines 2 and 3) and returns success; Parse("1,0,0\n", ...) fails with
// "Electrode table error", line 1, "expected 4 fields (n, x, y, z), found 3".
//
// Rules: lines end at CR LF, CR or LF; a UTF-8 byte order mark is skipped; blank lines are
// passed over; the first non-blank line is a header when its first field is not a number.
// Numbers are 1 to 1999 (the electrodes a layout can look up), each at most once; coordinates
// are decimal numbers with a point, an optional sign and exponent, finite and within the
// 32-bit float range, kept in double precision.
// A table without any electrode is an error too.
class TElectrodeTableReader {
  public:
    static constexpr int32_t kLastNumber = 1999;
    static constexpr const char* kMessage = "Electrode table error";

    // Parses `text`; on failure `points` holds the electrodes read before the faulty line and
    // the status names the line and what was wrong.
    static TFileStatus Parse(std::string_view text, const std::string& fileName,
                             std::vector<TElectrodePoint>& points);

    // True when `text` is a sequence text file rather than a table: a line holding "#" comes
    // before the first line that reads as an electrode.
    static bool IsSequenceText(std::string_view text);
};
