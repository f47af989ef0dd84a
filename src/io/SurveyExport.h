#pragma once
// Writing a survey in the interchange formats, to text in memory; the caller writes the files.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/FileStatus.h"
#include "io/InteropFormat.h"
#include "model/Survey.h"

// Where the remote poles go in formats without a remote code (r2, r3t): each is written as an
// extra electrode at its position. A pole-dipole quadripole has one remote, the current one (A
// or B = 0); a pole-pole quadripole has two at two places, the current one and the potential
// one (M or N = 0).
struct TExportOptions {
    // Column separator of the native format: ',', ' ' or '\t'.
    char nativeSeparator = ',';
    std::optional<TSurveyElectrode> remote;           // the current remote; its Number is ignored
    std::optional<TSurveyElectrode> remotePotential;  // the potential remote; Number ignored
};

struct TExportResult {
    TFileStatus status;
    // The main file's text.
    std::string text;
    // The electrode companion file (csv, r2, r3t): "n,x,y,z" rows (r3t adds line, number, the
    // string and the electrode on it as the peers' electrode tables name them; a borehole
    // layout adds buried, 1 below the surface; written remotes add remote, 1 for them); empty
    // for the other formats. Its name is CompanionName(main file name, format); the last name of
    // its header is PairMark(text) (see MarkedCompanion).
    std::string companion;
    // When a remote was written as an electrode: its number (its electrode on its string for
    // r3t, and the string); else 0.
    int32_t remoteNumber = 0;
    int32_t remoteString = 0;
    int32_t remotePotentialNumber = 0;
    int32_t remotePotentialString = 0;
};

// Writes a survey as `format` (see InteropFormat.h). Formats that need consecutive indices
// (pygimli, r2, r3t, csv, ohmpi) renumber the electrodes 1..n in the order of their numbers; 0 stays the
// remote where the format has one (pygimli, csv, native). Numbers are written with a point and
// the fewest digits that read back exactly, whatever the locale. Lines end in LF, except the
// native format's CR LF.
//
// `factors` holds one geometric factor per quadripole (TGeometricFactor::All); pygimli writes it
// in its k column and refuses a quadripole without one. csv writes exactly the columns a, b, m,
// n (the peers' custom-sequence readers take no other). r2 and r3t refuse a quadripole with a
// current remote unless options.remote is given, and one with a potential remote unless
// options.remotePotential is given.
//
// Positions: pygimli and the companions write elevations (z up); a borehole layout's depths
// come out negated (below the surface, z < 0). The native format keeps the depths.
//
// Example, a surface survey with electrodes 1 (0,0,0), 2 (1,0,0) ... 4 (3,0,0), quadripole
// (1,4,2,3), k = 6.283185307179586, as pygimli:
//   4 / # x y z / 0\t0\t0 / ... / 1 / # a b m n k / 1\t4\t2\t3\t6.283185307179586 / 0
class TSurveyExport {
  public:
    // The end of the refusal of a quadripole without a finite geometric factor (pygimli, csv),
    // after which each face names its own ways out (a largest-|k| limit drops such quadripoles;
    // r2 and r3t need no factor).
    static constexpr const char* kNoFiniteFactor = " has no finite geometric factor";

    static TExportResult Write(TInteropFormat format, const TSurvey& survey,
                               const std::vector<std::optional<double>>& factors,
                               const TExportOptions& options, const std::string& fileName);

    // The electrode companion of a main file, a name of its own per format, so that exports of
    // one stem in two formats never share one: ("survey.csv", csv) -> "survey.csv.electrodes.csv",
    // ("s.txt", csv) -> "s.csv.electrodes.csv",
    // ("dir/protocol.dat", r2) -> "dir/protocol.r2.electrodes.csv", r3t -> "...r3t.electrodes.csv".
    static std::string CompanionName(const std::string& fileName, TInteropFormat format);
    // The one name earlier versions gave every format's companion ("survey.electrodes.csv"),
    // still read when a format's own companion is missing.
    static std::string LegacyCompanionName(const std::string& fileName);

    // The mark that ties a companion to its main file: the main text's size and a 64-bit FNV-1a
    // checksum of its bytes, "rovorad pair 1234 0123456789abcdef". The main formats themselves
    // (r2 and r3t protocol files above all) allow no comment, so the mark lives in the
    // companion alone.
    static std::string PairMark(std::string_view mainText);
    // `companion` with PairMark(mainText) as one more name at the end of its header line, the
    // data rows unchanged: table readers that take the first line as the header (pandas'
    // read_csv with its defaults, as ResIPy's electrode import uses it) read a column of empty
    // values they ignore, where a leading comment line would have become their header.
    // "n,x,y,z\n1,0,0,0\n" -> "n,x,y,z,rovorad pair 8 0123456789abcdef\n1,0,0,0\n".
    static std::string MarkedCompanion(std::string_view companion, std::string_view mainText);
};
