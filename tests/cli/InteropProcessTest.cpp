// The rovorad program's interchange roads run as a process: mixed array groups, exports and their
// refusals, convert round trips back to the very same sequence file, and schedule.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ProcessFixture.h"

namespace {

namespace fs = std::filesystem;

using InteropProcess = TProcessTest;
using Outcome = TProcessOutcome;

// The counts work out on 48 electrodes. Dipole-dipole level n spans n+3 electrodes, so levels 1-6
// give 45+44+43+42+41+40 = 255. Wenner spacing a spans 3a+1, so a = 1-4 gives 45+42+39+36 = 162,
// and 255 + 162 = 417. 414 s over 207 injections is 2 s each. gain 1 means optimizing changed
// nothing.
TEST_F(InteropProcess, MixedGroupsAppendInOrderAndCount) {
    const Outcome mixed =
        Run({"compute", "--line", "48", "--array", "dd", "--spacing", "1:1-6", "--array", "w",
             "--spacing", "1:1-4", "--channels", "8", "--json", "-o", File("mix.txt")});
    ASSERT_EQ(mixed.status, 0) << mixed.err;
    // 255 dipole-dipole and 162 Wenner quadripoles, none shared; the list is scheduled.
    EXPECT_EQ(mixed.out,
              "{\"electrodes\":48,\"original\":{\"quadripoles\":417,\"injections\":207,"
              "\"channels_used\":6,\"duration_s\":414},\"optimized\":{\"quadripoles\":417,"
              "\"injections\":207,\"channels_used\":6,\"duration_s\":414},\"gain\":1,\"full\":"
              "false,\"appended\":162,\"duplicates\":0,"
              "\"dropped_max_k\":0,\"reciprocals_added\":0,\"reciprocals_skipped\":0,"
              "\"bridges\":0,\"left_out\":0,\"scheduled\":true}\n");
    // stats on the written file must report the same figures as compute's "original" block.
    const Outcome stats = Run({"stats", File("mix.txt"), "--channels", "8", "--json"});
    EXPECT_EQ(stats.out,
              "{\"electrodes\":48,\"quadripoles\":417,\"injections\":207,\"channels_used\":6,"
              "\"duration_s\":414}\n");
    // The same group twice adds nothing.
    const Outcome twice = Run({"compute", "--line", "12", "--array", "dd", "--array", "dd",
                               "--json", "-o", File("twice.txt")});
    ASSERT_EQ(twice.status, 0) << twice.err;
    EXPECT_NE(twice.out.find("\"appended\":0,\"duplicates\":9,"), std::string::npos) << twice.out;
}

// On 32 electrodes, dipole-dipole level n fits 32-(n+2) times and pole-dipole fits 31-n times.
TEST_F(InteropProcess, ReciprocalsAndLimitAreCounted) {
    // 32 electrodes, levels 1..3: 84 dipole-dipole quadripoles (29 + 28 + 27), 87 pole-dipole
    // ones (30 + 29 + 28), every pole-dipole one without a reciprocal in the same wiring.
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"--array", "dd", "--reciprocals"},
         "\"dropped_max_k\":0,\"reciprocals_added\":84,\"reciprocals_skipped\":0,"},
        {{"--array", "pdf", "--reciprocals"},
         "\"dropped_max_k\":0,\"reciprocals_added\":0,\"reciprocals_skipped\":87,"},
        // dipole-dipole levels 1..3 on unit spacing: k = pi n (n+1) (n+2) = 6 pi, 24 pi, 60 pi.
        {{"--array", "dd", "--max-k", "100"},
         "\"dropped_max_k\":27,\"reciprocals_added\":0,\"reciprocals_skipped\":0,"},
    };
    for (const auto& c : cases) {
        // Each case appends its array options to one shared base command; c.args[1] is the array
        // type that labels a failure.
        std::vector<std::string> args = {"compute", "--line", "32", "--spacing", "1:1-3", "--json"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome run = Run(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << c.args[1] << ": " << run.out;
    }
}

// For a line and a borehole layout, the test exports to each format and converts back to native.
// The result must match the original byte for byte, so no format may lose or reorder anything the
// sequence file holds.
TEST_F(InteropProcess, ConvertRoundTripsToTheSameSequenceFile) {
    for (const char* layout : {"--line", "--boreholes"}) {
        const bool holes = std::string(layout) == "--boreholes";
        const std::string original = File("original.txt");
        const Outcome made = Run({"compute", layout, holes ? "3,10:4,1" : "30", "--array",
                                  holes ? "ddd" : "ws", "--spacing", "1:1-4", "-o", original});
        ASSERT_EQ(made.status, 0) << made.err;
        for (const char* format : {"pygimli", "r2", "r3t", "csv"}) {
            const std::string exported = File(std::string("out.") + format);
            const Outcome to = Run({"convert", original, "-o", exported, "--format", format});
            ASSERT_EQ(to.status, 0) << format << ": " << to.err;
            // back.txt is overwritten on each pass, so every comparison uses only that format's
            // round trip.
            const std::string back = File("back.txt");
            const Outcome from = Run({"convert", exported, "-o", back, "--format", "native"});
            ASSERT_EQ(from.status, 0) << format << ": " << from.err;
            EXPECT_EQ(ReadBytes(back), ReadBytes(original)) << layout << " " << format;
        }
    }
}

// Pole-dipole needs a remote electrode, which r2 can express only as an extra electrode. Without
// --remote the export is refused with exit 1, and neither the protocol nor its companion
// electrodes file is left behind.
TEST_F(InteropProcess, RemoteIsRefusedOrWrittenAsAnElectrode) {
    const std::string protocol = File("protocol.dat");
    const Outcome refused = Run({"compute", "--line", "24", "--array", "pdf", "--spacing", "1:1-4",
                                 "--format", "r2", "-o", protocol});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(protocol + ": Cannot export to r2: the r2 format has no remote"),
              std::string::npos)
        << refused.err;
    EXPECT_FALSE(fs::exists(protocol));
    EXPECT_FALSE(fs::exists(File("protocol.r2.electrodes.csv")));

    const Outcome written = Run({"compute", "--line", "24", "--array", "pdf", "--spacing", "1:1-4",
                                 "--format", "r2", "--remote=-500,0", "-o", protocol});
    ASSERT_EQ(written.status, 0) << written.err;
    // The remote gets the next number after the 24 real electrodes.
    EXPECT_NE(written.out.find("Remote electrode written as electrode 25\n"), std::string::npos)
        << written.out;
    const std::string text = ReadBytes(protocol);
    // The first line is the count: pole-dipole levels 1-4 on 24 electrodes give 22+21+20+19 = 82.
    EXPECT_EQ(text.substr(0, text.find('\n')), "82");
    EXPECT_NE(ReadBytes(File("protocol.r2.electrodes.csv")).find("\n25,-500,0,0,1\n"),
              std::string::npos);
}

// A quadripole without a finite k: the refusal says which options would help.
TEST_F(InteropProcess, NoFiniteFactorNamesTheWaysOut) {
    // CRLF line ends and a trailing space are written on purpose, so the import has to accept both
    // before it reaches the factor check.
    std::ofstream(File("inf.txt")) << "#,X,Y,Z\r\n1,0,0,0\r\n2,1,0,0\r\n3,2,0,0\r\n"
                                      "#,A,B,M,N\r\n1,2,0,1,3 \r\n";
    const Outcome run = Run({"convert", File("inf.txt"), "-o", File("inf.shm"), "--format", "pygimli"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("quadripole 1 (2, 0, 1, 3) has no finite geometric factor; compute "
                           "--max-k VALUE leaves such quadripoles out, and the r2 and r3t formats "
                           "(with --remote X,Z for a remote electrode) need no factor"),
              std::string::npos)
        << run.err;
    // The refusal leaves no output file.
    EXPECT_FALSE(fs::exists(File("inf.shm")));
}

// The rows follow dipole-dipole order by separation. For separation s there are 22-s rows, so s =
// 1-6 gives 21+20+19+18+17+16 = 111. With every row its own injection, that is 222 s at 2 s each;
// scheduling merges them into 21 injections (42 s), and the gain is 111 / 21 ≈ 5.2857.
TEST_F(InteropProcess, ScheduleGroupsAListInSeparationOrder) {
    // Dipole-dipole on 24 electrodes ordered by separation first: one injection per row.
    std::string csv = "a,b,m,n\n";
    for (int sep = 1; sep <= 6; ++sep)
        for (int a = 1; a + 2 + sep <= 24; ++a)
            csv += std::to_string(a) + "," + std::to_string(a + 1) + "," +
                   std::to_string(a + 1 + sep) + "," + std::to_string(a + 2 + sep) + "\n";
    std::ofstream(File("list.csv")) << csv;
    {
        // The positions sit in a file named after the list, list.electrodes.csv: electrode n at x
        // = n-1.
        std::ofstream companion(File("list.electrodes.csv"));
        companion << "n,x,y,z\n";
        for (int n = 1; n <= 24; ++n) companion << n << "," << n - 1 << ",0,0\n";
    }
    const Outcome run = Run({"schedule", File("list.csv"), "--channels", "8", "--json", "-o",
                             File("scheduled.shm"), "--format", "pygimli"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "{\"electrodes\":24,\"original\":{\"quadripoles\":111,\"injections\":111,"
              "\"channels_used\":1,\"duration_s\":222},\"optimized\":{\"quadripoles\":111,"
              "\"injections\":21,\"channels_used\":6,\"duration_s\":42},\"gain\":5.285714285714286,"
              "\"full\":false,\"bridges\":0}\n");
    // The pygimli output opens with the electrode count and its position header.
    EXPECT_EQ(ReadBytes(File("scheduled.shm")).substr(0, 11), "24\n# x y z\n");

    std::ofstream(File("bad.csv")) << "a,b,m,n\n1,2,3,4\n1,2,3,3\n";
    const Outcome bad = Run({"schedule", File("bad.csv"), "--channels", "8"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("bad.csv: Sequence import error: line 3: "), std::string::npos)
        << bad.err;
    // A missing input file is reported as an import error on that file, with exit 1.
    const Outcome missing = Run({"convert", File("none.shm"), "-o", File("x"), "--format", "csv"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("none.shm: Sequence import error: the file does not exist"),
              std::string::npos)
        << missing.err;
}

}  // namespace
