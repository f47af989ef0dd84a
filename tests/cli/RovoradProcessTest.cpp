// The rovorad program run as a process: every layout form and array alias, its files byte for
// byte against the sequence object's own save of the same job, exit statuses and messages for
// bad input, and failed saves that leave the old file as it was.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/Sequence.h"
#include "session/ArrayCatalog.h"

#include "ProcessFixture.h"

namespace {

namespace fs = std::filesystem;

using RovoradProcess = TProcessTest;
using Outcome = TProcessOutcome;

// These are parallel vectors: index i describes electrode numbers[i] at x[i], y[i], z[i].
// SavedBySequence indexes all four together, so they must have equal lengths.
struct Electrodes {
    std::vector<int32_t> numbers;
    std::vector<float> x, y, z;
};

// What the sequence object itself saves for these electrodes and settings, the grid derived as
// after Open.
std::string SavedBySequence(const Electrodes& e, bool borehole, int32_t arrayType, int32_t channels,
                            bool optimize, char separator, const fs::path& path) {
    // Builds the reference through the library directly. Slots are filled by electrode number,
    // NbElectrodes is set, and then the node grid is derived.
    const auto seq = std::make_unique<TSequence>();
    TCable& cable = seq->Cable;
    for (size_t i = 0; i < e.numbers.size(); ++i)
        cable.Electrodes[e.numbers[i]] = Electrode{e.x[i], e.y[i], e.z[i], e.numbers[i]};
    cable.NbElectrodes = static_cast<int32_t>(e.numbers.size());
    // X nodes are always derived. The second axis is Z for boreholes and Y for surface layouts.
    cable.FindNbNodesX();
    borehole ? cable.FindNbNodesZ() : cable.FindNbNodesY();
    (borehole ? seq->BoreholeArrayType : seq->SurfaceArrayType) = arrayType;
    // The first spacing gets six levels. The tests below pair this with the CLI's --spacing 1:1-6.
    seq->Spacings[0].SetLevels(6);
    seq->NbChannels = channels;
    seq->Compute(borehole);
    if (optimize) seq->Optimize(borehole);
    // EXPECT is used instead of ASSERT because ASSERT cannot return from a non-void function. The
    // file is read back either way.
    EXPECT_TRUE(seq->SaveToFile(path.string(), 3, separator));
    return ReadBytes(path);
}

// Electrodes 1..n lie at X = i × dx. For example, Line(12, 0.5f) puts electrode 12 at X = 5.5.
Electrodes Line(int32_t n, float dx) {
    Electrodes e;
    for (int32_t i = 0; i < n; ++i) {
        e.numbers.push_back(i + 1);
        e.x.push_back(static_cast<float>(i * dx));
        e.y.push_back(0.0f);
        e.z.push_back(0.0f);
    }
    return e;
}

TEST_F(RovoradProcess, EveryLayoutMatchesTheSequenceSave) {
    Electrodes grid;  // 5 x 3 grid, 2 m by 3 m, numbered along X first
    for (int32_t j = 0; j < 3; ++j)
        for (int32_t i = 0; i < 5; ++i) {
            // Numbering runs along X first: row j = 1 starts at 6, and row j = 2 starts at 11.
            grid.numbers.push_back(j * 5 + i + 1);
            grid.x.push_back(2.0f * i);
            grid.y.push_back(3.0f * j);
            grid.z.push_back(0.0f);
        }
    Electrodes holes;  // 2 boreholes 4 m apart, 8 electrodes 1 m apart each
    for (int32_t b = 0; b < 2; ++b)
        for (int32_t k = 0; k < 8; ++k) {
            // Electrodes 1..8 go down the first hole at X = 0, and 9..16 down the second at X = 4,
            // with Z from 0 to 7.
            holes.numbers.push_back(b * 8 + k + 1);
            holes.x.push_back(4.0f * b);
            holes.y.push_back(0.0f);
            holes.z.push_back(1.0f * k);
        }
    // A shuffled table with a header, and the same layout as a saved sequence text file.
    WriteBytes(folder_ / "table.csv",
               "n;x;y;z\n3;2;0;0\n1;0;0;0\n2;1;0;0\n4;3;0;0\n5;4;0;0\n"
               "6;5;0;0\n7;6;0;0\n8;7;0;0\n9;8;0;0\n10;9;0;0\n");
    const std::string sequenceText =
        SavedBySequence(Line(12, 0.5f), false, kWenner, 10, true, ',', folder_ / "seq.txt");

    // Each case pairs CLI arguments with the settings SavedBySequence needs to reproduce the same
    // job. The shuffled, semicolon-separated table should match Line(10, 1.0f).
    const struct {
        const char* name;
        std::vector<std::string> args;
        Electrodes electrodes;
        bool borehole;
        int32_t arrayType;
        int32_t channels;
        bool optimize;
        char separator;
    } cases[] = {
        {"line", {"--line", "24:2"}, Line(24, 2.0f), false, kDipoleDipole, 10, true, ','},
        {"line tab no-optimize",
         {"--line", "20", "--array", "pdf", "--separator", "tab", "--no-optimize"},
         Line(20, 1.0f),
         false,
         kPoleDipoleForward,
         10,
         false,
         '\t'},
        {"grid",
         {"--grid", "5,3:2,3", "--array", "dde", "--channels", "4"},
         grid,
         false,
         kDipoleDipoleEquatorial,
         4,
         true,
         ' '},
        {"boreholes",
         {"--boreholes", "2,8:4,1", "--array", "ddd"},
         holes,
         true,
         kBoreholeDiagonal,
         10,
         true,
         ','},
        {"table",
         {"--electrodes", (folder_ / "table.csv").string(), "--array", "ws"},
         Line(10, 1.0f),
         false,
         kWennerSchlumberger,
         10,
         true,
         ','},
        {"sequence file",
         {"--electrodes", (folder_ / "seq.txt").string(), "--array", "w"},
         Line(12, 0.5f),
         false,
         kWenner,
         10,
         true,
         ','},
    };
    for (const auto& c : cases) {
        const fs::path got = folder_ / "got.txt";
        std::vector<std::string> args = {"compute"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // All cases share these spacing and output arguments, and every case overwrites the same
        // got.txt.
        args.insert(args.end(), {"--spacing", "1:1-6", "-o", got.string()});
        // A space separator is requested only through "--separator space". Cases expecting a comma
        // pass no flag, so a comma is the default.
        if (c.separator == ' ') args.insert(args.end(), {"--separator", "space"});
        const Outcome run = Run(args);
        ASSERT_EQ(run.status, 0) << c.name << "\n" << run.err;
        const std::string want = SavedBySequence(c.electrodes, c.borehole, c.arrayType, c.channels,
                                                 c.optimize, c.separator, folder_ / "want.txt");
        // Guards against an empty or near-empty reference, so that two empty outputs cannot pass
        // as a match.
        EXPECT_GT(want.size(), 100u) << c.name;
        EXPECT_EQ(ReadBytes(got), want) << c.name;
    }
    EXPECT_EQ(ReadBytes(folder_ / "seq.txt"), sequenceText);
}

TEST_F(RovoradProcess, EveryArrayAliasComputes) {
    for (const bool borehole : {false, true})
        for (const TArrayCatalog::Entry& entry : TArrayCatalog::Types(borehole)) {
            const Outcome run =
                Run({"compute", borehole ? "--boreholes" : "--grid", borehole ? "2,10" : "10,3",
                     "--array", entry.alias, "--spacing", "1:1-3", "--json"});
            ASSERT_EQ(run.status, 0) << entry.alias << "\n" << run.err;
            // rfind at position 0 returns 0 only when the output starts with the electrode count.
            EXPECT_EQ(run.out.rfind("{\"electrodes\":" + std::string(borehole ? "20" : "30"), 0),
                      0u)
                << entry.alias << ": " << run.out;
            EXPECT_EQ(run.out.find("\"quadripoles\":0,"), std::string::npos)
                << entry.alias << " computed nothing: " << run.out;
        }
}

TEST_F(RovoradProcess, StatisticsAsJsonAndTable) {
    const fs::path file = folder_ / "s.txt";
    // No --array is given, and the default, as the empty-list message shows, is dipole-dipole.
    // Levels 1..6 on 48 electrodes give 45 + 44 + ... + 40 = 255 quadripoles. With --no-optimize,
    // the optimized figures equal the original ones and the gain is 1.
    const Outcome json = Run({"compute", "--line", "48", "--spacing", "1:1-6", "--channels", "4",
                              "--no-optimize", "--json", "-o", file.string()});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out,
              "{\"electrodes\":48,\"original\":{\"quadripoles\":255,\"injections\":86,"
              "\"channels_used\":4,\"duration_s\":172},\"optimized\":{\"quadripoles\":255,"
              "\"injections\":86,"
              "\"channels_used\":4,\"duration_s\":172},\"gain\":1,\"full\":false}\n");
    // Reads the saved file back. Given the same channel count, it reports the same figures without
    // the original/optimized split.
    const Outcome stats = Run({"stats", file.string(), "--channels", "4", "--json"});
    ASSERT_EQ(stats.status, 0) << stats.err;
    EXPECT_EQ(stats.out,
              "{\"electrodes\":48,\"quadripoles\":255,\"injections\":86,\"channels_used\":4,"
              "\"duration_s\":172}\n");
    const Outcome table = Run({"compute", "--line", "48", "--spacing", "1:1-6"});
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_NE(table.out.find("Electrodes: 48"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("Optimization gain: "), std::string::npos) << table.out;
}

// A computation that gives nothing says why, in the table and in JSON, and the gain is a dash.
TEST_F(RovoradProcess, EmptyListSaysWhy) {
    // A dipole-dipole quadripole at level L spans L + 3 electrodes. The lowest selected level, 7,
    // therefore needs 10, and the line has only 8.
    const Outcome table = Run({"compute", "--line", "8", "--spacing", "1:7-10"});
    ASSERT_EQ(table.status, 0) << table.err;
    // The gain becomes an en dash (U+2013) when there is no list.
    EXPECT_NE(table.out.find("Optimization gain: \u2013\n"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("No dipole-dipole quadripole fits the 8 electrodes of this layout: "
                             "the first spacing (levels 7 to 10) needs at least a line of 10 "
                             "electrodes."),
              std::string::npos)
        << table.out;
    const Outcome json = Run({"compute", "--line", "8", "--spacing", "1:7-10", "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    // In JSON the gain is null, and the reason appears under "empty_reason".
    EXPECT_NE(json.out.find("\"gain\":null,\"full\":false,\"empty_reason\":\"No dipole-dipole"),
              std::string::npos)
        << json.out;
}

TEST_F(RovoradProcess, InputErrorsNameFileAndLine) {
    // Row 3 of bad.csv has a non-numeric Y. bad.txt is a CRLF coordinate file with a non-numeric
    // X.
    WriteBytes(folder_ / "bad.csv", "n,x,y,z\n1,0,0,0\n2,0,zero,0\n");
    WriteBytes(folder_ / "bad.txt", "#,X,Y,Z\r\n1,0.00,0.00,0.00\r\n2,abc,0.00,0.00\r\n");
    // A directory with a .csv name, to test reading a folder as a file.
    fs::create_directories(folder_ / "folder.csv");
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"compute", "--electrodes", (folder_ / "missing.csv").string()},
         (folder_ / "missing.csv").string() + ": Cannot read the file: the file does not exist"},
        {{"compute", "--electrodes", (folder_ / "folder.csv").string()},
         "folder.csv: Cannot read the file: it is a folder, not a regular file"},
        {{"compute", "--electrodes", (folder_ / "bad.csv").string()},
         "bad.csv: Electrode table error: line 3: the Y coordinate \"zero\" is not a number"},
        {{"compute", "--electrodes", (folder_ / "bad.txt").string()},
         "bad.txt: Coordinate file error"},
        {{"stats", (folder_ / "missing.txt").string()}, "missing.txt: Cannot read the file"},
    };
    for (const auto& c : cases) {
        const fs::path out = folder_ / "never.txt";
        std::vector<std::string> args = c.args;
        // Only compute cases get an output path. The check at 382 shows that an input error writes
        // no output at all.
        if (args[0] == "compute") args.insert(args.end(), {"-o", out.string()});
        const Outcome run = Run(args);
        EXPECT_EQ(run.status, 1) << c.says;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(out)) << c.says;
    }
    // An unknown array alias is a usage error: status 2 with the usage text.
    const Outcome usage = Run({"compute", "--line", "5", "--array", "nope"});
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.err.find("Usage: rovorad"), std::string::npos) << usage.err;
}

TEST_F(RovoradProcess, FailedSaveLeavesTheOldFile) {
    const std::string old = "the previous sequence\r\n";
    const fs::path readOnly = folder_ / "locked";
    fs::create_directories(readOnly);
    WriteBytes(readOnly / "out.txt", old);
    WriteBytes(folder_ / "out.txt", old);
    // Owner read and execute only, so creating or replacing files inside the folder fails.
    // FolderPermissionsBind reports whether that actually holds where the test runs.
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    const bool permissionsBind = FolderPermissionsBind();
    const struct {
        fs::path file;
        std::string prefix;
        bool applies;
    } cases[] = {
        {readOnly / "out.txt", "", permissionsBind},
        // A file size limit makes the write itself fail part way.
        {folder_ / "out.txt", "ulimit -f 1; trap '' XFSZ; ", kShellPrefixes},
        {folder_ / "no-such-folder" / "out.txt", "", true},
    };
    for (const auto& c : cases) {
        if (!c.applies) continue;
        // A 100-electrode job makes an output large enough to fail part way under the size limit.
        const Outcome run = Run(
            {"compute", "--line", "100", "--spacing", "1:1-6", "-o", c.file.string()}, c.prefix);
        EXPECT_EQ(run.status, 1) << c.file;
        EXPECT_NE(run.err.find(c.file.string()), std::string::npos) << run.err;
        // When the parent folder does not exist, there is no old file to compare.
        if (fs::exists(c.file.parent_path())) {
            EXPECT_EQ(ReadBytes(c.file), old) << c.file;
            // Counting directory entries exposes a leftover temporary file: the locked folder
            // should hold only out.txt, and folder_ its 4 entries.
            EXPECT_EQ(std::distance(fs::directory_iterator(c.file.parent_path()),
                                    fs::directory_iterator()),
                      c.file.parent_path() == folder_ ? 4 : 1)
                << "a temporary file was left in " << c.file.parent_path();
        }
    }
}

}  // namespace
