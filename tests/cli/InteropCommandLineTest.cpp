// The command line's interchange options: ordered array groups, export options, and the convert
// and schedule verbs, parsed into jobs or refused with exit 2.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/CommandLine.h"

namespace {

using Args = std::vector<std::string>;

// The first --array and every --spacing before the second --array form the job's own settings: dd
// with levels 1-6, even though that spacing came first. Each later --array opens a group that
// takes the --spacing options after it: ws gets 1:1-2 and 3:1, w gets none, pdr gets 1:4. Options
// such as -o, --json and --channels between groups do not close a group, and --channels 8 reaches
// every group.
TEST(InteropCommandLine, EachArrayOpensAGroupWithTheSpacingsAfterIt) {
    const TCommandLine::Request r = TCommandLine::Parse(
        {"compute", "--line",     "48",      "--spacing",    "1:1-6", "--array",
         "dd",      "--channels", "8",       "--array",      "ws",    "--spacing",
         "1:1-2",   "-o",         "mix.txt", "--spacing",    "3:1",   "--array=w",
         "--json",  "--array",    "pdr",     "--spacing=1:4"});
    ASSERT_EQ(r.verb, TCommandLine::kCompute) << r.text;
    const TComputeJob& job = r.compute;
    EXPECT_EQ(job.settings.surfaceArrayType, kDipoleDipole);
    EXPECT_EQ(job.settings.spacings[0].levels, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
    // With one spacing given, the second slot reads multiple 0.
    EXPECT_EQ(job.settings.spacings[1].multiple, 0);
    EXPECT_EQ(job.settings.channels, 8);
    EXPECT_EQ(job.output, "mix.txt");
    EXPECT_TRUE(job.json);
    ASSERT_EQ(job.groups.size(), 3u);
    // Each group: the job's settings with its own array type and spacings.
    const TSurveySettings& ws = job.groups[0].settings;
    EXPECT_EQ(ws.surfaceArrayType, kWennerSchlumberger);
    EXPECT_EQ(ws.spacings[0].levels, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(ws.spacings[1].multiple, 3);
    EXPECT_EQ(ws.channels, 8);
    const TSurveySettings& w = job.groups[1].settings;
    EXPECT_EQ(w.surfaceArrayType, kWenner);
    // A group with no --spacing of its own keeps the default spacings, not those of the group
    // before it.
    EXPECT_EQ(w.spacings, TSurveySettings{}.spacings);
    const TSurveySettings& pdr = job.groups[2].settings;
    EXPECT_EQ(pdr.surfaceArrayType, kPoleDipoleReverse);
    EXPECT_EQ(pdr.spacings[0].levels, (std::vector<int32_t>{4}));
}

// --max-k and --reciprocals land in settings.list, while --format and --remote land in exportAs.
// "--remote=-100,2.5" keeps the value beginning with '-' joined to its option, and it is split at
// the comma into X and Z.
TEST(InteropCommandLine, ParsesExportOptionsAndVerbs) {
    const TCommandLine::Request c =
        TCommandLine::Parse({"compute", "--line", "24", "--format", "r3t", "--reciprocals",
                             "--max-k", "2500.5", "--remote=-100,2.5"});
    ASSERT_EQ(c.verb, TCommandLine::kCompute) << c.text;
    EXPECT_EQ(c.compute.exportAs.format, "r3t");
    EXPECT_TRUE(c.compute.settings.list.reciprocals);
    EXPECT_DOUBLE_EQ(c.compute.settings.list.maxK, 2500.5);
    EXPECT_TRUE(c.compute.exportAs.hasRemote);
    EXPECT_DOUBLE_EQ(c.compute.exportAs.remoteX, -100.0);
    EXPECT_DOUBLE_EQ(c.compute.exportAs.remoteZ, 2.5);
    // With a single --array, or none, there are no groups.
    EXPECT_TRUE(c.compute.groups.empty());

    const TCommandLine::Request v = TCommandLine::Parse(
        {"convert", "in.shm", "-o", "out.csv", "--format", "csv", "--from", "pygimli"});
    ASSERT_EQ(v.verb, TCommandLine::kConvert) << v.text;
    EXPECT_EQ(v.convert.input, "in.shm");
    EXPECT_EQ(v.convert.output, "out.csv");
    EXPECT_EQ(v.convert.exportAs.format, "csv");
    EXPECT_EQ(v.convert.from, "pygimli");

    const TCommandLine::Request s =
        TCommandLine::Parse({"schedule", "list.csv", "--channels", "8", "-o", "out.txt", "--json"});
    ASSERT_EQ(s.verb, TCommandLine::kSchedule) << s.text;
    EXPECT_EQ(s.schedule.input, "list.csv");
    EXPECT_EQ(s.schedule.channels, 8);
    EXPECT_EQ(s.schedule.output, "out.txt");
    // schedule without --format leaves the format empty.
    EXPECT_TRUE(s.schedule.exportAs.format.empty());
    EXPECT_TRUE(s.schedule.json);
}

// Groups are checked by the same rules as the first array: a later group's first spacing must
// still have multiple 1, and w takes one spacing. The r3t, r2, csv and pygimli format names are
// accepted elsewhere, but "shm" is refused here. --max-k 0 and -5 give different messages.
TEST(InteropCommandLine, RefusesBadOptions) {
    const struct {
        Args args;
        const char* says;
    } cases[] = {
        {{"compute", "--line", "8", "--array", "dd", "--array"}, "--array needs an array type"},
        {{"compute", "--line", "8", "--array", "dd", "--array", "w", "--spacing"},
         "--spacing needs MULT:LEVELS"},
        {{"compute", "--line", "8", "--array", "dd", "--array", "nope"}, "unknown surface array"},
        {{"compute", "--line", "8", "--array", "dd", "--array", "w", "--spacing", "1:1",
          "--spacing", "2:1"},
         "has only the first spacing"},
        {{"compute", "--line", "8", "--array", "dd", "--array", "w", "--spacing", "2:1"},
         "First spacing: its multiple is 1"},
        {{"compute", "--boreholes", "2,8", "--array", "dde", "--array", "dd"},
         "unknown borehole array"},
        {{"compute", "--line", "8", "--format", "shm"}, "the formats are native, pygimli"},
        {{"compute", "--line", "8", "--max-k", "0"}, "--max-k takes a positive number"},
        {{"compute", "--line", "8", "--max-k", "-5"}, "Max |k|: must be a positive number"},
        {{"compute", "--line", "8", "--remote", "1"}, "expected two numbers X,Z"},
        {{"compute", "--line", "8", "--remote", "a,b"}, "expected two numbers X,Z"},
        {{"convert", "in.txt", "-o", "out.txt"}, "--format is required"},
        {{"convert", "in.txt", "--format", "csv"}, "--output is required"},
        {{"convert", "in.txt", "-o", "o", "--format", "csv", "--from", "xls"}, "--from xls"},
        {{"schedule", "in.txt", "--channels", "11"}, "Channel count: goes from 1 to 10"},
        {{"schedule", "--channels", "4"}, "IN is required"},
    };
    for (const auto& c : cases) {
        const TCommandLine::Request r = TCommandLine::Parse(c.args);
        EXPECT_EQ(r.verb, TCommandLine::kUsageError) << c.says;
        EXPECT_EQ(r.exitCode, 2) << c.says;
        EXPECT_NE(r.text.find(c.says), std::string::npos) << r.text;
        // Only "Usage: rovorad" is required here, since convert and schedule refusals are checked
        // too.
        EXPECT_NE(r.text.find("Usage: rovorad"), std::string::npos) << r.text;
    }
}

}  // namespace
