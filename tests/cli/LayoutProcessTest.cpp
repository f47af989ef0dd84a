// Measured layouts and hostile electrode files through every verb of the rovorad program.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProcessFixture.h"

namespace {

using LayoutProcess = TProcessTest;
using Outcome = TProcessOutcome;

// A sequence text file of a 4-electrode line with a Wenner quadripole, its electrode lines
// replaced by `electrodes`.
std::string Native(const std::string& electrodes) {
    return "#,X,Y,Z\r\n" + electrodes + "#,A,B,M,N\r\n1,1,4,2,3 \r\n";
}

// Every electrode reader refuses the same faults, naming the line, on every verb.
TEST_F(LayoutProcess, HostileFilesAreRefusedByEveryVerb) {
    struct Hostile {
        const char* name;
        std::string text;
        const char* expected;  // in standard error
    };
    const std::vector<Hostile> files = {
        {"duplicate", Native("1,0,0,0\r\n2,1,0,0\r\n3,2,0,0\r\n4,3,0,0\r\n3,5,0,0\r\n"),
         "line 6: electrode 3 is listed twice (lines 4 and 6)"},
        {"zero", Native("0,9,0,0\r\n1,0,0,0\r\n2,1,0,0\r\n3,2,0,0\r\n4,3,0,0\r\n"),
         "line 2: the electrode number 0 lies outside 1 to 1999"},
        {"negative", Native("1,0,0,0\r\n2,1,0,0\r\n-3,2,0,0\r\n3,2,0,0\r\n4,3,0,0\r\n"),
         "line 4: the electrode number -3 lies outside 1 to 1999"},
        {"high", Native("1,0,0,0\r\n2,1,0,0\r\n3,2,0,0\r\n4,3,0,0\r\n2000,4,0,0\r\n"),
         "line 6: the electrode number 2000 lies outside 1 to 1999"},
        {"infinite", Native("1,0,0,0\r\n2,inf,0,0\r\n3,2,0,0\r\n4,3,0,0\r\n"), "line 3"},
        {"nan", Native("1,0,0,0\r\n2,1,nan,0\r\n3,2,0,0\r\n4,3,0,0\r\n"), "line 3"},
        {"huge", Native("1,0,0,0\r\n2,1e30,0,0\r\n3,2,0,0\r\n4,3,0,0\r\n"), "line 3"},
    };
    for (const Hostile& h : files) {
        const std::string in = File(std::string(h.name) + ".txt");
        WriteBytes(in, h.text);
        std::vector<std::vector<std::string>> verbs = {
            {"compute", "--electrodes", in},
            {"positions", in},
            {"stats", in},
            {"convert", in, "-o", File("c.shm"), "--format", "pygimli"},
            {"schedule", in, "--channels", "4"},
        };
#ifdef ROVORAD_HAS_PLOT
        // The plot program is built with the desktop libraries.
        verbs.push_back({"plot", in, "-o", File("p.svg")});
#endif
        for (const auto& verb : verbs) {
            const Outcome run = Run(verb);
            EXPECT_EQ(run.status, 1) << h.name << " " << verb[0] << ": " << run.out;
            // convert and schedule read files of any format and say so in their words; the
            // others name the line.
            if (verb[0] != "convert" && verb[0] != "schedule") {
                EXPECT_NE(run.err.find(h.expected), std::string::npos)
                    << h.name << " " << verb[0] << ": " << run.err;
            }
        }
    }
}

// stats of a file it cannot read says why and exits 1 instead of counting nothing.
TEST_F(LayoutProcess, StatsOfAnUnreadableFileFails) {
    const std::vector<std::pair<std::string, std::string>> files = {
        {"empty.txt", ""},
        {"binary.txt", std::string("\x7f" "ELF\0\0\x01X", 8)},
        {"pg.shm", "2\n# x y z\n0 0 0\n1 0 0\n1\n# a b m n\n0 1 0 2\n0\n"},
        {"r2.dat", "1\n1 1 2 3 4\n"},
    };
    for (const auto& [name, text] : files) {
        WriteBytes(File(name), text);
        const Outcome run = Run({"stats", File(name)});
        EXPECT_EQ(run.status, 1) << name << ": " << run.out;
        EXPECT_NE(run.err.find(name), std::string::npos) << run.err;
    }
}

// A field line, two electrodes 5 cm off, gives the nominal line's 39 quadripoles and reports the
// deviation; 40 % off is refused at the default tolerance, naming the file and the electrodes,
// and taken with a wider one.
TEST_F(LayoutProcess, MeasuredLineGivesTheNominalSequence) {
    // Electrode 4 moved by `shift`, electrode 8 by as much the other way.
    const auto table = [](double shift) {
        std::string text = "n,x,y,z\n";
        for (int i = 1; i <= 12; ++i) {
            const double x = i - 1 + (i == 4 ? shift : i == 8 ? -shift : 0.0);
            text += std::to_string(i) + "," + std::to_string(x) + ",0,100\n";
        }
        return text;
    };
    WriteBytes(File("irr.csv"), table(0.05));
    const Outcome fitted = Run({"compute", "--electrodes", File("irr.csv"), "--array", "dd",
                                "--spacing", "1:1-6", "--no-optimize", "-o", File("out.txt")});
    ASSERT_EQ(fitted.status, 0) << fitted.err;
    EXPECT_NE(fitted.out.find("original             39"), std::string::npos) << fitted.out;
    EXPECT_NE(fitted.out.find("Largest deviation from the nominal node"), std::string::npos);
    EXPECT_NE(ReadBytes(File("out.txt")).find("4,3.05,0.00,100.00\r\n"), std::string::npos);

    WriteBytes(File("far.csv"), table(0.4));
    const Outcome distant = Run({"compute", "--electrodes", File("far.csv"), "--array", "dd"});
    EXPECT_EQ(distant.status, 1);
    EXPECT_NE(distant.err.find("far.csv"), std::string::npos) << distant.err;
    EXPECT_NE(distant.err.find("electrodes 4 and 8"), std::string::npos) << distant.err;
    const Outcome wide = Run({"compute", "--electrodes", File("far.csv"), "--array", "dd",
                              "--position-tolerance", "45", "--no-optimize"});
    EXPECT_EQ(wide.status, 0) << wide.err;
    EXPECT_EQ(Run({"compute", "--line", "4", "--position-tolerance", "60"}).status, 2);
}

// Pole-pole to r2: two remotes at two places, two distinct electrode numbers, and the file reads
// back; without the potential remote the export is refused.
TEST_F(LayoutProcess, PolePoleToR2NeedsBothRemotes) {
    const Outcome refused = Run({"compute", "--grid", "4,4", "--array", "pp", "--format", "r2",
                                 "--remote", "-50,0", "-o", File("pp.dat")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("--remote-potential"), std::string::npos) << refused.err;
    const Outcome written =
        Run({"compute", "--grid", "4,4", "--array", "pp", "--format", "r2", "--remote", "-50,0",
             "--remote-potential", "80,0", "-o", File("pp.dat")});
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_NE(written.out.find("Remote electrode written as electrode 17"), std::string::npos);
    EXPECT_NE(written.out.find("Potential remote electrode written as electrode 18"),
              std::string::npos)
        << written.out;
    const Outcome back = Run({"convert", File("pp.dat"), "-o", File("pp.shm"), "--format",
                              "pygimli"});
    EXPECT_EQ(back.status, 0) << back.err;
}

}  // namespace
