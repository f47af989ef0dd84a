#pragma once
// Reads the electrode coordinates of a sequence text from memory, without files, messages or
// cursors, so that the reader can be tested and fuzzed on any bytes.

#include <cstdint>
#include <string>
#include <string_view>

#include "model/Tcable.h"

// The electrode section reader of the sequence text file.
//
// Example: Read("#,X,Y,Z\r\n1,0.00,0.00,0.00\r\n2,1.50,0.00,0.00\r\n", '.', cable) stores
// electrodes 1 and 2 and returns {2, false}.
class TCoordinateReader {
  public:
    struct Result {
        int32_t accepted =
            0;               // electrode lines stored (slot 0, 2000 and 2001 and repeats included)
        bool error = false;  // the text is in error; reading stopped at that point
    };

    // A split line. Only the first kMaxKept fields are kept; `count` says how many there were,
    // up to kMaxKept + 1 ("more than kMaxKept").
    struct Fields {
        static constexpr int kMaxKept = 4;
        std::string text[kMaxKept];
        int count = 0;
    };

    // Every slot 0..2047 becomes (0, 0, 0) with Defined 0, then slot 0 gets (99999, 99999, 0).
    // The header (grid definition, NbElectrodes) is left alone.
    static void ClearSlots(TCable& cable);

    // Reads `text` as the lines of a sequence text file (ends: CR LF, lone CR or lone LF): the
    // header scan, then every remaining line with exactly 4 fields whose first field is an
    // integer 0..2001 is stored into that slot (coordinates in the order X, Y, Z, Defined = the
    // number). Negative numbers and numbers above 2001 are passed over. A coordinate that is not
    // a number (with `decimalSeparator` or a point), or whose value lies beyond the 32-bit float
    // range, stops the reading with error = true; what was stored before stays. Neither clears
    // the slots nor sets NbElectrodes. Runs in time linear in the text's length.
    //
    // When the decimal separator is a comma, a line that does not give 4 fields but splits on
    // white space alone into an electrode number and three readable coordinates is read that way
    // (a "1 1,50 0,00 0,00" line written with a blank separator under such settings).
    static Result Read(std::string_view text, char decimalSeparator, TCable& cable);

    // Splits one line into fields: commas and characters 1..32 separate; white space around a
    // comma belongs to that separation, runs of white space count as one, white space at both
    // ends is ignored, two commas with only white space between enclose an empty field, and a
    // comma at the end leaves an empty last field. A field that begins with a double quote runs
    // to the matching quote (to the line's end when there is none), "" inside it standing for ".
    // Example: ` 1 , "a""b",,2 ` gives 1 | a"b | (empty) | 2.
    static Fields SplitFields(std::string_view line);
};
