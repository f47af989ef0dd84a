// Roll-along lines from the command line: the two station files, the whole line and the summary.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ProcessFixture.h"

namespace {

using RollAlongProcess = TProcessTest;
using Outcome = TProcessOutcome;

// The quadripole rows of a sequence text file (after "#,A,B,M,N"), as A, B, M, N.
std::vector<std::vector<int>> NativeQuadripoles(const std::string& text) {
    // Each inner vector holds A, B, M, N of one quadripole row.
    std::vector<std::vector<int>> rows;
    std::istringstream in(text);
    std::string line;
    bool inQuadripoles = false;
    while (std::getline(in, line)) {
        // rfind at position 0 tests whether the line starts with the header. Lines before the
        // header are ignored, and every line after it is parsed.
        if (line.rfind("#,A,B,M,N", 0) == 0) {
            inQuadripoles = true;
            continue;
        }
        if (!inQuadripoles) continue;
        std::vector<int> fields;
        std::istringstream row(line);
        std::string field;
        while (std::getline(row, field, ',')) fields.push_back(std::stoi(field));
        // The first field, the row number, is dropped. Rows with any other field count, such as
        // four-field coordinate rows, are skipped.
        if (fields.size() == 5) rows.push_back({fields[1], fields[2], fields[3], fields[4]});
    }
    return rows;
}

TEST_F(RollAlongProcess, WritesBothStationFilesTheWholeLineAndTheSummary) {
    // Dipole-dipole levels 1..3 on a 16-electrode spread: 13 + 12 + 11 = 36 quadripoles; moved by
    // 4, a later station measures those reaching 13..16: 4 + 4 + 4 = 12. Three stations: 60.
    const Outcome run = Run({"compute", "--roll", "16:4", "--stations", "3", "--array", "dd",
                             "--spacing", "1:1-3", "--channels", "1", "-o", File("line.txt"),
                             "--whole-line", File("whole.txt"), "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The length is the spread plus one step per later station: 16 + (3 − 1) × 4 = 24.
    EXPECT_NE(run.out.find("\"roll_along\":{\"spread\":16,\"step\":4,\"stations\":3,\"length\":24,"
                           "\"first\":{\"quadripoles\":36,\"injections\":36,"),
              std::string::npos)
        << run.out;
    // The same 12 quadripoles hold for every later station, because each station adds the same 4
    // new electrodes.
    EXPECT_NE(run.out.find("\"following\":{\"quadripoles\":12,\"injections\":12,"),
              std::string::npos);
    // Total: 36 for the first station plus 2 × 12 for the two later ones gives 60.
    EXPECT_NE(run.out.find("\"total\":{\"quadripoles\":60,\"injections\":60,"), std::string::npos);

    EXPECT_EQ(NativeQuadripoles(ReadBytes(File("line.txt"))).size(), 36u);
    // The later stations go to a second file, named by inserting "-next" before the -o extension.
    // The ASSERT on its size keeps the loop below from running on a short list.
    const auto next = NativeQuadripoles(ReadBytes(File("line-next.txt")));
    ASSERT_EQ(next.size(), 12u);
    // Station files number the spread 1..16, so a later-station quadripole must reach the 4
    // electrodes that are new at the far end.
    for (const auto& q : next) EXPECT_GE(std::max({q[0], q[1], q[2], q[3]}), 13);
    // The whole line: dipole-dipole levels 1..3 on 24 electrodes, each once (21 + 20 + 19).
    EXPECT_EQ(NativeQuadripoles(ReadBytes(File("whole.txt"))).size(), 60u);
    // Without a layout the spread is a line one unit apart: electrode 24 of the line at X = 23.
    EXPECT_NE(ReadBytes(File("whole.txt")).find("\r\n24,23.00,0.00,0.00\r\n"), std::string::npos);
}

// --length 16 gives the line length in place of --stations. The ohmpi format writes one "A B M N"
// row per line, with no header and LF endings.
TEST_F(RollAlongProcess, OhmpiStationFilesAndTheLengthForm) {
    const Outcome run = Run({"compute", "--line", "8:2", "--roll", "8:4", "--length", "16",
                             "--array", "wb", "--spacing", "1:1-2", "--format", "ohmpi", "-o",
                             File("seq.txt")});
    ASSERT_EQ(run.status, 0) << run.err;
    // Wenner beta levels 1, 2 on 8 electrodes: 5 + 2; the later stations: the 4 + 2 reaching 5..8.
    EXPECT_EQ(ReadBytes(File("seq.txt")),
              "1 3 5 7\n1 2 3 4\n2 4 6 8\n2 3 4 5\n3 4 5 6\n4 5 6 7\n5 6 7 8\n");
    // The later-station file is the first one minus "1 2 3 4", the only row whose electrodes all
    // lie below 5.
    EXPECT_EQ(ReadBytes(File("seq-next.txt")),
              "1 3 5 7\n2 4 6 8\n2 3 4 5\n3 4 5 6\n4 5 6 7\n5 6 7 8\n");
    // Without --json the summary is a text table; this check looks only for its total.
    EXPECT_NE(run.out.find("total"), std::string::npos);
}

TEST_F(RollAlongProcess, PolePoleProtocolsWriteBothRemotesInEveryFile) {
    // The station files have the 16 spread electrodes, the whole line 24: the current remote
    // becomes the next electrode, the potential remote the one after it.
    const Outcome run = Run({"compute", "--roll", "16:4", "--stations", "3", "--array", "pp",
                             "--spacing", "1:1-3", "--format", "r2", "--remote", "-80,0",
                             "--remote-potential", "100,0", "-o", File("seq.dat"),
                             "--whole-line", File("line.dat")});
    ASSERT_EQ(run.status, 0) << run.err;
    // The current remote is numbered just after the electrodes: 17 in the 16-electrode station
    // files and 25 on the 24-electrode whole line. The potential remote is that number plus 1 (18
    // and 26).
    const struct {
        const char* file;
        const char* companion;
        int current;
    } files[] = {{"seq.dat", "seq.r2.electrodes.csv", 17},
                 {"seq-next.dat", "seq-next.r2.electrodes.csv", 17},
                 {"line.dat", "line.r2.electrodes.csv", 25}};
    for (const auto& f : files) {
        std::istringstream in(ReadBytes(File(f.file)));
        std::string line;
        // The first line of each r2 file is skipped as a header.
        std::getline(in, line);
        int rows = 0, potential = 0;
        while (std::getline(in, line)) {
            std::istringstream row(line);
            int j = 0, a = 0, b = 0, m = 0, n = 0;
            // Each row must read as an index followed by A, B, M, N. The ASSERT ends the test at
            // the first row that does not.
            ASSERT_TRUE(row >> j >> a >> b >> m >> n) << f.file << ": " << line;
            ++rows;
            EXPECT_EQ(a, f.current) << f.file << ": " << line;
            // B, M and N are three distinct electrodes, and none of them is the current remote.
            EXPECT_TRUE(b != m && b != n && m != n && a != b) << f.file << ": " << line;
            // Counts the rows that measure against the potential remote. Each file needs at least
            // one.
            potential += (m == f.current + 1 || n == f.current + 1) ? 1 : 0;
        }
        EXPECT_GT(rows, 0) << f.file;
        EXPECT_GT(potential, 0) << f.file;
        // The companion CSV lists "number,x,z-style fields". The leading newline anchors the match
        // at the start of a row, so "\n17,-80,0,0,1" cannot match inside a row such as "117,...".
        const std::string electrodes = ReadBytes(File(f.companion));
        EXPECT_NE(electrodes.find("\n" + std::to_string(f.current) + ",-80,0,0,1"),
                  std::string::npos)
            << electrodes;
        EXPECT_NE(electrodes.find("\n" + std::to_string(f.current + 1) + ",100,0,0,1"),
                  std::string::npos)
            << electrodes;
    }
}

TEST_F(RollAlongProcess, RefusalsSayWhy) {
    // Status 2 marks usage errors, including a roll plan the settings refuse. Status 1 marks
    // refusals tied to the layout or the output format.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string says;
    } cases[] = {
        {{"--line", "16", "--stations", "3"}, 2, "--stations, --length and --whole-line go with --roll"},
        {{"--roll", "16:4", "--stations", "3", "--length", "24"}, 2, "--stations N or --length L"},
        {{"--roll", "16:17", "--stations", "3"}, 2, "moved by 1 to S"},
        {{"--roll", "16:4", "--stations", "2", "--array", "dd", "--array", "w"}, 2,
         "one array group"},
        // A plan the settings refuse is a usage error, as every refused setting is.
        {{"--roll", "16:5", "--length", "24"}, 2, "Roll-along: whole moves of 5"},
        {{"--line", "12", "--roll", "16:4", "--stations", "2"}, 1,
         "the spread must be the electrodes 1 to 16"},
        {{"--roll", "16:4", "--stations", "2", "--array", "pdf", "--format", "ohmpi", "-o",
          "p.txt"},
         1, "the ohmpi format has no remote electrode"},
        {{"--roll", "16:4", "--stations", "2", "--array", "pp", "--format", "r2", "--remote",
          "-80,0", "-o", "p.dat"},
         1, "uses the potential remote; give its position (--remote-potential X,Z)"},
    };
    for (const auto& c : cases) {
        // Every case runs the compute command, so "compute" is prepended to its arguments.
        std::vector<std::string> args = {"compute"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome run = Run(args);
        EXPECT_EQ(run.status, c.status) << c.says;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
}

}  // namespace
