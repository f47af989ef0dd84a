#pragma once
// Reading a survey (electrodes and quadripoles) from the text of a file in one of the
// interchange formats. The texts come from the caller, so the readers never touch the disk.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/FileStatus.h"
#include "io/InteropFormat.h"
#include "model/Survey.h"

struct TImportResult {
    TFileStatus status;
    TSurvey survey;
    // False when the file gives no electrode positions (r2 or r3t without companion, csv
    // without companion, native without electrode section): the survey's electrodes are then
    // empty and the caller supplies the positions.
    bool positions = false;
    // The line of each quadripole read (1-based), for messages about them.
    std::vector<int64_t> lines;
    // The companion marks some electrode as buried (a "buried" column holding 1 or true).
    bool buried = false;
    // The electrodes the companion marks as remote (a "remote" column holding 1 or true): the
    // remote poles an export wrote as electrodes, which stand on no node of the layout.
    std::vector<int32_t> remotes;
};

// Reads `text` as `format`. `companion` is the electrode file of csv, r2 and r3t ("n,x,y,z",
// with "line,number" columns for r3t, "string,electrode" in earlier files; see TSurveyExport);
// it may be empty. "#" lines before its header are passed over; a pair mark at the end of the
// header, or on the first line in files of earlier versions, must match `text`
// (CheckPairMark), else the pair is refused naming the companion's line that holds it.
// Positions of pygimli and the companions are elevations (z up): a pygimli "x z" layout comes
// back as a borehole layout with depths; the caller turns a companion's elevations into depths
// when it takes the layout for boreholes.
//
// What each format gives:
//   native   electrodes of the "#,X,Y,Z" section with their numbers, quadripoles of "#,A,B,M,N";
//            comma, blank or tab separators, point or comma decimals;
//   pygimli  electrodes 1..n in the order of the position lines (columns named by the "#" line,
//            x y z when there is none; "x z" alone makes a borehole layout), rows a b m n (0 =
//            remote), other columns passed over, topography after the rows ignored;
//   r2, r3t  the protocol rows (extra columns after the electrodes passed over); r3t maps
//            (string, electrode) to the companion's numbers, or numbers the pairs 1.. in order
//            when there is no companion;
//   csv      a header naming a, b, m, n (any case, other columns passed over) and one row each.
// Errors stop the reading with status.message "Sequence import error", the file and the line
// named, and a one-sentence detail: a bad row, an electrode number with no position, a
// quadripole repeating an electrode, more than 16000 quadripoles, an electrode number beyond 1999,
// an r2 or r3t file with more rows than its count.
//
// Example: Read(TInteropFormat::R2, "1\n1 1 2 3 4\n", "protocol.dat") gives the quadripole
// (1, 2, 3, 4) and positions == false.
// A companion whose pair mark does not match its main file: the companion's line holding the
// mark, and what to do.
struct TPairMarkFault {
    int64_t line = 0;
    std::string detail;
};

class TSurveyImport {
  public:
    static TImportResult Read(TInteropFormat format, std::string_view text,
                              const std::string& fileName, std::string_view companion = {},
                              const std::string& companionName = {});

    // The start of the refusal of a companion that belongs to another main text; the way out
    // that follows names where the mark is.
    static constexpr const char* kTornPair =
        "the electrode file was written with another version of this file (an export stopped "
        "part-way, or one of the two replaced since); export again, or ";

    // Checks the mark a companion carries against the main file's text: the last name of its
    // header (TSurveyExport::MarkedCompanion), or a first line "# rovorad pair: <size> bytes,
    // check <checksum>" as earlier versions wrote it, which is then taken off `companion`. The
    // line and a detail for the message when the two do not belong together (a pair torn by a
    // kill, or one file replaced since); nullopt when they match or the companion has no mark
    // (written by hand, by another program or by an older version: nothing to check).
    static std::optional<TPairMarkFault> CheckPairMark(std::string_view mainText,
                                                       std::string_view& companion);
};
