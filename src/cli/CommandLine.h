#pragma once
// The options of the rovorad command line: parsed into a job description, or into the text and
// exit status of a usage error, help or version request. No file is touched here.
//
// Example:
//   const TCommandLine::Request request = TCommandLine::Parse({"compute", "--line", "48"});
//   request.verb == TCommandLine::kCompute, request.compute.layout.count1 == 48.
//   TCommandLine::Parse({"compute"}) gives kUsageError, exitCode 2 and the usage line in text.
//
// A new verb adds its job to Request, a kind to Verb and its options in CommandLine.cpp.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/CliJob.h"

class TCommandLine {
  public:
    enum Verb {
        kCompute,
        kStats,
        kConvert,
        kSchedule,
        kPositions,
        kPlot,
        kDesign,
        kShowText,
        kUsageError
    };

    struct Request {
        Verb verb = kUsageError;
        TComputeJob compute;
        TStatsJob stats;
        TConvertJob convert;
        TScheduleJob schedule;
        // kShowText: the help or version text for standard output (exit 0); kUsageError: the
        // message and the usage line for standard error (exit 2).
        std::string text;
        int exitCode = 0;
        TPositionsJob positions;
        TPlotJob plot;
        TDesignJob design;
    };

    static constexpr int kUsageExit = 2;
    static constexpr const char* kUsage =
        "Usage: rovorad compute (--electrodes FILE | --line N[:DX] | --grid NX,NY[:DX[,DY]] | "
        "--boreholes NB,NZ[:DX[,DZ]]) [--borehole] [--array NAME] [--spacing MULT:LEVELS]... "
        "[--channels K] [--no-optimize] [-o FILE] [--separator comma|space|tab] "
        "[--sections electrodes,quadripoles] [--injection-time S] [--json]\n"
        "                       [--array NAME [--spacing MULT:LEVELS]...]... [--format FORMAT] "
        "[--reciprocals] [--max-k VALUE] [--remote X,Z] [--remote-potential X,Z] "
        "[--rest SECONDS] [--position-tolerance PERCENT]\n"
        "                       [--roll S:R (--stations N | --length L) [--whole-line FILE]]\n"
        "       rovorad convert IN -o OUT --format native|pygimli|r2|r3t|csv|ohmpi [--from FORMAT] "
        "[--remote X,Z] [--remote-potential X,Z] [--separator comma|space|tab] "
        "[--position-tolerance PERCENT]\n"
        "       rovorad schedule IN --channels K [-o OUT] [--format FORMAT] [--from FORMAT] "
        "[--remote X,Z] [--remote-potential X,Z] [--injection-time S] [--rest SECONDS] [--json] "
        "[--position-tolerance PERCENT]\n"
        "       rovorad stats FILE [--channels K] [--json]\n"
        "       rovorad positions FILE [--csv] [--borehole | --surface]\n"
        "       rovorad plot FILE -o OUT.png|OUT.svg [--color level|k|injection|time] [--size WxH] "
        "[--borehole | --surface]\n"
        "       rovorad design (--electrodes FILE | --line N[:DX] | --grid NX,NY[:DX[,DY]] | "
        "--boreholes NB,NZ[:DX[,DZ]]) --channels K (--injections N | --minutes M | "
        "--quadripoles Q) [--max-k V] [--non-straddling] [--injection-time S] [--rest SECONDS] "
        "[-o OUT] [--format FORMAT] [--json] [--resolution-png FILE]\n"
        "       rovorad --version | help";

    // The arguments after the program name.
    static Request Parse(const std::vector<std::string>& arguments);

    // The parts of the option values, exposed for their own tests. Each returns an empty string
    // on success and otherwise what is wrong with the value.
    // "48" or "48:0.5" into count1 and step1.
    static std::string ParseLine(const std::string& value, TLayoutRequest& layout);
    // "NX,NY" with an optional ":DX" or ":DX,DY" (grid and boreholes).
    static std::string ParsePair(const std::string& value, TLayoutRequest& layout);
    // "MULT:LEVELS", LEVELS like 1-6 or 1,3,5 or 1-3,7.
    static std::string ParseSpacing(const std::string& value, TSpacingRequest& spacing);
    // "WxH" (or "W,H"), each side a whole number from 1 to 20000.
    static std::string ParseSize(const std::string& value, int32_t& width, int32_t& height);
};
