#pragma once
// Carries out a parsed command-line job on a survey session and reports on two streams: the
// statistics (a short table, or one JSON object) on `out`, errors on `err`. Returns the exit
// status: 0 done, 1 an input or output error (the message names the file, the line and what was
// wrong; no file is written and an existing output file stays as it was).
//
// Example: Run of the job "compute --line 48 --array dd --spacing 1:1-6 -o line.txt" writes
// line.txt as the window saves that layout and prints the original and optimized statistics.

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "cli/CliJob.h"

class TSurveySession;

class TJobRunner {
  public:
    static constexpr int kInputOutputExit = 1;

    static int RunCompute(const TComputeJob& job, std::ostream& out, std::ostream& err);
    static int RunStats(const TStatsJob& job, std::ostream& out, std::ostream& err);
    // Imports IN (format detected unless given) and writes it in the requested format.
    static int RunConvert(const TConvertJob& job, std::ostream& out, std::ostream& err);
    // Imports IN, schedules its list for the channel count, writes it when -o is given; the
    // statistics as compute prints them, with the bridges added.
    static int RunSchedule(const TScheduleJob& job, std::ostream& out, std::ostream& err);
    // One row per quadripole of the file: index, a, b, m, n, x, y, depth (the position's Z in a
    // borehole layout), k. --csv: "index,a,b,m,n,x,y,depth,k" then rows at full precision, an
    // undefined value left empty; otherwise an aligned table with three decimals.
    // Designs the sequence for the layout within the budget, writes it when -o is given and
    // prints its statistics and figure; with --json one object whose keys are electrodes,
    // candidates, quadripoles, injections, channels_used, duration_s, resolution (the figure),
    // seconds and more. --resolution-png: the cells are written to a scratch file and `draw`
    // (cells file, picture) makes the picture; its exit status is the run's when not 0.
    // Refused (too few electrodes, a budget that allows nothing): exit 1 with the message.
    using DrawResolution = std::function<int(const std::string&, const std::string&)>;
    static int RunDesign(const TDesignJob& job, std::ostream& out, std::ostream& err,
                         const DrawResolution& draw);
    // The resolution image of a session as the cells file RunDesign hands to `draw`.
    static std::string ResolutionCells(const struct TResolutionImage& image);
    // Reads it back; false when the text is not such a file.
    static bool ParseResolutionCells(const std::string& text, struct TResolutionImage& image);
    static int RunPositions(const TPositionsJob& job, std::ostream& out, std::ostream& err);

    // Writes a verb's whole output to the descriptor (standard output), every byte or a message
    // on `err` with the system's reason ("cannot write to standard output: No space left on
    // device"); returns 0 or kInputOutputExit. The verbs print into memory and leave through
    // here, so that a full disk or a closed pipe is never taken for success.
    static int WriteStandardOutput(std::string_view text, std::ostream& err, int fd = 1);

  private:
    // The roll-along part of a compute job, on the session holding the spread and settings:
    // the first station's file, the following stations' file ("-next"), the whole line, and a
    // table per station with the total (or one JSON object with "roll_along").
    static int RunRollAlong(const TComputeJob& job, TSurveySession& session, std::ostream& out,
                            std::ostream& err);
};
