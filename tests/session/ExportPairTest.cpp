// An export's main file and its electrode companion as a pair: a name of its own per format,
// replaced under a lock, and a mark that lets the reader refuse a torn pair. Also the readers'
// byte-order mark and the empty r2 file.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "io/SystemCalls.h"
#include "platform/OperatingSystem.h"
#include "FileTestSupport.h"
#include "session/SurveySession.h"

namespace {

namespace fs = std::filesystem;
using F = TInteropFormat;

// A computed line of n electrodes, `step` apart.
void Line(TSurveySession& s, int32_t n, double step) {
    ASSERT_TRUE(s.SetLine(n, step).ok);
    ASSERT_TRUE(s.SetArrayType(std::string_view("dd")).ok);
    ASSERT_TRUE(s.SetSpacing(0, 1, {1, 2}).ok);
    s.Compute();
}

double SecondX(const TSurveySession& s) {
    return s.Sequence().Cable.Electrodes[2].X;
}

// The audit's case: an r2 and a csv export of one stem no longer share a companion, so the first
// reads back with its own electrodes.
TEST(ExportPairTest, EachFormatHasACompanionOfItsOwn) {
    const TempFolder folder;
    TSurveySession two, five;
    Line(two, 8, 2.0);
    Line(five, 8, 5.0);
    ASSERT_TRUE(two.Export(folder.File("s.dat"), F::R2, {}).ok);
    ASSERT_TRUE(five.Export(folder.File("s.csv"), F::Csv, {}).ok);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"s.csv", "s.csv.electrodes.csv", "s.dat",
                                                        "s.r2.electrodes.csv"}));
    TSurveySession back;
    ASSERT_TRUE(back.Import(folder.File("s.dat"), std::nullopt).ok);
    EXPECT_FLOAT_EQ(SecondX(back), 2.0f);
    ASSERT_TRUE(back.Import(folder.File("s.csv"), std::nullopt).ok);
    EXPECT_FLOAT_EQ(SecondX(back), 5.0f);
    EXPECT_EQ(TSurveyExport::CompanionName("dir/p.dat", F::R3t), "dir/p.r3t.electrodes.csv");
    // A pair into a missing folder says so at once.
    const TFileStatus lost = two.Export(folder.File("none/s.csv"), F::Csv, {});
    EXPECT_FALSE(lost.ok);
    EXPECT_EQ(lost.detail, "No such file or directory");
    EXPECT_EQ(lost.systemError, ENOENT);
}

// A companion under the one name of earlier versions, without a mark, still reads.
TEST(ExportPairTest, EarlierCompanionNameStillReads) {
    const TempFolder folder;
    std::ofstream(folder.File("old.dat")) << "1\n1 1 2 3 4\n";
    std::ofstream(folder.File("old.electrodes.csv")) << "n,x,y,z\n1,0,0,0\n2,3,0,0\n3,6,0,0\n4,9,0,0\n";
    TSurveySession s;
    const TFileStatus read = s.Import(folder.File("old.dat"), F::R2);
    ASSERT_TRUE(read.ok) << read.Text();
    EXPECT_FLOAT_EQ(SecondX(s), 3.0f);

    // Beside another export of the stem the old name may hold that export's electrodes (the
    // audit's s.dat and s.csv): refused rather than read wrong.
    std::ofstream(folder.File("old.csv")) << "a,b,m,n\n1,2,3,4\n";
    const TFileStatus shared = s.Import(folder.File("old.dat"), F::R2);
    EXPECT_FALSE(shared.ok);
    EXPECT_EQ(shared.fileName, folder.File("old.electrodes.csv"));
    EXPECT_NE(shared.detail.find("may belong to \"" + folder.File("old.csv") + "\""),
              std::string::npos)
        << shared.detail;
    // A sequence text file of the stem wrote no companion: no doubt.
    fs::remove(folder.File("old.csv"));
    std::ofstream(folder.File("old.txt")) << "#,X,Y,Z\r\n1,0,0,0\r\n";
    EXPECT_TRUE(s.Import(folder.File("old.dat"), F::R2).ok);
}

// Either file of a pair replaced alone (by a kill between the renames, or by hand) makes a pair
// the reader refuses, naming the companion's header, which holds the mark; the session keeps what
// it had. The mark line of earlier versions is checked too.
TEST(ExportPairTest, TornPairIsRefused) {
    const TempFolder folder;
    const std::string main = folder.File("p.dat");
    const std::string companion = TSurveyExport::CompanionName(main, F::R2);
    TSurveySession first, second;
    Line(first, 8, 1.0);
    Line(second, 10, 1.0);
    ASSERT_TRUE(first.Export(main, F::R2, {}).ok);
    const std::string oldMain = ReadBytes(main);
    ASSERT_TRUE(second.Export(main, F::R2, {}).ok);
    std::ofstream(main, std::ios::binary) << oldMain;  // the old main file beside the new companion

    TSurveySession s;
    Line(s, 12, 1.0);
    const TFileStatus status = s.Import(main, std::nullopt);
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.fileName, companion);
    EXPECT_EQ(status.line, 1);
    EXPECT_NE(status.detail.find("written with another version of this file"), std::string::npos)
        << status.detail;
    EXPECT_EQ(s.ElectrodeCount(), 12);

    EXPECT_NE(status.detail.find("delete the last name of the electrode file's header"),
              std::string::npos)
        << status.detail;

    // The way out it names: without its mark the companion is taken as it is.
    const std::string text = ReadBytes(companion);
    const size_t mark = text.find(",rovorad pair ");
    ASSERT_LT(mark, text.find('\n'));
    const std::string unmarked = text.substr(0, mark) + text.substr(text.find('\n'));
    std::ofstream(companion, std::ios::binary) << unmarked;
    EXPECT_TRUE(s.Import(main, std::nullopt).ok);

    // The mark line earlier versions wrote first is checked as before.
    const std::string current = TSurveyExport::PairMark(oldMain);
    const std::string lineMark = "# rovorad pair: " + std::to_string(oldMain.size()) +
                                 " bytes, check " + current.substr(current.rfind(' ') + 1) + "\n";
    std::ofstream(companion, std::ios::binary) << lineMark + unmarked;
    EXPECT_TRUE(s.Import(main, std::nullopt).ok);
    std::ofstream(main, std::ios::binary) << oldMain << "1 1 2 3 4\n";
    const TFileStatus old = s.Import(main, std::nullopt);
    EXPECT_FALSE(old.ok);
    EXPECT_EQ(old.fileName, companion);
    EXPECT_EQ(old.line, 1);
    EXPECT_NE(old.detail.find("delete the electrode file's first line"), std::string::npos)
        << old.detail;
}

// Processes killed part-way and run side by side (fork: POSIX only).
#ifndef _WIN32
// A program killed between the two renames: the child's second rename ends it, as a kill would.
TEST(ExportPairTest, KillBetweenTheRenamesLeavesARefusedPair) {
    const TempFolder folder;
    const std::string main = folder.File("k.csv");
    TSurveySession old;
    Line(old, 8, 1.0);
    ASSERT_TRUE(old.Export(main, F::Csv, {}).ok);
    const std::string oldMain = ReadBytes(main);

    const pid_t child = ::fork();
    if (child == 0) {
        TSystemCalls calls = TSystemCalls::System();
        calls.rename = [](const char* from, const char* to) {
            static int renames = 0;
            if (++renames == 2) ::_exit(9);
            return std::rename(from, to);
        };
        TSystemCalls::Replace(calls);
        TSurveySession s;
        s.SetLine(10, 2.0);
        s.SetArrayType(std::string_view("dd"));
        s.Compute();
        s.Export(main, F::Csv, {});
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 9) << "the second rename was not reached";
    EXPECT_EQ(ReadBytes(main), oldMain);

    TSurveySession s;
    const TFileStatus read = s.Import(main, std::nullopt);
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.fileName, TSurveyExport::CompanionName(main, F::Csv));

    // The next export repairs the pair and clears what the killed one left.
    ASSERT_TRUE(old.Export(main, F::Csv, {}).ok);
    EXPECT_TRUE(s.Import(main, std::nullopt).ok);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"k.csv", "k.csv.electrodes.csv"}));
}

// Two programs exporting to the same name at once: every pair they leave belongs together. A
// bounded loop: rounds of two writers, each exporting its own survey several times.
TEST(ExportPairTest, ConcurrentExportsNeverMixAPair) {
    const TempFolder folder;
    const std::string main = folder.File("c.dat");
    constexpr int kRounds = 15;
    constexpr int kExports = 8;
    for (int round = 0; round < kRounds; ++round) {
        pid_t writers[2];
        for (int w = 0; w < 2; ++w) {
            writers[w] = ::fork();
            if (writers[w] == 0) {
                TSurveySession s;
                s.SetLine(w == 0 ? 8 : 10, w == 0 ? 1.0 : 3.0);
                s.SetArrayType(std::string_view("dd"));
                s.Compute();
                for (int i = 0; i < kExports; ++i)
                    if (!s.Export(main, F::R2, {}).ok) ::_exit(1);
                ::_exit(0);
            }
        }
        for (const pid_t w : writers) {
            int status = 0;
            ASSERT_EQ(::waitpid(w, &status, 0), w);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        }
        TSurveySession s;
        const TFileStatus read = s.Import(main, std::nullopt);
        ASSERT_TRUE(read.ok) << "round " << round << ": " << read.Text();
        // The electrodes are those of the survey that wrote the main file.
        EXPECT_EQ(s.ElectrodeCount(), SecondX(s) == 1.0f ? 8 : 10) << "round " << round;
    }
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"c.dat", "c.r2.electrodes.csv"}));
}

#endif

// An r2 export of an empty list reads back as r2 (not as a pygimli file), and a UTF-8
// byte-order mark in front of a file is no part of it.
TEST(ExportPairTest, EmptyR2AndByteOrderMarkRead) {
    const TempFolder folder;
    TSurveySession s;
    ASSERT_TRUE(s.SetLine(6, 1.0).ok);
    ASSERT_TRUE(s.Export(folder.File("empty.dat"), F::R2, {}).ok);
    TSurveySession back;
    const TFileStatus read = back.Import(folder.File("empty.dat"), std::nullopt);
    ASSERT_TRUE(read.ok) << read.Text();
    EXPECT_EQ(back.ElectrodeCount(), 6);
    EXPECT_EQ(back.Sequence().NbQuadripoles, 0);

    const std::string bom = "\xEF\xBB\xBF";
    std::ofstream(folder.File("bom.shm"))
        << bom << "2\n# x y z\n0 0 0\n1 0 0\n1\n# a b m n\n1 2 0 0\n0\n";
    std::ofstream(folder.File("bom.csv")) << bom << "a,b,m,n\n1,2,3,4\n";
    std::ofstream(folder.File("bom.csv.electrodes.csv"))
        << bom << "n,x,y,z\n1,0,0,0\n2,1,0,0\n3,2,0,0\n4,3,0,0\n";
    for (const char* name : {"bom.shm", "bom.csv"}) {
        const TFileStatus status = back.Import(folder.File(name), std::nullopt);
        EXPECT_TRUE(status.ok) << name << ": " << status.Text();
    }
}

}  // namespace
