// The positions and plot verbs and the survey duration, run as processes: the positions of known
// quadripoles against the published depths, the measurement type derived or forced, the
// durations in the statistics, pictures written as valid PNG and SVG files, and the errors.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"

#include "ProcessFixture.h"

namespace {

namespace fs = std::filesystem;

// Splits on '\n' only, so a '\r' would stay at the end of each line. A final newline adds no empty
// last entry, which lets the line count equal the header plus one per quadripole.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Always returns at least one field: an empty line gives one empty field, and "1,,3" gives "1", ""
// and "3". When no comma is left, end is npos and substr takes the rest of the line. This keeps
// the blank depth and k fields that the test compares with "".
std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    while (true) {
        const auto end = line.find(',', start);
        fields.push_back(line.substr(start, end - start));
        if (end == std::string::npos) return fields;
        start = end + 1;
    }
}

// A sequence text file: electrodes (number, x, y, z) and quadripoles, CR LF lines.
std::string SequenceText(const std::vector<std::vector<double>>& electrodes,
                         const std::vector<std::vector<int>>& quadripoles) {
    // Electrode numbers are cast to int. Quadripoles are numbered from 1 in list order, and each
    // quadripole line ends with a space before CR LF. A 0 in a quadripole is written as it is; the
    // rows below use it for a remote electrode.
    std::ostringstream text;
    text << "#,X,Y,Z\r\n";
    for (const auto& e : electrodes)
        text << static_cast<int>(e[0]) << ',' << e[1] << ',' << e[2] << ',' << e[3] << "\r\n";
    text << "#,A,B,M,N\r\n";
    int position = 1;
    for (const auto& q : quadripoles)
        text << position++ << ',' << q[0] << ',' << q[1] << ',' << q[2] << ',' << q[3] << " \r\n";
    return text.str();
}

using PositionsPlot = TProcessTest;
using Outcome = TProcessOutcome;

// Electrodes 1..9 along X, 2.5 m apart from X = 10.
constexpr double kA = 2.5;
// Electrode n lies at x = 10 + 2.5 (n - 1), so electrode 9 is at x = 30.
std::vector<std::vector<double>> Line9() {
    std::vector<std::vector<double>> e;
    for (int n = 1; n <= 9; ++n) e.push_back({double(n), 10.0 + kA * (n - 1), 0.0, 0.0});
    return e;
}

// Every expected x agrees with the mean of two midpoints, one of the current electrodes present
// and one of the potential electrodes present, remotes left out. For pole-dipole, B is at 0 and
// the M, N midpoint at 1.5 a, which gives 0.75 a. The dipole-dipole k magnitudes follow
// n(n+1)(n+2): 1·2·3 = 6 and 6·7·8 = 336. With M and N on one electrode, depth and k are both left
// empty.
TEST_F(PositionsPlot, CsvRowsCarryPositionDepthAndK) {
    struct Row {
        const char* name;
        std::vector<int> q;
        double xFromStart;  // metres from the first electrode
        double depthOverA;  // NaN: the depth field is empty
        double k;           // NaN: the k field is empty
    };
    const double nan = std::nan("");
    const double pi = std::numbers::pi;
    const Row rows[] = {
        {"Wenner", {1, 4, 2, 3}, 1.5 * kA, 0.519, 2 * pi * kA},
        {"dipole-dipole n=1", {1, 2, 3, 4}, 1.5 * kA, 0.416, -6 * pi * kA},
        {"dipole-dipole n=6", {1, 2, 8, 9}, 4.0 * kA, 1.730, -336 * pi * kA},
        {"pole-dipole, remote A", {0, 1, 2, 3}, 0.75 * kA, 0.519, -4 * pi * kA},
        {"Wenner-Schlumberger n=2", {1, 6, 3, 4}, 2.5 * kA, 0.925, 6 * pi * kA},
        {"pole-pole", {0, 1, 0, 2}, 0.5 * kA, 0.866, 2 * pi * kA},
        {"M on N", {1, 2, 4, 4}, 1.75 * kA, nan, nan},
    };
    std::vector<std::vector<int>> quads;
    for (const Row& r : rows) quads.push_back(r.q);
    const fs::path file = folder_ / "known.txt";
    WriteBytes(file, SequenceText(Line9(), quads));

    const Outcome run = Run({"positions", file.string(), "--csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = SplitLines(run.out);
    // One header line plus one line per quadripole; any extra or missing line stops the test here.
    ASSERT_EQ(lines.size(), std::size(rows) + 1) << run.out;
    EXPECT_EQ(lines[0], "index,a,b,m,n,x,y,depth,k");
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.name);
        const std::vector<std::string> f = SplitFields(lines[i + 1]);
        ASSERT_EQ(f.size(), 9u) << lines[i + 1];
        EXPECT_EQ(f[0], std::to_string(i + 1));
        // The A, B, M and N columns echo the file, including 0 for a remote.
        for (int c = 0; c < 4; ++c) EXPECT_EQ(std::stoi(f[1 + c]), r.q[c]);
        // The x column is absolute, so the line's start at 10 m is added to the offset.
        EXPECT_NEAR(std::stod(f[5]), 10.0 + r.xFromStart, 1e-9);
        EXPECT_EQ(std::stod(f[6]), 0.0);
        if (std::isnan(r.depthOverA))
            EXPECT_EQ(f[7], "");
        else
            EXPECT_NEAR(std::stod(f[7]) / kA, r.depthOverA, 0.0006);
        if (std::isnan(r.k))
            EXPECT_EQ(f[8], "");
        else
            EXPECT_NEAR(std::stod(f[8]), r.k, 1e-9 * std::abs(r.k));
    }

    // The readable table: a header and one aligned row per quadripole, an undefined depth blank.
    const Outcome table = Run({"positions", file.string()});
    ASSERT_EQ(table.status, 0) << table.err;
    const std::vector<std::string> tableLines = SplitLines(table.out);
    ASSERT_EQ(tableLines.size(), lines.size()) << table.out;
    EXPECT_NE(tableLines[0].find("depth"), std::string::npos);
    // Equal lengths for the header and all rows show that the columns are padded to one width.
    for (const std::string& line : tableLines) EXPECT_EQ(line.size(), tableLines[0].size()) << line;
    // 0.519 × 2.5 = 1.2975, shown as 1.298 at three decimals.
    EXPECT_NE(tableLines[1].find("1.298"), std::string::npos) << tableLines[1];  // 0.519 a
}

TEST_F(PositionsPlot, MeasurementTypeIsDerivedOrForced) {
    // Two boreholes 4 m apart, electrodes at depths 1 to 4: Y is 0 and Z is not.
    std::vector<std::vector<double>> holes;
    for (int b = 0; b < 2; ++b)
        for (int k = 0; k < 4; ++k) holes.push_back({double(b * 4 + k + 1), 4.0 * b, 0.0, k + 1.0});
    const fs::path file = folder_ / "holes.txt";
    // A (0, 1) and B (0, 3) in the first hole, N (0, 2) between them, M (4, 2) in the second:
    // the mean X is 1 and the mean Z 2.
    WriteBytes(file, SequenceText(holes, {{1, 3, 6, 2}}));
    // With no option the measurement type is derived from the layout; --borehole forces it. Both
    // must give the same x and depth.
    const std::vector<std::string> derivedOrForced[] = {{}, {"--borehole"}};
    for (const std::vector<std::string>& extra : derivedOrForced) {
        std::vector<std::string> args = {"positions", file.string(), "--csv"};
        args.insert(args.end(), extra.begin(), extra.end());
        const Outcome run = Run(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<std::string> lines = SplitLines(run.out);
        ASSERT_EQ(lines.size(), 2u) << run.out;
        const std::vector<std::string> f = SplitFields(lines[1]);
        EXPECT_NEAR(std::stod(f[5]), 1.0, 1e-9);
        // The depth column holds the mean Z of the four electrodes here, (1 + 3 + 2 + 2) / 4, not
        // a surface depth below the line.
        EXPECT_NEAR(std::stod(f[7]), 2.0, 1e-9);
    }
    // Taken for a surface layout, the electrodes of one borehole stand at one place: two
    // electrodes nearest to one node are refused, naming them.
    const Outcome surface = Run({"positions", file.string(), "--csv", "--surface"});
    // Electrodes 1 and 2 both sit at x = 0, y = 0 and differ only in Z, so on a surface layout
    // they fall on one node.
    EXPECT_EQ(surface.status, 1);
    EXPECT_NE(surface.err.find("electrodes 1 and 2 are both nearest to one node"),
              std::string::npos)
        << surface.err;
}

TEST_F(PositionsPlot, ErrorsNameTheFileAndLine) {
    const fs::path orphan = folder_ / "orphan.txt";
    WriteBytes(orphan, SequenceText(Line9(), {{1, 2, 3, 4}, {1, 2, 3, 12}}));
    const fs::path noElectrodes = folder_ / "bare.txt";
    WriteBytes(noElectrodes, "#,A,B,M,N\r\n1,1,2,3,4 \r\n");
    const struct {
        std::vector<std::string> args;
        int status;
        std::vector<std::string> said;
    } cases[] = {
        {{"positions", orphan.string()},
         1,
         {orphan.string(), "Quadripole file error", "line 13", "electrode 12"}},
        {{"positions", noElectrodes.string()}, 1, {noElectrodes.string(), "Coordinate file error"}},
        {{"positions", (folder_ / "none.txt").string()}, 1, {"none.txt"}},
        {{"positions", orphan.string(), "--borehole", "--surface"}, 2, {"not both"}},
        {{"plot", orphan.string()}, 2, {"--output"}},
        {{"plot", orphan.string(), "-o", "a.png", "--color", "depth"}, 2, {"--color"}},
        {{"plot", orphan.string(), "-o", "a.png", "--size", "0x10"}, 2, {"--size"}},
        {{"compute", "--line", "8", "--injection-time", "0"}, 2, {"--injection-time"}},
        {{"compute", "--line", "8", "--injection-time", "ab"}, 2, {"--injection-time"}},
        {{"compute", "--line", "8", "--injection-time", "3601"}, 2, {"--injection-time"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const Outcome run = Run(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        // No failing case may print anything on standard output.
        EXPECT_EQ(run.out, "");
        for (const std::string& text : c.said)
            EXPECT_NE(run.err.find(text), std::string::npos) << run.err;
    }
}

// The defaults give 260 s for 130 injections, so 2 s per injection: at 2.5 s this is 325, and at
// 0.5 s it is 65. The 28 optimized injections give 56, 70 and 14 s.
TEST_F(PositionsPlot, DurationsFollowTheTimePerInjection) {
    const struct {
        std::vector<std::string> extra;
        const char* original;  // duration_s of 130 and of 28 injections
        const char* optimized;
    } cases[] = {
        {{}, "260", "56"},
        {{"--injection-time", "2.5"}, "325", "70"},
        {{"--injection-time", "0.5"}, "65", "14"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"compute", "--boreholes", "2,16:5,1", "--array",
                                         "ddd",     "--spacing",   "1:1-4",    "--json"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const Outcome run = Run(args);
        ASSERT_EQ(run.status, 0) << run.err;
        // The original block ends with channels_used 1 and its duration. The optimized block is
        // found by the "gain" member that follows its duration.
        EXPECT_NE(run.out.find("\"injections\":130,\"channels_used\":1,\"duration_s\":" +
                               std::string(c.original) + "}"),
                  std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find("\"duration_s\":" + std::string(c.optimized) + "},\"gain\""),
                  std::string::npos)
            << run.out;
    }
    const Outcome table =
        Run({"compute", "--line", "48", "--spacing", "1:1-6", "--injection-time", "30"});
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_NE(table.out.find("estimated duration"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("  22 min 30 s\n"), std::string::npos) << table.out;  // 45 x 30 s
}

// Width and height from a PNG's header.
bool PngSize(const std::string& bytes, int& width, int& height) {
    // A PNG needs its 8-byte signature and then the IHDR chunk's length and type (bytes 8 to 15)
    // before width and height. 24 bytes is the least that holds both.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return false;
    // Reads four bytes as a big-endian number, most significant first. The unsigned char casts
    // keep bytes of 0x80 and above from being sign-extended.
    auto be = [&](size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) |
               (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) |
               static_cast<unsigned char>(bytes[at + 3]);
    };
    width = static_cast<int>(be(16));
    height = static_cast<int>(be(20));
    return true;
}

TEST_F(PositionsPlot, PlotWritesPicturesWithoutADisplay) {
#ifndef ROVORAD_HAS_PLOT
    // GTEST_SKIP ends the test here when the plot program is not built.
    GTEST_SKIP() << "rovorad-plot is built with the desktop libraries";
#endif
    const fs::path file = folder_ / "line.txt";
    const Outcome computed =
        Run({"compute", "--line", "24", "--spacing", "1:1-4", "--channels", "4", "-o", file.string()});
    ASSERT_EQ(computed.status, 0) << computed.err;
    const struct {
        const char* name;
        std::vector<std::string> extra;
        int width, height;  // PNG: the picture's size
    } cases[] = {
        {"default.png", {}, 1600, 900},
        {"level.png", {"--color", "level", "--size", "640x480"}, 640, 480},
        {"k.svg", {"--color", "K"}, 0, 0},
        {"injection.png", {"--color", "injection", "--size", "300x200"}, 300, 200},
        {"holes.svg", {"--borehole"}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = folder_ / c.name;
        std::vector<std::string> args = {"plot", file.string(), "-o", out.string()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const Outcome run =
            Run(args, kShellPrefixes ? "unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM; " : "");
#ifndef ROVORAD_HAS_SVG
        // A build without Qt Svg says why and writes nothing.
        if (c.width == 0) {
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.err.find("SVG export needs the Qt Svg module"), std::string::npos)
                << run.err;
            EXPECT_FALSE(fs::exists(out));
            continue;
        }
#endif
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string bytes = ReadBytes(out);
        if (c.width > 0) {
            int width = 0, height = 0;
            ASSERT_TRUE(PngSize(bytes, width, height));
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.height);
        } else {
            EXPECT_NE(bytes.find("<svg"), std::string::npos);
            EXPECT_NE(bytes.find("</svg>"), std::string::npos);
        }
    }
    // A name that is neither .png nor .svg fails and leaves an existing file as it was.
    const fs::path kept = folder_ / "kept.jpg";
    WriteBytes(kept, "old");
    const Outcome refused = Run({"plot", file.string(), "-o", kept.string()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(".png or .svg"), std::string::npos) << refused.err;
    // The refusal comes before anything is written, so the old contents remain.
    EXPECT_EQ(ReadBytes(kept), "old");

    // A file the loader refuses: the message names the fault and nothing is drawn.
    const fs::path orphan = folder_ / "orphan.txt";
    WriteBytes(orphan, SequenceText(Line9(), {{1, 2, 3, 12}}));
    const Outcome bad = Run({"plot", orphan.string(), "-o", (folder_ / "o.png").string()});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("electrode 12"), std::string::npos) << bad.err;
    // Nothing was drawn, so no picture file was created.
    EXPECT_FALSE(fs::exists(folder_ / "o.png"));
}

// Sizes take x, X or a comma between width and height, with each side from 1 to 20000. Zero,
// negative, single-number and non-numeric texts are refused.
TEST(PositionsPlotOptions, ParseSize) {
    const struct {
        const char* text;
        bool ok;
        int32_t width, height;
    } cases[] = {
        {"1600x900", true, 1600, 900}, {"640X480", true, 640, 480},
        {"1,2", true, 1, 2},           {"20000x20000", true, 20000, 20000},
        {"0x10", false, 0, 0},         {"10x20001", false, 0, 0},
        {"10", false, 0, 0},           {"axb", false, 0, 0},
        {"10x-5", false, 0, 0},
    };
    for (const auto& c : cases) {
        // Starting at 7 shows whether a refused text wrote anything.
        int32_t width = 7, height = 7;
        const std::string problem = TCommandLine::ParseSize(c.text, width, height);
        EXPECT_EQ(problem.empty(), c.ok) << c.text << ": " << problem;
        if (c.ok) {
            EXPECT_EQ(width, c.width) << c.text;
            EXPECT_EQ(height, c.height) << c.text;
        } else {
            // Even "10x20001", whose width is valid, must leave the width unset, so nothing is
            // stored until both sides pass.
            EXPECT_EQ(width, 7) << c.text;
        }
    }
}

}  // namespace
