/*
 * Checks how a survey session moves in and out of files. An Export followed by an Import through
 * each format gives back the same electrodes and list, unless the format cannot hold a remote
 * electrode the list uses. Failed exports leave earlier files untouched. A failed import reports
 * file, line and detail and changes nothing in the session. List-only formats need their electrode
 * companion file unless the electrodes on hand are asked for. ComputeList with append, reciprocals
 * and maxK, and Schedule on an imported list, are checked against independently built
 * expectations.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "FileTestSupport.h"
#include "session/SurveySession.h"

namespace {

namespace fs = std::filesystem;
using F = TInteropFormat;

// Copies the session's array range into a vector, so that whole lists can be compared with ==,
// order included.
std::vector<Quadripole> ListOf(const TSurveySession& s) {
    const TSequence& seq = s.Sequence();
    return {seq.Quadripoles, seq.Quadripoles + seq.NbQuadripoles};
}

// A measurement: the current pair and the unordered potential pair.
using Measurement = std::tuple<int32_t, int32_t, int32_t, int32_t>;
// Sorting M and N makes a measurement equal to its swapped twin, so {1,2,4,3} and {1,2,3,4} both
// become (1,2,3,4). The multiset keeps repeats, so counts are compared as well.
std::multiset<Measurement> Measurements(const std::vector<Quadripole>& list) {
    std::multiset<Measurement> set;
    for (const Quadripole& q : list) set.insert({q.A, q.B, std::min(q.M, q.N), std::max(q.M, q.N)});
    return set;
}

// A computed session: n electrodes along a line (or nb x nz boreholes), the given array type.
void Design(TSurveySession& s, const char* array, int32_t n = 24, bool borehole = false) {
    // For boreholes, n electrodes are split over two boreholes; the default 24 gives 12 each.
    ASSERT_TRUE((borehole ? s.SetBoreholes(2, n / 2, 4.0, 1.0) : s.SetLine(n, 1.0)).ok);
    ASSERT_TRUE(s.SetArrayType(std::string_view(array)).ok);
    ASSERT_TRUE(s.SetSpacing(0, 1, {1, 2, 3, 4}).ok);
    // The returned statistics are discarded; tests read the list through Sequence().
    s.Compute();
}

// ---- Export, then Import: the same electrodes and quadripoles ----

struct RoundTripCase {
    const char* name;
    const char* array;
    bool borehole;
    F format;
    bool refused;  // the format has no remote electrode and the list uses it
};

class ExportRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(ExportRoundTripTest, ReadsBackTheSameSurvey) {
    const RoundTripCase& c = GetParam();
    const TempFolder folder;
    TSurveySession s;
    Design(s, c.array, 24, c.borehole);
    ASSERT_GT(s.Sequence().NbQuadripoles, 0);
    const std::string file = folder.File("out.dat");
    const TFileStatus exported = s.Export(file, c.format, {});
    // The export must succeed exactly when the case is not marked refused.
    EXPECT_EQ(exported.ok, !c.refused) << exported.Text();
    if (c.refused) {
        // The refusal text must name the format, as spelled by TInteropFormats::Name.
        EXPECT_NE(exported.Text().find(std::string(TInteropFormats::Name(c.format))),
                  std::string::npos)
            << exported.Text();
        // A refused export writes neither the main file nor its CSV companion.
        EXPECT_FALSE(fs::exists(file));
        EXPECT_FALSE(fs::exists(TSurveyExport::CompanionName(file, F::Csv)));
        return;
    }
    TSurveySession back;
    // No format is given, so Import must recognise each exported format from the file itself.
    const TFileStatus imported = back.Import(file, std::nullopt);
    ASSERT_TRUE(imported.ok) << imported.Text();
    EXPECT_EQ(back.ListOrigin(), TListOrigin::kImported);
    EXPECT_FALSE(back.ListIsStale());
    EXPECT_EQ(back.Borehole(), c.borehole);
    // Exact equality, order and M/N orientation included, not just the same measurements.
    EXPECT_EQ(ListOf(back), ListOf(s));
    EXPECT_EQ(back.ElectrodeCount(), s.ElectrodeCount());
    // Electrodes are indexed from 1 to ElectrodeCount here; index 0 is not compared.
    for (int32_t n = 1; n <= s.ElectrodeCount(); ++n) {
        const Electrode& a = s.Sequence().Cable.Electrodes[n];
        const Electrode& b = back.Sequence().Cable.Electrodes[n];
        EXPECT_EQ(std::tie(a.Defined, a.X, a.Y, a.Z), std::tie(b.Defined, b.X, b.Y, b.Z)) << n;
    }
    // The grid is derived from the imported electrodes, as after Open.
    EXPECT_EQ(back.Definition().sizeX, s.Definition().sizeX);
}

// The refused cases pair pole arrays (pdf with R2, pp with R3t). Native, pyGIMLi and CSV carry the
// same pole arrays back.
INSTANTIATE_TEST_SUITE_P(
    Formats, ExportRoundTripTest,
    ::testing::Values(RoundTripCase{"NativeLine", "dd", false, F::Native, false},
                      RoundTripCase{"PygimliLine", "dd", false, F::Pygimli, false},
                      RoundTripCase{"PygimliPoleDipole", "pdf", false, F::Pygimli, false},
                      RoundTripCase{"PygimliBoreholes", "ddd", true, F::Pygimli, false},
                      RoundTripCase{"R2Line", "w", false, F::R2, false},
                      RoundTripCase{"R2PoleDipoleRefused", "pdf", false, F::R2, true},
                      RoundTripCase{"R3tBoreholes", "dde", true, F::R3t, false},
                      RoundTripCase{"R3tPolePoleRefused", "pp", false, F::R3t, true},
                      RoundTripCase{"CsvLine", "ws", false, F::Csv, false},
                      RoundTripCase{"CsvPolePole", "pp", false, F::Csv, false},
                      RoundTripCase{"CsvBoreholes", "ddd", true, F::Csv, false},
                      RoundTripCase{"NativeBoreholes", "dde", true, F::Native, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a remote position, R2 refuses pole-dipole and the old file keeps its bytes. Once
// options.remote is given, the remote is numbered after the line's electrodes.
TEST(ExportTest, RemoteGetsTheNextNumberAndRefusalLeavesTheOldFile) {
    const TempFolder folder;
    TSurveySession s;
    Design(s, "pdf", 12);
    const std::string file = folder.File("protocol.dat");
    WriteBytes(file, "old\n");
    EXPECT_FALSE(s.Export(file, F::R2, {}).ok);
    EXPECT_EQ(ReadBytes(file), "old\n");

    TExportOptions options;
    options.remote = TSurveyElectrode{0, -100.0, 0.0, 0.0};
    int32_t remote = -1;
    const TFileStatus exported = s.Export(file, F::R2, options, &remote);
    ASSERT_TRUE(exported.ok) << exported.Text();
    // 12 electrodes on the line, so the remote becomes 12 + 1 = 13.
    EXPECT_EQ(remote, 13);
    const std::string companion = ReadBytes(TSurveyExport::CompanionName(file, F::R2));
    // The remote is marked as one in the companion's remote column.
    EXPECT_NE(companion.find("\n13,-100,0,0,1\n"), std::string::npos) << companion;
    // Every protocol row names the remote as electrode 13, never 0.
    EXPECT_EQ(ReadBytes(file).find("\t0\t"), std::string::npos);
}

// Creating a folder at the main file's path makes writing the main file fail after the companion
// has been written.
TEST(ExportTest, FailedMainFileTakesBackItsCompanion) {
    const TempFolder folder;
    TSurveySession s;
    Design(s, "dd", 12);
    // The main name is a folder: the companion, written first, must not stay behind.
    const std::string file = folder.File("taken.csv");
    fs::create_directory(file);
    const TFileStatus exported = s.Export(file, F::Csv, {});
    EXPECT_FALSE(exported.ok);
    EXPECT_FALSE(fs::exists(TSurveyExport::CompanionName(file, F::Csv)));
    // An older companion is put back as it was.
    WriteBytes(TSurveyExport::CompanionName(file, F::Csv), "kept\n");
    // This time a companion already exists before the export; the failure must leave its old bytes
    // in place.
    EXPECT_FALSE(s.Export(file, F::Csv, {}).ok);
    EXPECT_EQ(ReadBytes(TSurveyExport::CompanionName(file, F::Csv)), "kept\n");
}

// With electrodes 2 m apart, current on 1 and 4 and potential on 2 and 3, this is Wenner with a =
// 2, so k = 2πa = 4π. The check allows a relative tolerance of 1e-12.
TEST(ExportTest, FactorsAreDoublePrecisionWithTheSignOfTheArray) {
    TSurveySession s;
    ASSERT_TRUE(s.SetLine(4, 2.0).ok);
    // Wenner, a = 2; then the same, M and N reversed.
    s.ReplaceList({{1, 4, 2, 3}, {1, 4, 3, 2}});
    const auto k = s.ExportFactors();
    ASSERT_EQ(k.size(), 2u);
    // ExportFactors gives one optional per quadripole; both must hold a value.
    ASSERT_TRUE(k[0] && k[1]);
    EXPECT_NEAR(*k[0], 4.0 * std::numbers::pi, 4.0 * std::numbers::pi * 1e-12);
    // Swapping M and N must flip the sign exactly, with no rounding.
    EXPECT_EQ(*k[1], -*k[0]);
}

// ---- Import errors: the session keeps what it had ----

struct ImportErrorCase {
    const char* name;
    const char* text;
    int64_t line;
    const char* detail;  // the start of the detail
};

class ImportErrorTest : public ::testing::TestWithParam<ImportErrorCase> {};

// Every faulty file must fail with the file, line and detail prefix of its case. The session must
// keep its 12 electrodes and its computed list, with the same origin.
TEST_P(ImportErrorTest, NamesFileAndLineAndChangesNothing) {
    const ImportErrorCase& c = GetParam();
    const TempFolder folder;
    const std::string file = folder.File("in.txt");
    // A null text writes no file at all; this gives the Missing case.
    if (c.text != nullptr) WriteBytes(file, c.text);
    TSurveySession s;
    Design(s, "dd", 12);
    const std::vector<Quadripole> before = ListOf(s);
    // The rows' faults, in a list made for the electrodes on hand.
    const TFileStatus status =
        s.Import(file, std::nullopt, TSurveySession::TCompanion::kElectrodesOnHand);
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.message, "Sequence import error");
    EXPECT_EQ(status.fileName, file);
    EXPECT_EQ(status.line, c.line);
    // rfind at position 0 is a prefix test: the detail must start with the case's text.
    EXPECT_EQ(status.detail.rfind(c.detail, 0), 0u) << status.detail;
    EXPECT_EQ(ListOf(s), before);
    EXPECT_EQ(s.ElectrodeCount(), 12);
    EXPECT_EQ(s.ListOrigin(), TListOrigin::kComputed);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImportErrorTest,
    ::testing::Values(
        ImportErrorCase{"BadCsvRow", "a,b,m,n\n1,2,3,4\n1,2,x,4\n", 3,
                        "the electrode number \"x\""},
        ImportErrorCase{"RepeatedElectrode", "a,b,m,n\n1,2,3,4\n1,2,2,4\n", 3,
                        "the quadripole uses electrode 2 twice"},
        ImportErrorCase{"NoPositionInTheTable", "a,b,m,n\n1,2,3,40\n", 2,
                        "quadripole 1: electrode 40 has no position (the electrode file"},
        ImportErrorCase{"ElectrodeBeyondTheLast", "a,b,m,n\n1,2,3,4\n1,2,3,2000\n", 3,
                        "electrode 2000: numbers go from 1 to 1999"},
        ImportErrorCase{"CoordinateOutOfRange",
                        "2\n# x y z\n0 0 0\n1e400 0 0\n1\n# a b m n\n1 2 0 0\n0\n", 4,
                        "the x coordinate \"1e400\" is out of range"},
        ImportErrorCase{"R2RowsBeyondTheCount", "1\n1 1 2 3 4\n2 1 2 4 3\n", 3,
                        "the file holds more measurement rows than the count 1 on line 1"},
        ImportErrorCase{"PygimliNoPosition", "2\n# x y z\n0 0 0\n1 0 0\n1\n# a b m n\n1 2 3 0\n0\n",
                        7, "electrode 3 has no position"},
        ImportErrorCase{"UnknownFormat", "hello\n", 0, "the file is in none of the formats"},
        ImportErrorCase{"Missing", nullptr, 0, "the file does not exist"}),
    [](const auto& info) { return std::string(info.param.name); });

// A list-only file (csv, r2, r3t) whose electrode file is missing is refused, naming the missing
// file, unless the electrodes on hand are asked for; nothing changes on a refusal.
TEST(ImportCompanionTest, MissingElectrodeFileIsRefusedUnlessTheElectrodesOnHandAreAsked) {
    const TempFolder folder;
    struct Case {
        const char* name;
        F format;
    };
    for (const Case& c : {Case{"list.csv", F::Csv}, Case{"protocol.dat", F::R2},
                          Case{"protocol3.dat", F::R3t}}) {
        SCOPED_TRACE(c.name);
        TSurveySession source;
        Design(source, "dd", 12);
        const std::string file = folder.File(c.name);
        ASSERT_TRUE(source.Export(file, c.format, {}).ok);
        const std::string companion = TSurveyExport::CompanionName(file, c.format);
        ASSERT_TRUE(fs::exists(companion));
        // Removing the companion leaves a list whose electrode positions have no file.
        fs::remove(companion);

        TSurveySession s;
        Design(s, "dd", 12);
        const std::vector<Quadripole> before = ListOf(s);
        const TFileStatus refused = s.Import(file, c.format);
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.message, "Sequence import error");
        // The error names the missing companion's path, not the list file that was opened.
        EXPECT_EQ(refused.fileName, companion);
        EXPECT_EQ(refused.detail, "the electrode file of " + std::string(c.name) +
                                      " is missing: it gives the electrodes' positions");
        EXPECT_EQ(ListOf(s), before);
        EXPECT_EQ(s.ListOrigin(), TListOrigin::kComputed);

        // Asked for on purpose, the electrodes on hand carry the list.
        const TFileStatus onHand =
            s.Import(file, c.format, TSurveySession::TCompanion::kElectrodesOnHand);
        ASSERT_TRUE(onHand.ok) << onHand.Text();
        EXPECT_EQ(ListOf(s), ListOf(source));
        EXPECT_EQ(s.ListOrigin(), TListOrigin::kImported);
    }
}

// ---- Lists beyond one computation ----

TEST(ComputeListTest, WithoutOptionsIsCompute) {
    // For four arrays, ComputeList with default options must give the same list and injection
    // count as Compute. The result must not be scheduled, and the origin must stay computed.
    for (const char* array : {"dd", "pdf", "pp", "ws"}) {
        TSurveySession a, b;
        Design(a, array);
        Design(b, array);
        const TComputeResult plain = a.Compute();
        const TListResult listed = b.ComputeList({});
        EXPECT_EQ(ListOf(a), ListOf(b)) << array;
        EXPECT_EQ(plain.optimized.injections, listed.statistics.optimized.injections) << array;
        EXPECT_FALSE(listed.counts.scheduled);
        EXPECT_EQ(b.ListOrigin(), TListOrigin::kComputed);
    }
}

TEST(ComputeListTest, AppendKeepsBothGroupsOnceAndSchedules) {
    TSurveySession s;
    Design(s, "dd");
    s.Compute(false);
    const std::vector<Quadripole> first = ListOf(s);
    ASSERT_TRUE(s.SetArrayType(std::string_view("w")).ok);
    ASSERT_TRUE(s.SetSpacing(0, 1, {1, 2, 3}).ok);
    TSurveySession alone;
    ASSERT_TRUE(alone.SetLine(24, 1.0).ok);
    ASSERT_TRUE(alone.SetArrayType(std::string_view("w")).ok);
    ASSERT_TRUE(alone.SetSpacing(0, 1, {1, 2, 3}).ok);
    alone.Compute(false);
    // The expected result holds the first group plus each Wenner measurement not already present.
    // Because expected grows inside the loop, a measurement repeated within the Wenner list is
    // also counted only once.
    std::multiset<Measurement> expected = Measurements(first);
    for (const Measurement& m : Measurements(ListOf(alone)))
        if (!expected.contains(m)) expected.insert(m);

    TListOptions options;
    options.append = true;
    const TListResult r = s.ComputeList(options);
    EXPECT_EQ(s.ListOrigin(), TListOrigin::kAppended);
    EXPECT_TRUE(r.counts.scheduled);
    // Every quadripole of the second group is either appended or counted as a duplicate.
    EXPECT_EQ(r.counts.appended + r.counts.duplicates, alone.Sequence().NbQuadripoles);
    EXPECT_EQ(r.statistics.original.quadripoles, static_cast<int32_t>(expected.size()));
    // Scheduling adds bridge quadripoles on top of the measurements, so the optimized count
    // exceeds the original by exactly the bridge count.
    EXPECT_EQ(r.statistics.optimized.quadripoles,
              r.statistics.original.quadripoles + r.counts.bridges);
    EXPECT_LE(r.statistics.optimized.injections, r.statistics.original.injections);
    // Every measurement is still there; the rest are bridges.
    const std::multiset<Measurement> after = Measurements(ListOf(s));
    for (const Measurement& m : expected) EXPECT_TRUE(after.contains(m));
    // Without append, Compute replaces the list again.
    s.ComputeList({});
    EXPECT_EQ(s.ListOrigin(), TListOrigin::kComputed);
}

TEST(ComputeListTest, ReciprocalsSkipPolesAndLimitDropsLargeFactors) {
    struct Case {
        const char* array;
        bool poles;
    };
    for (const Case c : {Case{"dd", false}, Case{"pdf", true}}) {
        TSurveySession s;
        Design(s, c.array);
        s.Compute(false);
        const int32_t n = s.Sequence().NbQuadripoles;
        TListOptions options;
        options.reciprocals = true;
        options.maxK = 100.0;
        // Factors are read from the list before ComputeList. A quadripole counts as kept only if
        // it has a factor with |k| ≤ 100, so n - kept includes any without a factor.
        const auto factors = s.ExportFactors();
        const auto kept = std::count_if(factors.begin(), factors.end(),
                                        [](const auto& k) { return k && std::fabs(*k) <= 100.0; });
        const TListResult r = s.ComputeList(options, false);
        EXPECT_EQ(r.counts.droppedByK, n - kept) << c.array;
        EXPECT_GT(r.counts.droppedByK, 0) << c.array;
        // pdf has a remote pole, so no reciprocal is added for it and every kept quadripole is
        // counted as skipped. dd adds one reciprocal per kept quadripole.
        EXPECT_EQ(r.counts.reciprocalsSkipped, c.poles ? kept : 0) << c.array;
        EXPECT_EQ(r.counts.reciprocalsAdded, c.poles ? 0 : kept) << c.array;
        EXPECT_EQ(s.Sequence().NbQuadripoles, kept + r.counts.reciprocalsAdded) << c.array;
    }
}

TEST(ScheduleTest, GroupsAnImportedListInSeparationOrder) {
    const TempFolder folder;
    // Dipole-dipole on 24 electrodes, ordered by separation first as pyGIMLi orders it.
    std::string csv = "a,b,m,n\n";
    int32_t rows = 0;
    // For separation sep, a runs from 1 to 22 - sep, giving 21 + 20 + … + 16 = 111 rows.
    for (int32_t sep = 1; sep <= 6; ++sep)
        for (int32_t a = 1; a + 2 + sep <= 24; ++a, ++rows)
            csv += std::to_string(a) + "," + std::to_string(a + 1) + "," +
                   std::to_string(a + 1 + sep) + "," + std::to_string(a + 2 + sep) + "\n";
    const std::string file = folder.File("list.csv");
    WriteBytes(file, csv);
    TSurveySession s;
    ASSERT_TRUE(s.SetLine(24, 1.0).ok);
    ASSERT_TRUE(s.Import(file, F::Csv, TSurveySession::TCompanion::kElectrodesOnHand).ok);
    const std::multiset<Measurement> before = Measurements(ListOf(s));
    TListResult r;
    ASSERT_TRUE(s.Schedule(8, r).ok);
    // In separation order, consecutive rows never share a current pair. a steps by one within a
    // separation and restarts at 1 between them, so every row is its own injection: 111.
    EXPECT_EQ(r.statistics.original.injections, rows);
    // Current pairs (a, a+1) exist for a = 1 to 21. Each has at most six potential pairs, which
    // fit in 8 channels.
    EXPECT_EQ(r.statistics.optimized.injections, 21);  // one per current pair
    EXPECT_EQ(r.statistics.optimized.quadripoles, rows + r.counts.bridges);
    // Every imported measurement must survive scheduling; anything extra is a bridge.
    for (const Measurement& m : before) EXPECT_TRUE(Measurements(ListOf(s)).contains(m));
    // Schedule refuses 0 channels and 11 channels, while 8 is accepted above.
    EXPECT_FALSE(s.Schedule(0, r).ok);
    EXPECT_FALSE(s.Schedule(11, r).ok);
}

}  // namespace
