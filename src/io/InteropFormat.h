#pragma once
// The file formats a survey is exchanged in, by name and by content.

#include <optional>
#include <string_view>

// native: the program's sequence text file (electrode and quadripole sections).
// pygimli: the unified data format (.shm, .dat): counts, positions, a b m n k rows, final 0.
// r2: protocol.dat of a 2-D forward model, "j a b m n" rows.
// r3t: protocol.dat of a 3-D forward model, "j s a s b s m s n" rows (s: string number).
// csv: "a,b,m,n" rows with a header, and an electrode companion file "n,x,y,z".
// ohmpi: the sequence file of the open-hardware meter: "A B M N" rows of electrode numbers from
// 1, one space between them, no header and no positions; it has no remote electrode.
enum class TInteropFormat { Native, Pygimli, R2, R3t, Csv, Ohmpi };

// Example: FromName("r3t") == TInteropFormat::R3t; Name(TInteropFormat::Csv) == "csv";
// Detect("4\n# x y z\n...") == TInteropFormat::Pygimli.
class TInteropFormats {
  public:
    // The format of a name as the command line writes it (lower case), or nullopt.
    static std::optional<TInteropFormat> FromName(std::string_view name);
    static std::string_view Name(TInteropFormat format);

    // The format a file's text is written in, from its content alone: a native section header
    // ("#" then X, Y, Z or A, B, M, N, upper case), a CSV header starting a,b,m,n, or a count line
    // followed by a "#" column line (pygimli), a row of 5 integers (r2) or of 9 (r3t), a first
    // row of 4 integers (ohmpi), or by nothing (an empty r2 file). nullopt when none fits.
    static std::optional<TInteropFormat> Detect(std::string_view text);
};
