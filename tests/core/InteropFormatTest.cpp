// The interchange formats: each writer against a hand-written file byte for byte, the remote
// refused or written as an electrode, every export read back by the importers, the importers'
// errors naming the line, and the detection of a format from its content.

#include <gtest/gtest.h>

#include <algorithm>

#include <optional>
#include <string>
#include <vector>

#include "compute/GeometricFactor.h"
#include "io/InteropFormat.h"
#include "io/SurveyExport.h"
#include "io/SurveyImport.h"

namespace {

using F = TInteropFormat;

// Electrodes 3, 5, 7, 9 (renumbered 1..4 by the formats that need it), a Wenner and a
// pole-dipole quadripole.
TSurvey Line(bool withPole = true) {
    // Positions are x 0, 1.5, 3, 4.5, with the last electrode 0.25 below. Renumbered in order
    // 3,5,7,9 -> 1..4, the Wenner 3 9 5 7 becomes 1 4 2 3, and the pole-dipole, with its remote A
    // written as 0, becomes 0 1 2 3.
    TSurvey s;
    for (const TSurveyElectrode& e :
         {TSurveyElectrode{3, 0, 0, 0}, {5, 1.5, 0, 0}, {7, 3, 0, 0}, {9, 4.5, 0, -0.25}})
        s.SetElectrode(e);
    s.Quadripoles = {{3, 9, 5, 7}};
    if (withPole) s.Quadripoles.push_back({0, 3, 5, 7});
    return s;
}

// Two boreholes at X = 0 and X = 5, listed out of depth order.
TSurvey Boreholes() {
    // Z holds depth: electrode 1 is deeper than 2 in the hole at X 0, and 4 is deeper than 3 at X
    // 5. pygimli writes them as elevations -2, -1, -1, -2 in listed order, while r3t ranks each
    // hole from the top, so electrode 1 becomes rank 2.
    TSurvey s;
    s.Borehole = true;
    for (const TSurveyElectrode& e :
         {TSurveyElectrode{1, 0, 0, 2}, {2, 0, 0, 1}, {3, 5, 0, 1}, {4, 5, 0, 2}})
        s.SetElectrode(e);
    s.Quadripoles = {{1, 2, 3, 4}, {2, 4, 1, 3}};
    return s;
}

// Fixed factors, one per quadripole in list order, so the tests check what is written rather than
// how k is computed; pygimli prints them in its k column.
const std::vector<std::optional<double>> kFactors{12.5, -3.25};

// companion is the expected electrode table before the pair mark is added. remoteString and
// remoteNumber are where the export placed the remote, 0 when none was written.
struct WriteCase {
    const char* name;
    F format;
    TSurvey survey;
    std::optional<TSurveyElectrode> remote;
    std::string text;
    std::string companion;
    int32_t remoteString;
    int32_t remoteNumber;
};

// The csv companion of Line(): the renumbered electrodes with their positions and no remote
// column.
const std::string kLineElectrodes = "n,x,y,z\n1,0,0,0\n2,1.5,0,0\n3,3,0,0\n4,4.5,0,-0.25\n";

class WriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteTest, WritesTheHandWrittenFile) {
    const WriteCase& c = GetParam();
    TExportOptions options;
    options.remote = c.remote;
    const TExportResult r = TSurveyExport::Write(c.format, c.survey, kFactors, options, "out");
    ASSERT_TRUE(r.status.ok) << r.status.Text();
    EXPECT_EQ(r.text, c.text);
    // The companion's header ends with the mark that ties it to the main text.
    EXPECT_EQ(r.companion,
              c.companion.empty() ? "" : TSurveyExport::MarkedCompanion(c.companion, c.text));
    EXPECT_EQ(r.remoteString, c.remoteString);
    EXPECT_EQ(r.remoteNumber, c.remoteNumber);
}

// In the surface cases, r2 and r3t write the given remote as electrode 5 after the four, marked
// remote 1 in the companion. r3t rows give a string and an electrode for each of A, B, M and N. In
// the borehole case, the remote at X 50 gets string 3 of its own, so it is reported as string 3,
// electrode 1. Native keeps the numbers, writes two decimals and ends each quadripole row with a
// space before CR LF.
INSTANTIATE_TEST_SUITE_P(
    Formats, WriteTest,
    ::testing::Values(
        WriteCase{"PygimliSurface", F::Pygimli, Line(), std::nullopt,
                  "4\n# x y z\n0\t0\t0\n1.5\t0\t0\n3\t0\t0\n4.5\t0\t-0.25\n2\n# a b m n k\n"
                  "1\t4\t2\t3\t12.5\n0\t1\t2\t3\t-3.25\n0\n",
                  "", 0, 0},
        WriteCase{"PygimliBorehole", F::Pygimli, Boreholes(), std::nullopt,
                  "4\n# x z\n0\t-2\n0\t-1\n5\t-1\n5\t-2\n2\n# a b m n k\n1\t2\t3\t4\t12.5\n"
                  "2\t4\t1\t3\t-3.25\n0\n",
                  "", 0, 0},
        WriteCase{"Csv", F::Csv, Line(), std::nullopt, "a,b,m,n\n1,4,2,3\n0,1,2,3\n",
                  kLineElectrodes, 0, 0},
        WriteCase{"R2RemoteAsElectrode", F::R2, Line(), TSurveyElectrode{0, -100, 0, 0},
                  "2\n1\t1\t4\t2\t3\n2\t5\t1\t2\t3\n",
                  "n,x,y,z,remote\n1,0,0,0,0\n2,1.5,0,0,0\n3,3,0,0,0\n4,4.5,0,-0.25,0\n"
                  "5,-100,0,0,1\n",
                  0, 5},
        WriteCase{"R3tSurfaceRemote", F::R3t, Line(), TSurveyElectrode{0, -100, 0, 0},
                  "2\n1\t1\t1\t1\t4\t1\t2\t1\t3\n2\t1\t5\t1\t1\t1\t2\t1\t3\n",
                  "n,x,y,z,line,number,remote\n1,0,0,0,1,1,0\n2,1.5,0,0,1,2,0\n3,3,0,0,1,3,0\n"
                  "4,4.5,0,-0.25,1,4,0\n5,-100,0,0,1,5,1\n",
                  1, 5},
        WriteCase{"R3tBoreholeStringsAndRanks", F::R3t, Boreholes(), std::nullopt,
                  "2\n1\t1\t2\t1\t1\t2\t1\t2\t2\n2\t1\t1\t2\t2\t1\t2\t2\t1\n",
                  "n,x,y,z,line,number,buried\n1,0,0,-2,1,2,1\n2,0,0,-1,1,1,1\n3,5,0,-1,2,1,1\n"
                  "4,5,0,-2,2,2,1\n",
                  0, 0},
        WriteCase{"R3tBoreholeRemoteOwnString", F::R3t,
                  [] {
                      // A single quadripole with a remote A, so the borehole export has to place
                      // the remote.
                      TSurvey s = Boreholes();
                      s.Quadripoles = {{0, 2, 3, 4}};
                      return s;
                  }(),
                  TSurveyElectrode{0, 50, 0, 0}, "1\n1\t3\t1\t1\t1\t2\t1\t2\t2\n",
                  "n,x,y,z,line,number,buried,remote\n1,0,0,-2,1,2,1,0\n2,0,0,-1,1,1,1,0\n"
                  "3,5,0,-1,2,1,1,0\n4,5,0,-2,2,2,1,0\n5,50,0,0,3,1,0,1\n",
                  3, 1},
        // Renumbered 1..n, one space apart, no header, no k, no positions.
        WriteCase{"Ohmpi", F::Ohmpi, Line(false), std::nullopt, "1 4 2 3\n", "", 0, 0},
        WriteCase{"NativeKeepsNumbers", F::Native, Line(), std::nullopt,
                  "#,X,Y,Z\r\n3,0.00,0.00,0.00\r\n5,1.50,0.00,0.00\r\n7,3.00,0.00,0.00\r\n"
                  "9,4.50,0.00,-0.25\r\n#,A,B,M,N\r\n1,3,9,5,7 \r\n2,0,3,5,7 \r\n",
                  "", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Each refusal names the format and the 1-based quadripole with its numbers. r2 and r3t refuse a
// remote A without a position, pygimli refuses a missing factor, csv an electrode with no
// position, and ohmpi any remote. Only part of the detail is matched, and no text may come back.
TEST(ExportRefusalTest, NamesTheFormatAndTheQuadripole) {
    struct Case {
        F format;
        TSurvey survey;
        std::vector<std::optional<double>> factors;
        std::string message;
        std::string detail;
    };
    // Electrode 11 is not among 3, 5, 7, 9, so the added quadripole has no position for N.
    TSurvey unknown = Line(false);
    unknown.Quadripoles.push_back({3, 5, 7, 11});
    const Case cases[] = {
        {F::R2, Line(), kFactors, "Cannot export to r2",
         "the r2 format has no remote electrode, and quadripole 2 (0, 3, 5, 7) uses the current "
         "remote; give its position (--remote X,Z)"},
        {F::R3t, Line(), kFactors, "Cannot export to r3t",
         "the r3t format has no remote electrode, and quadripole 2 (0, 3, 5, 7) uses the current "
         "remote; give its position (--remote X,Z)"},
        {F::Pygimli,
         Line(),
         {12.5, std::nullopt},
         "Cannot export to pygimli",
         "quadripole 2 (0, 3, 5, 7) has no finite geometric factor"},
        {F::Csv,
         unknown,
         {1.0, 2.0},
         "Cannot export to csv",
         "quadripole 2 (3, 5, 7, 11): electrode 11 has no position"},
        {F::Ohmpi, Line(), kFactors, "Cannot export to ohmpi",
         "the ohmpi format has no remote electrode, and quadripole 2 (0, 3, 5, 7) uses it"},
    };
    for (const Case& c : cases) {
        const TExportResult r = TSurveyExport::Write(c.format, c.survey, c.factors, {}, "out");
        EXPECT_FALSE(r.status.ok);
        EXPECT_EQ(r.status.message, c.message);
        EXPECT_NE(r.status.detail.find(c.detail), std::string::npos)
            << r.status.detail << " | " << c.detail;
        EXPECT_TRUE(r.text.empty());
    }
}

// The mark holds the main text's size in bytes and a 16-hex-digit checksum of it. MarkedCompanion
// adds it as one more column at the end of the companion's first line.
TEST(ExportTest, PairMarkHoldsSizeAndChecksum) {
    EXPECT_EQ(TSurveyExport::PairMark("abc"), "rovorad pair 3 e71fa2190541574b");
    EXPECT_EQ(TSurveyExport::PairMark(""), "rovorad pair 0 cbf29ce484222325");
    EXPECT_EQ(TSurveyExport::MarkedCompanion("n,x,y,z\n1,0,0,0\n", "abc"),
              "n,x,y,z,rovorad pair 3 e71fa2190541574b\n1,0,0,0\n");
    // The mark at the end of the header (after "#" notes, quoted by a table program, or with
    // CR LF), and the comment line of earlier versions, which the reader takes off: each
    // matches its own main text only. No mark: nothing to check.
    struct Case {
        // Each companion is checked against its own main text "abc", and against "abd", which has
        // the same size but another checksum.
        std::string companion;
        int64_t line;  // the line a refusal names
        const char* left;  // the companion the reader goes on with
    };
    const std::string legacy = "# rovorad pair: 3 bytes, check e71fa2190541574b\nn,x,y,z\n";
    const Case cases[] = {
        {"n,x,y,z,rovorad pair 3 e71fa2190541574b\n1,0,0,0\n", 1, nullptr},
        {"# note\nn,x,y,z, \"rovorad pair 3 e71fa2190541574b\"\r\n1,0,0,0\r\n", 2, nullptr},
        {legacy, 1, "n,x,y,z\n"},
    };
    for (const Case& c : cases) {
        std::string_view view = c.companion;
        EXPECT_FALSE(TSurveyImport::CheckPairMark("abc", view)) << c.companion;
        EXPECT_EQ(view, c.left ? std::string_view(c.left) : std::string_view(c.companion));
        view = c.companion;
        const auto torn = TSurveyImport::CheckPairMark("abd", view);
        ASSERT_TRUE(torn) << c.companion;
        EXPECT_EQ(torn->line, c.line);
        EXPECT_TRUE(torn->detail.starts_with(TSurveyImport::kTornPair)) << torn->detail;
    }
    // No mark, a mark without a checksum, or a header of other columns leaves nothing to compare,
    // so there is no refusal even against a different text.
    for (const char* unmarked : {"n,x,y,z\n", "", "# rovorad pair 3\n", "n,x,y,z,remote\n"}) {
        std::string_view view = unmarked;
        EXPECT_FALSE(TSurveyImport::CheckPairMark("abd", view)) << unmarked;
    }
}

// csv adds ".electrodes.csv" to the whole name; r2 and r3t replace the extension with the format's
// name and ".electrodes.csv"; the legacy name has no format part.
TEST(ExportTest, CompanionNameSitsBesideTheFile) {
    EXPECT_EQ(TSurveyExport::CompanionName("survey.csv", F::Csv), "survey.csv.electrodes.csv");
    EXPECT_EQ(TSurveyExport::CompanionName("dir/protocol.dat", F::R2),
              "dir/protocol.r2.electrodes.csv");
    EXPECT_EQ(TSurveyExport::CompanionName("dir/protocol.dat", F::R3t),
              "dir/protocol.r3t.electrodes.csv");
    EXPECT_EQ(TSurveyExport::LegacyCompanionName("dir/protocol.dat"), "dir/protocol.electrodes.csv");
}

// Every export reads back into the same electrodes and quadripoles (renumbered where the format
// renumbers; the remote of r2/r3t comes back as the extra electrode).
TEST(RoundTripTest, EveryExportReadsBack) {
    struct Case {
        F format;
        TSurvey survey;
        std::optional<TSurveyElectrode> remote;
    };
    // The expected survey when a remote is exported: the remote comes back as an extra electrode
    // at its position. Here it is electrode 10 at X -100, the A of the pole-dipole, which
    // renumbering turns into 5, as the export wrote it.
    TSurvey lineWithRemote = Line();
    lineWithRemote.SetElectrode({10, -100, 0, 0});
    lineWithRemote.Quadripoles[1].A = 10;
    const Case cases[] = {
        {F::Pygimli, Line(), std::nullopt},
        {F::Pygimli, Boreholes(), std::nullopt},
        {F::Csv, Line(), std::nullopt},
        {F::R2, Line(false), std::nullopt},
        {F::R2, Line(), TSurveyElectrode{0, -100, 0, 0}},
        {F::R3t, Boreholes(), std::nullopt},
        {F::R3t, Line(), TSurveyElectrode{0, -100, 0, 0}},
        {F::Native, Line(), std::nullopt},
        {F::Native, Boreholes(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(TInteropFormats::Name(c.format)));
        TExportOptions options;
        options.remote = c.remote;
        const TExportResult out = TSurveyExport::Write(
            c.format, c.survey, TGeometricFactor::All(c.survey), options, "out");
        ASSERT_TRUE(out.status.ok) << out.status.Text();
        // Detect must name each export's own format from its text alone.
        EXPECT_EQ(TInteropFormats::Detect(out.text), c.format);
        const TImportResult in =
            TSurveyImport::Read(c.format, out.text, "out", out.companion, "companion");
        ASSERT_TRUE(in.status.ok) << in.status.Text();
        EXPECT_TRUE(in.positions);

        // Native keeps the survey's numbers; the other formats renumber the electrodes 1..n in
        // order.
        TSurvey expected = c.format == F::Native ? c.survey : c.survey.Renumbered();
        if (c.remote) expected = lineWithRemote.Renumbered();
        if (c.format == F::R3t && c.survey.Borehole) {
            // r3t numbers electrodes by string and rank: compare through the companion's numbers.
            expected = c.survey;
        }
        if (c.survey.Borehole && c.format != F::Native && c.format != F::Pygimli) {
            // The companion gives elevations and marks the buried electrodes; the session turns
            // them into depths when it takes the layout for boreholes.
            EXPECT_TRUE(in.buried);
            for (TSurveyElectrode& e : expected.Electrodes) e.Z = -e.Z;
        }
        EXPECT_EQ(in.survey.Electrodes, expected.Electrodes);
        EXPECT_EQ(in.survey.Quadripoles, expected.Quadripoles);
        // Only pygimli is checked for the borehole flag itself; for the other formats the check is
        // on the buried mark.
        if (c.format == F::Pygimli) {
            EXPECT_EQ(in.survey.Borehole, c.survey.Borehole);
        }
    }
}

// ohmpi rows are four blank-separated numbers with no count line; without positions, the import
// gives quadripoles only.
TEST(ImportTest, OhmpiIsDetectedAndGivesNumbersOnly) {
    const std::string text = "1 4 2 3\n2 5 3 4\n";
    EXPECT_EQ(TInteropFormats::Detect(text), F::Ohmpi);
    const TImportResult r = TSurveyImport::Read(F::Ohmpi, text, "seq.txt");
    ASSERT_TRUE(r.status.ok) << r.status.Text();
    EXPECT_FALSE(r.positions);
    EXPECT_EQ(r.survey.Quadripoles, (std::vector<Quadripole>{{1, 4, 2, 3}, {2, 5, 3, 4}}));
}

TEST(ImportTest, ProtocolWithoutCompanionGivesNumbersOnly) {
    // The first field of each r2 row is its index and is dropped; a sixth field, here 0.5, is
    // accepted.
    const TImportResult r2 = TSurveyImport::Read(F::R2, "2\n1 1 2 3 4\n2 4 3 2 1 0.5\n", "p.dat");
    ASSERT_TRUE(r2.status.ok) << r2.status.Text();
    EXPECT_FALSE(r2.positions);
    EXPECT_TRUE(r2.survey.Electrodes.empty());
    EXPECT_EQ(r2.survey.Quadripoles, (std::vector<Quadripole>{{1, 2, 3, 4}, {4, 3, 2, 1}}));

    // (string, electrode) pairs numbered in their order: (1,1) (1,2) (2,1) (2,2) -> 1 2 3 4.
    const TImportResult r3t = TSurveyImport::Read(F::R3t, "1\n1 2 2 1 1 2 1 1 2\n", "p.dat");
    ASSERT_TRUE(r3t.status.ok) << r3t.status.Text();
    // Traced: A (2,2) -> 4, B (1,1) -> 1, M (2,1) -> 3, N (1,2) -> 2.
    EXPECT_EQ(r3t.survey.Quadripoles, (std::vector<Quadripole>{{4, 1, 3, 2}}));
}

TEST(ImportTest, PygimliReadsNamedColumnsAndComments) {
    // The position header "# z x" sets the column order, so "-2 1e0" is z -2, x 1. The row header
    // puts rhoa before a, a trailing 0 is the remote, and the "#" comments after the count and
    // between rows are skipped.
    const TImportResult r = TSurveyImport::Read(
        F::Pygimli,
        "3 # electrodes\n# z x\n-1 0\n-2 1e0\n-3 2.5\n2\n# rhoa a b m n\n5 1 2 3 0\n"
        "# a comment\n6 1 3 2 0\n0\n",
        "d.shm");
    ASSERT_TRUE(r.status.ok) << r.status.Text();
    EXPECT_TRUE(r.survey.Borehole);
    // Elevations in the file, depths in the borehole layout.
    EXPECT_EQ(r.survey.Electrodes,
              (std::vector<TSurveyElectrode>{{1, 0, 0, 1}, {2, 1, 0, 2}, {3, 2.5, 0, 3}}));
    EXPECT_EQ(r.survey.Quadripoles, (std::vector<Quadripole>{{1, 2, 3, 0}, {1, 3, 2, 0}}));
}

TEST(ImportTest, NativeAcceptsBlankSeparatorsAndCommaDecimals) {
    // Blanks separate the fields here, so "1,50" is read as 1.5. The leading 1 of the quadripole
    // row is its index and the 0s are remotes, giving 0 1 0 2.
    const TImportResult r =
        TSurveyImport::Read(F::Native,
                            "free comment\r\n# X Y Z\r\n1 1,50 0,00 0,00\r\n2\t3.00\t0.00\t0.00\r\n"
                            "# A B M N\r\n1 0 1 0 2 \r\n",
                            "s.txt");
    ASSERT_TRUE(r.status.ok) << r.status.Text();
    EXPECT_EQ(r.survey.Electrodes, (std::vector<TSurveyElectrode>{{1, 1.5, 0, 0}, {2, 3, 0, 0}}));
    EXPECT_EQ(r.survey.Quadripoles, (std::vector<Quadripole>{{0, 1, 0, 2}}));
}

struct ErrorCase {
    const char* name;
    F format;
    std::string text;
    std::string companion;
    std::string fileName;  // the file the status names
    int64_t line;
    std::string detail;
};

class ImportErrorTest : public ::testing::TestWithParam<ErrorCase> {};

// Besides the status, no quadripoles may come back once any row fails.
TEST_P(ImportErrorTest, NamesTheLine) {
    const ErrorCase& c = GetParam();
    const TImportResult r = TSurveyImport::Read(c.format, c.text, "main", c.companion, "elec");
    EXPECT_FALSE(r.status.ok);
    EXPECT_EQ(r.status.message, "Sequence import error");
    EXPECT_EQ(r.status.fileName, c.fileName);
    EXPECT_EQ(r.status.line, c.line);
    EXPECT_EQ(r.status.detail, c.detail);
    EXPECT_TRUE(r.survey.Quadripoles.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ImportErrorTest,
    ::testing::Values(
        ErrorCase{"PygimliBadCoordinate", F::Pygimli, "1\n# x y z\n0 a 0\n0\n", "", "main", 3,
                  "the y coordinate \"a\" is not a number"},
        ErrorCase{"PygimliInfinite", F::Pygimli, "1\n# x y z\n0 -inf 0\n0\n", "", "main", 3,
                  "the y coordinate \"-inf\" is not a finite number"},
        ErrorCase{"CompanionNan", F::Csv, "a,b,m,n\n1,2,3,4\n",
                  "n,x,y,z\n1,0,0,0\n2,-nan,0,0\n3,2,0,0\n4,3,0,0\n", "elec", 3,
                  "the x coordinate \"-nan\" is not a finite number"},
        ErrorCase{"PygimliShortOfPositions", F::Pygimli, "2\n# x y z\n0 0 0\n", "", "main", 3,
                  "the file ends after 1 of 2 electrode positions"},
        ErrorCase{"PygimliNoPosition", F::Pygimli, "2\n# x z\n0 0\n1 0\n1\n# a b m n\n1 2 3 0\n0\n",
                  "", "main", 7, "electrode 3 has no position"},
        ErrorCase{"PygimliRepeatedElectrode", F::Pygimli,
                  "3\n# x z\n0 0\n1 0\n2 0\n1\n# a b m n\n1 2 2 3\n0\n", "", "main", 8,
                  "the quadripole uses electrode 2 twice"},
        ErrorCase{"PygimliNegativeIndex", F::Pygimli, "1\n# x\n0\n1\n# a b m n\n1 -1 0 0\n", "",
                  "main", 6, "the electrode number \"-1\" is not valid"},
        ErrorCase{"CsvBadRow", F::Csv, "a,b,m,n\n1,2,3,4\n1,2,3,x\n", "", "main", 3,
                  "the electrode number \"x\" is not valid"},
        ErrorCase{"CsvShortRow", F::Csv, "a,b,m,n,k\n1,2,3,4\n", "", "main", 2,
                  "the row has 4 fields, not 5"},
        ErrorCase{"CsvNoHeader", F::Csv, "1,2,3,4\n", "", "main", 1,
                  "the header names no \"a\" column"},
        ErrorCase{"CsvNoPosition", F::Csv, "a,b,m,n\n1,2,3,4\n", "n,x,y,z\n1,0,0,0\n2,1,0,0\n",
                  "main", 2, "electrode 3 has no position"},
        ErrorCase{"CsvCompanionBadCoordinate", F::Csv, "a,b,m,n\n1,2,3,4\n",
                  "n,x,y,z\n1,0,0,0\n2,1,zz,0\n", "elec", 3,
                  "the y coordinate \"zz\" is not a number"},
        ErrorCase{"R2ShortRow", F::R2, "1\n1 1 2 3\n", "", "main", 2,
                  "the row has 4 fields, not 5"},
        ErrorCase{"R2NoRemote", F::R2, "1\n1 0 2 3 4\n", "", "main", 2,
                  "the field \"0\" is not a number from 1 up"},
        ErrorCase{"R2RepeatedElectrode", F::R2, "2\n1 1 2 3 4\n2 1 2 3 1\n", "", "main", 3,
                  "the quadripole uses electrode 1 twice"},
        ErrorCase{"R3tUnknownString", F::R3t, "1\n1 1 1 1 2 1 3 3 1\n",
                  "n,x,y,z,string,electrode\n1,0,0,0,1,1\n2,1,0,0,1,2\n3,2,0,0,1,3\n", "main", 2,
                  "string 3 electrode 1 has no position"},
        ErrorCase{"OhmpiShortRow", F::Ohmpi, "1 2 3 4\n1 2 3\n", "", "main", 2,
                  "the row has 3 fields, not 4 (A B M N)"},
        ErrorCase{"OhmpiNoRemote", F::Ohmpi, "0 2 3 4\n", "", "main", 1,
                  "the electrode number \"0\" is not valid"},
        ErrorCase{"NativeBadCoordinate", F::Native, "#,X,Y,Z\r\n1,0.00,zz,0.00\r\n", "", "main", 2,
                  "the coordinate \"zz\" is not a number"},
        ErrorCase{"NativeBadHeader", F::Native, "# survey\r\n#,X,Y,Z\r\n", "", "main", 1,
                  "the line is neither an electrode nor a quadripole header"},
        ErrorCase{"NativeNoPosition", F::Native,
                  "#,X,Y,Z\n1,0,0,0\n2,1,0,0\n#,A,B,M,N\n1,1,2,3,4 \n", "", "main", 5,
                  "electrode 3 has no position"},
        ErrorCase{"NativeRepeatedElectrode", F::Native,
                  "#,X,Y,Z\n1,0,0,0\n2,1,0,0\n#,A,B,M,N\n\n1,1,2,1,2 \n", "", "main", 6,
                  "the quadripole uses electrode 1 twice"},
        ErrorCase{"NativeNoHeader", F::Native, "just text\n", "", "main", 0,
                  "the file has no electrode or quadripole header"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImportTest, RefusesMoreThanTheCapacity) {
    std::string csv = "a,b,m,n\n";
    for (int i = 0; i <= 16000; ++i) csv += "1,2,3,4\n";
    const TImportResult r = TSurveyImport::Read(F::Csv, csv, "big.csv");
    EXPECT_FALSE(r.status.ok);
    EXPECT_EQ(r.status.line, 16002);
    EXPECT_EQ(r.status.detail, "the file holds more than 16000 quadripoles");
}

TEST(DetectTest, TellsTheFormatFromTheContent) {
    // r2 rows have five fields and r3t rows nine. "0\n" alone reads as r2, while a second count
    // line makes it pygimli, as does a count followed by three-field rows without a header.
    const std::pair<std::string, std::optional<F>> cases[] = {
        {"#,X,Y,Z\r\n1,0.00,0.00,0.00\r\n", F::Native},
        {"some comment\n# A B M N\n1 1 2 3 4 \n", F::Native},
        {"A,B,M,N\n1,2,3,4\n", F::Csv},
        {"3\n# x y z\n0 0 0\n", F::Pygimli},
        {"3\n0 0 0\n", F::Pygimli},
        {"1\n1\t1\t2\t3\t4\n", F::R2},
        {"1\n1 1 1 1 2 1 3 1 4\n", F::R3t},
        // An r2 export of an empty list is its count alone; an empty pygimli file goes on.
        {"0\n", F::R2},
        {"0\n# x y z\n0\n# a b m n k\n0\n", F::Pygimli},
        {"0\n0\n", F::Pygimli},
        {"hello\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, format] : cases)
        EXPECT_EQ(TInteropFormats::Detect(text), format) << text;
}

TEST(FormatNameTest, NamesReadBack) {
    // Each of these formats' names maps back to it, and FromName does not take "R2" for r2.
    for (const F f : {F::Native, F::Pygimli, F::R2, F::R3t, F::Csv})
        EXPECT_EQ(TInteropFormats::FromName(TInteropFormats::Name(f)), f);
    EXPECT_EQ(TInteropFormats::FromName("R2"), std::nullopt);
}

// Pole-pole has two remotes at two places: r2 and r3t write them as two distinct electrodes, and
// refuse the list while either position is missing.
TEST(ExportRemotes, PolePoleWritesTwoDistinctRemotes) {
    TSurvey s = Line(false);
    // {0,3,0,7} and {0,5,9,0} put a remote at A and at M or N, so with only the current remote
    // placed, r2 refuses the list.
    s.Quadripoles = {{0, 3, 0, 7}, {0, 5, 9, 0}, {0, 3, 5, 7}};
    TExportOptions options;
    options.remote = TSurveyElectrode{0, -100, 0, 0};
    const std::vector<std::optional<double>> k(3, 1.0);
    EXPECT_FALSE(TSurveyExport::Write(F::R2, s, k, options, "out").status.ok);
    options.remotePotential = TSurveyElectrode{0, 200, 0, 0};
    const TExportResult r2 = TSurveyExport::Write(F::R2, s, k, options, "out");
    ASSERT_TRUE(r2.status.ok) << r2.status.Text();
    // The current remote is 5 and the potential remote is 6. Row 1 therefore reads 5, 1, 6, 3: A
    // at the current remote, B at electrode 3, M at the potential remote, N at electrode 7.
    EXPECT_EQ(r2.text, "3\n1\t5\t1\t6\t3\n2\t5\t2\t4\t6\n3\t5\t1\t2\t3\n");
    EXPECT_EQ(r2.remoteNumber, 5);
    EXPECT_EQ(r2.remotePotentialNumber, 6);
    // Both remotes follow the four electrodes with remote set to 1, and the header ends with the
    // pair mark of the main text.
    EXPECT_EQ(r2.companion, "n,x,y,z,remote," + TSurveyExport::PairMark(r2.text) +
                                "\n1,0,0,0,0\n2,1.5,0,0,0\n3,3,0,0,0\n4,4.5,0,-0.25,0\n"
                                "5,-100,0,0,1\n6,200,0,0,1\n");
    // Pole-dipole alone needs only the current remote.
    TSurvey pd = Line();
    TExportOptions current;
    current.remote = TSurveyElectrode{0, -100, 0, 0};
    // Its pole-dipole uses the current remote only, so no potential remote is needed.
    EXPECT_TRUE(TSurveyExport::Write(F::R3t, pd, kFactors, current, "out").status.ok);
}

// The peers' readers, as ResIPy's code states them:
//   Project.importSequence and Generator.fromfile (seqGen.py):
//     "if seq.shape[1] != 4: raise ValueError('The file should be a CSV file with headers
//      (a, b, m, n) with exactly 4 columns with electrode numbers.')"
//   Project._num2elec (the electrode import): "if 'line' in elec.columns and 'number' in
//     elec.columns: ... label[i] = '%i %i'%(line[i],elecid[i])"
// so the csv export has exactly the header a,b,m,n, and the r3t companion names its string and
// electrode columns line and number.
TEST(ExportForPeers, CsvAndCompanionColumnsFollowTheirReaders) {
    const TExportResult csv = TSurveyExport::Write(F::Csv, Line(), kFactors, {}, "out");
    ASSERT_TRUE(csv.status.ok);
    EXPECT_EQ(csv.text.substr(0, csv.text.find('\n')), "a,b,m,n");
    // Each row, header included, must have three commas, that is, four columns. The walk stops
    // because the text ends with a newline, so at lands on its size.
    for (size_t at = 0; at < csv.text.size();) {
        const size_t end = csv.text.find('\n', at);
        const std::string row = csv.text.substr(at, end - at);
        EXPECT_EQ(std::count(row.begin(), row.end(), ','), 3) << row;
        at = end + 1;
    }
    TExportOptions options;
    options.remote = TSurveyElectrode{0, -100, 0, 0};
    // The r3t companion's header names the string and electrode columns line and number, followed
    // by the remote column and the mark.
    const TExportResult r3t = TSurveyExport::Write(F::R3t, Line(), kFactors, options, "out");
    ASSERT_TRUE(r3t.status.ok);
    // The pair mark ends its header, a column their reader ignores.
    EXPECT_EQ(r3t.companion.substr(0, r3t.companion.find('\n')),
              "n,x,y,z,line,number,remote," + TSurveyExport::PairMark(r3t.text));
}

}  // namespace
