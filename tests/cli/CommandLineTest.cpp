// The command line's option rules: accepted jobs field by field, and usage errors with exit 2.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/CommandLine.h"

namespace {

using Args = std::vector<std::string>;

// Each row pairs a compute argument list with the layout it must yield. The rows also pin the
// defaults: a count or step left out reads as 1 and 1.0, one step after a grid's colon ("4,3:2")
// goes to both axes, and two steps ("4,3:2,5") are taken in order.
TEST(CommandLine, ParsesComputeJobs) {
    const struct {
        Args args;
        TLayoutRequest::Kind kind;
        int32_t count1, count2;
        double step1, step2;
        // Expected borehole flag: the --boreholes layout sets it by itself, while a file layout
        // gets it only from --borehole.
        bool borehole;
    } cases[] = {
        {{"compute", "--line", "48"}, TLayoutRequest::kLine, 48, 1, 1.0, 1.0, false},
        {{"compute", "--line", "10:0.5"}, TLayoutRequest::kLine, 10, 1, 0.5, 1.0, false},
        {{"compute", "--grid", "4,3"}, TLayoutRequest::kGrid, 4, 3, 1.0, 1.0, false},
        {{"compute", "--grid", "4,3:2"}, TLayoutRequest::kGrid, 4, 3, 2.0, 2.0, false},
        {{"compute", "--grid", "4,3:2,5"}, TLayoutRequest::kGrid, 4, 3, 2.0, 5.0, false},
        {{"compute", "--boreholes", "2,12:5,1"}, TLayoutRequest::kBoreholes, 2, 12, 5.0, 1.0, true},
        {{"compute", "--electrodes", "a.csv", "--borehole"},
         TLayoutRequest::kFile,
         0,
         1,
         1.0,
         1.0,
         true},
    };
    // args[2] is the layout's value, or the file name, so it tells which row failed.
    for (const auto& c : cases) {
        // ASSERT rather than EXPECT: once a row is not parsed as compute, its compute fields mean
        // nothing, so the test stops there and prints the refusal text.
        const TCommandLine::Request r = TCommandLine::Parse(c.args);
        ASSERT_EQ(r.verb, TCommandLine::kCompute) << c.args[2] << "\n" << r.text;
        EXPECT_EQ(r.compute.layout.kind, c.kind) << c.args[2];
        // Counts and steps are compared only for layouts given on the command line; for a file
        // layout only the kind and the borehole flag are checked.
        if (c.kind != TLayoutRequest::kFile) {
            EXPECT_EQ(r.compute.layout.count1, c.count1) << c.args[2];
            EXPECT_EQ(r.compute.layout.count2, c.count2) << c.args[2];
            EXPECT_DOUBLE_EQ(r.compute.layout.step1, c.step1) << c.args[2];
            EXPECT_DOUBLE_EQ(r.compute.layout.step2, c.step2) << c.args[2];
        }
        EXPECT_EQ(r.compute.borehole, c.borehole) << c.args[2];
    }
}

// One command carries every compute setting at once. For example "--spacing 1:1-3,7" splits at the
// colon into multiple 1 and the level list, where the range 1-3 expands to 1, 2, 3 and the single
// 7 is appended, giving {1, 2, 3, 7}.
TEST(CommandLine, ParsesSettings) {
    const TCommandLine::Request r = TCommandLine::Parse(
        {"compute",   "--line",      "30",        "--array",       "Wenner-Schlumberger",
         "--spacing", "1:1-3,7",     "--spacing", "3:2,4",         "--spacing",
         "12:64",     "--channels",  "4",         "--no-optimize", "-o",
         "out.txt",   "--separator", "tab",       "--sections",    "quadripoles",
         "--json"});
    ASSERT_EQ(r.verb, TCommandLine::kCompute) << r.text;
    const TComputeJob& job = r.compute;
    const TSurveySettings& settings = job.settings;
    EXPECT_EQ(settings.surfaceArrayType, kWennerSchlumberger);
    // The three --spacing options fill spacings[0..2] in the order they were given.
    EXPECT_EQ(settings.spacings[0].multiple, 1);
    EXPECT_EQ(settings.spacings[0].levels, (std::vector<int32_t>{1, 2, 3, 7}));
    EXPECT_EQ(settings.spacings[1].multiple, 3);
    EXPECT_EQ(settings.spacings[1].levels, (std::vector<int32_t>{2, 4}));
    EXPECT_EQ(settings.spacings[2].multiple, 12);
    EXPECT_EQ(settings.spacings[2].levels, (std::vector<int32_t>{64}));
    EXPECT_EQ(settings.channels, 4);
    EXPECT_FALSE(job.optimize);
    EXPECT_EQ(job.output, "out.txt");
    // The word "tab" becomes the tab character; the default separator is ',' (checked below).
    EXPECT_EQ(job.separator, '\t');
    // "--sections quadripoles" gives 2, while the default is 3.
    EXPECT_EQ(job.sections, 2);
    EXPECT_TRUE(job.json);

    // The shortest valid compute command shows every default at once.
    const TCommandLine::Request defaults = TCommandLine::Parse({"compute", "--line", "5"});
    EXPECT_EQ(defaults.compute.separator, ',');
    EXPECT_EQ(defaults.compute.sections, 3);
    EXPECT_TRUE(defaults.compute.optimize);
    // With no setting options, the whole TSurveySettings equals a default-built one, so its
    // equality operator is what gets compared.
    EXPECT_EQ(defaults.compute.settings, TSurveySettings{});

    // stats takes its file as a positional word and accepts --channels and --json after it.
    const TCommandLine::Request stats =
        TCommandLine::Parse({"stats", "s.txt", "--channels", "3", "--json"});
    ASSERT_EQ(stats.verb, TCommandLine::kStats) << stats.text;
    EXPECT_EQ(stats.stats.file, "s.txt");
    EXPECT_EQ(stats.stats.channels, 3);
    EXPECT_TRUE(stats.stats.json);
}

// Every row must come back as a usage error with exit code 2, with a message that holds the quoted
// piece. The limits are traced row by row: "--grid 50,50" is 2500 electrodes, so the 1999 cap
// applies to the product as well as to a line. "5:1e-9" is echoed as the parsed number 1e-09, but
// "1e400" overflows a double and is quoted as typed. The first spacing's multiple must be 1, so
// "2:1" fails. Later multiples run 2 to 12, so both 13 and a repeated 1 fail.
TEST(CommandLine, RefusesBadOptions) {
    const struct {
        Args args;
        const char* says;  // a piece of the message
    } cases[] = {
        {{}, "subcommand"},
        {{"frobnicate"}, "unknown verb \"frobnicate\"; the verbs are compute"},
        {{"compute"}, "exactly one layout"},
        {{"compute", "--line", "4", "--grid", "2,2"}, "exactly one layout"},
        {{"compute", "--line", "0"}, "electrode count"},
        {{"compute", "--line", "2000"}, "at most 1999"},
        {{"compute", "--line", "5:-1"}, "--line 5:-1: the step must be a finite number above 0"},
        {{"compute", "--line", "5:0"}, "the step must be a finite number above 0"},
        {{"compute", "--line", "5:1e-9"}, "the step 1e-09 is below 0.01"},
        {{"compute", "--line", "5:1e400"}, "the step \"1e400\" is out of range"},
        {{"compute", "--grid", "3,3:1,0"}, "the step must be a finite number above 0"},
        {{"compute", "--line", "5:1:2"}, "N or N:DX"},
        {{"compute", "--grid", "5"}, "two counts"},
        {{"compute", "--grid", "50,50"}, "at most 1999"},
        {{"compute", "--boreholes", "2,x"}, "whole numbers"},
        {{"compute", "--line", "5", "--borehole"}, "--borehole goes with"},
        {{"compute", "--line", "5", "--array", "ddd"}, "unknown surface array type"},
        {{"compute", "--boreholes", "2,5", "--array", "dd"}, "unknown borehole array type"},
        {{"compute", "--line", "5", "--spacing", "2:1"}, "First spacing: its multiple is 1"},
        {{"compute", "--line", "5", "--spacing", "1-6"}, "MULT:LEVELS"},
        {{"compute", "--line", "5", "--spacing", "1:0"}, "within 1 to 64"},
        {{"compute", "--line", "5", "--spacing", "1:6-3"}, "within 1 to 64"},
        {{"compute", "--line", "5", "--spacing", "1:65"}, "within 1 to 64"},
        {{"compute", "--line", "5", "--spacing", "1:1", "--spacing", "13:1"}, "2 to 12"},
        {{"compute", "--line", "5", "--spacing", "1:1", "--spacing", "1:1"}, "2 to 12"},
        {{"compute", "--line", "5", "--spacing", "1:1", "--spacing", "2:1", "--spacing", "3:1",
          "--spacing", "4:1"},
         "at most three"},
        {{"compute", "--line", "5", "--array", "w", "--spacing", "1:1", "--spacing", "2:1"},
         "only the first spacing"},
        {{"compute", "--line", "5", "--array", "pp", "--spacing", "1:1", "--spacing", "2:1"},
         "only the first spacing"},
        {{"compute", "--boreholes", "2,5", "--spacing", "1:1", "--spacing", "2:1"},
         "only the first spacing"},
        {{"compute", "--line", "5", "--channels", "11"}, "1 to 10"},
        {{"compute", "--line", "5", "--channels", "0"}, "1 to 10"},
        {{"compute", "--line", "5", "--separator", "semicolon"}, "comma, space or tab"},
        {{"compute", "--line", "5", "--sections", "electrodes,notes"}, "--sections"},
        {{"compute", "--line", "5", "--bogus"}, "the argument \"--bogus\" was not expected"},
        // Extra words are named in the order given.
        {{"stats", "a", "b", "c"}, "stats: the arguments \"b\" \"c\" were not expected"},
        {{"compute", "10", "--line", "4", "x"}, "the arguments \"10\" \"x\" were not expected"},
        // An empty value would quietly mean "not given".
        {{"compute", "--line", "5", "--array", ""}, "--array needs a value"},
        {{"compute", "--line", "5", "--format", ""}, "--format needs a value"},
        {{"compute", "--line", "5", "-o", ""}, "--output needs a value"},
        {{"convert", "in.txt", "-o", "out.csv", "--format", ""}, "--format needs a value"},
        {{"plot", "in.txt", "-o", ""}, "--output needs a value"},
        {{"stats"}, "FILE"},
        {{"stats", "a.txt", "--channels", "12"}, "1 to 10"},
    };
    for (const auto& c : cases) {
        const TCommandLine::Request r = TCommandLine::Parse(c.args);
        std::string shown;
        // Joins the arguments with spaces so that a failure shows the whole command.
        for (const std::string& a : c.args) shown += a + " ";
        EXPECT_EQ(r.verb, TCommandLine::kUsageError) << shown;
        EXPECT_EQ(r.exitCode, 2) << shown;
        EXPECT_NE(r.text.find(c.says), std::string::npos) << shown << "\n" << r.text;
        // Even refusals of stats, convert and plot must print usage text containing "Usage:
        // rovorad compute".
        EXPECT_NE(r.text.find("Usage: rovorad compute"), std::string::npos) << shown;
    }
}

// help, --help and --version are not errors: each yields kShowText with exit 0. --version text
// must hold "rovorad V", and the help texts must name the compute verb.
TEST(CommandLine, HelpAndVersionExitZero) {
    for (const Args& args : {Args{"help"}, Args{"--help"}, Args{"--version"}}) {
        const TCommandLine::Request r = TCommandLine::Parse(args);
        EXPECT_EQ(r.verb, TCommandLine::kShowText) << args[0];
        EXPECT_EQ(r.exitCode, 0) << args[0];
        EXPECT_NE(r.text.find(args[0] == "--version" ? "rovorad V" : "compute"), std::string::npos)
            << r.text;
    }
}

}  // namespace
