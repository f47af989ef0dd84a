#pragma once
// Reads the electrode coordinates of a sequence text from memory, without files, messages or
// cursors, so that the reader can be tested and fuzzed on any bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/Tcable.h"

// The electrode section reader of the sequence text file.
//
// Example: Read("#,X,Y,Z\r\n1,0.00,0.00,0.00\r\n2,1.50,0.00,0.00\r\n", '.', cable) stores
// electrodes 1 and 2 and returns {2, false, 0, ""}; Read("#,X,Y,Z\r\n1,1,1.2.3,1\r\n", ...)
// returns {0, true, 2, "the Y coordinate \"1.2.3\" is not a number"}.
class TCoordinateReader {
  public:
    struct Result {
        // Electrode lines stored (slot 0, 2000 and 2001 and repeats included); saturates at the
        // largest 32-bit value instead of overflowing.
        int32_t accepted = 0;
        // The text is in error; reading stopped at that point.
        bool error = false;
        // 1-based line where the error was found; 0 when it concerns the whole text.
        int64_t line = 0;
        // What was wrong, one sentence without the line number: "no electrode section header",
        // "no electrode line was found", "not a text file" (an error in a text holding NUL
        // bytes), "the X coordinate \"abc\" is not a number", "the Z coordinate \"1e39\" is
        // beyond the 32-bit float range". Empty without an error.
        std::string detail;
    };

    // A split line. Only the first kMaxKept fields are kept; `count` says how many there were,
    // up to kMaxKept + 1 ("more than kMaxKept").
    struct Fields {
        static constexpr int kMaxKept = 4;
        std::string text[kMaxKept];
        int count = 0;
    };

    // One electrode line as written, for the callers that check and place the layout
    // themselves: its number (any integer, also those the table passes over), its coordinates in
    // double precision (NaN when the line was passed over) and its 1-based line.
    struct Point {
        int32_t number = 0;
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
        int64_t line = 0;
    };
    // Every slot 0..2047 becomes (0, 0, 0) with Defined 0, then slot 0 gets (99999, 99999, 0).
    // The header (grid definition, NbElectrodes) is left alone.
    static void ClearSlots(TCable& cable);

    // Reads `text` as the lines of a sequence text file (ends: CR LF, lone CR or lone LF): the
    // header scan, then every remaining line with exactly 4 fields whose first field is an
    // integer 0..2001 is stored into that slot (coordinates in the order X, Y, Z, Defined = the
    // number). Negative numbers and numbers above 2001 are passed over. A coordinate that is not
    // a number (with `decimalSeparator` or a point), or whose value lies beyond the 32-bit float
    // range, stops the reading with error = true; what was stored before stays. A text that ends
    // without an error but with no electrode line accepted is in error too ("no electrode line
    // was found"); the table holds what it held. Neither clears the slots nor sets NbElectrodes.
    // Runs in time linear in the text's length.
    //
    // Whatever the decimal separator, a line that does not give 4 fields is split again at
    // blanks alone (commas stay inside fields); when that gives an integer and three numbers,
    // each written with a point or a single comma as decimal separator, it is read as an
    // electrode line: "1\t0,25\t1,50\t-0,25" written under comma settings reads everywhere.
    // `points`, when given, receives every electrode line (4 fields, an integer first), in file
    // order, including those whose number the table passes over.
    static Result Read(std::string_view text, char decimalSeparator, TCable& cable,
                       std::vector<Point>* points = nullptr);

    // Splits one line into fields: commas and characters 1..32 separate; white space around a
    // comma belongs to that separation, runs of white space count as one, white space at both
    // ends is ignored, two commas with only white space between enclose an empty field, and a
    // comma at the end leaves an empty last field. A field that begins with a double quote runs
    // to the matching quote (to the line's end when there is none), "" inside it standing for ".
    // Example: ` 1 , "a""b",,2 ` gives 1 | a"b | (empty) | 2.
    static Fields SplitFields(std::string_view line);
};
