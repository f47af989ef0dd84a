// The electrode table reader: accepted forms, each error with its line and text, and the test
// that tells a sequence text file from a table.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/ElectrodeTableReader.h"

namespace {

// One input the reader must accept: the test name, the text given to Parse, and the points
// expected from it, in order.
struct Accepted {
    const char* name;
    std::string text;
    std::vector<TElectrodePoint> points;  // number, x, y, z, line
};

class ElectrodeTableAccepts : public ::testing::TestWithParam<Accepted> {};

TEST_P(ElectrodeTableAccepts, ReadsEveryElectrode) {
    std::vector<TElectrodePoint> points;
    const TFileStatus status = TElectrodeTableReader::Parse(GetParam().text, "t.csv", points);
    ASSERT_TRUE(status.ok) << status.Text();
    // Asserted first so the loop never indexes GetParam().points past its end.
    ASSERT_EQ(points.size(), GetParam().points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const TElectrodePoint& want = GetParam().points[i];
        EXPECT_EQ(points[i].number, want.number) << i;
        // EXPECT_FLOAT_EQ accepts a difference of up to four units in the last place.
        EXPECT_FLOAT_EQ(points[i].x, want.x) << i;
        EXPECT_FLOAT_EQ(points[i].y, want.y) << i;
        EXPECT_FLOAT_EQ(points[i].z, want.z) << i;
        EXPECT_EQ(points[i].line, want.line) << i;
    }
}

// Together the cases show that the reader skips a first non-numeric line as a header and ignores a
// leading byte order mark. It takes tabs, blanks, commas or semicolons as separators, trims blanks
// around fields and treats a lone CR as a line end. It reads 3e1 and +4 as numbers, and 1999 is
// the highest electrode number it accepts.
INSTANTIATE_TEST_SUITE_P(
    Forms, ElectrodeTableAccepts,
    ::testing::Values(
        Accepted{
            "Header", "n,x,y,z\n1,0,0,0\n2,1.5,0,-2\n", {{1, 0, 0, 0, 2}, {2, 1.5f, 0, -2, 3}}},
        Accepted{"NoHeaderCrLf", "7,1,2,3\r\n3,4,5,6\r\n", {{7, 1, 2, 3, 1}, {3, 4, 5, 6, 2}}},
        Accepted{"Blanks",
                 "  n x y z\n\n1\t 2.5  3e1 +4 \n\r2 0 0 0",
                 {{1, 2.5f, 30, 4, 3}, {2, 0, 0, 0, 5}}},
        Accepted{"Semicolons", "\xEF\xBB\xBFnr;x;y;z\r1 ; -0.25 ;0;0\r", {{1, -0.25f, 0, 0, 2}}},
        Accepted{"LastNumber", "1999,1,1,1\n+5,0,0,0\n", {{1999, 1, 1, 1, 1}, {5, 0, 0, 0, 2}}}),
    [](const auto& info) { return info.param.name; });

// line is the line the error names, or 0 when the error concerns the whole file. pointsBefore is
// how many electrodes stay in the output, so the rows read before the fault are kept.
struct Rejected {
    const char* name;
    std::string text;
    int64_t line;
    const char* detail;
    size_t pointsBefore;
};

class ElectrodeTableRejects : public ::testing::TestWithParam<Rejected> {};

TEST_P(ElectrodeTableRejects, NamesLineAndFault) {
    std::vector<TElectrodePoint> points;
    const TFileStatus status = TElectrodeTableReader::Parse(GetParam().text, "bad.csv", points);
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.message, "Electrode table error");
    EXPECT_EQ(status.fileName, "bad.csv");
    EXPECT_EQ(status.line, GetParam().line);
    EXPECT_EQ(status.detail, GetParam().detail);
    EXPECT_EQ(points.size(), GetParam().pointsBefore);
}

// SecondHeader shows that only the first line may be a header. DecimalComma shows that a comma on
// a line splits the fields there, so "2 0,5 0 0" yields two fields. inf is refused as not a
// number, while 1e39 (past the float range) and -1e400 (past the double range) are reported as out
// of range.
INSTANTIATE_TEST_SUITE_P(
    Faults, ElectrodeTableRejects,
    ::testing::Values(
        Rejected{"Empty", "", 0, "the file lists no electrode", 0},
        Rejected{"HeaderOnly", "n,x,y,z\r\n\r\n", 0, "the file lists no electrode", 0},
        Rejected{"ThreeFields", "1,0,0,0\n2,0,0\n", 2, "expected 4 fields (n, x, y, z), found 3",
                 1},
        Rejected{"EmptyField", "1,,0,0\n", 1, "the X coordinate \"\" is not a number", 0},
        Rejected{"SecondHeader", "n,x,y,z\n1,0,0,0\nn,x,y,z\n", 3,
                 "the electrode number \"n\" is not a whole number", 1},
        Rejected{"Fraction", "1,0,0,0\n1.5,0,0,0\n", 2,
                 "the electrode number \"1.5\" is not a whole number", 1},
        Rejected{"Zero", "0,0,0,0\n", 1, "the electrode number 0 is outside 1 to 1999", 0},
        Rejected{"Negative", "x\n-3,0,0,0\n", 2, "the electrode number -3 is outside 1 to 1999", 0},
        Rejected{"TooHigh", "2000,0,0,0\n", 1, "the electrode number 2000 is outside 1 to 1999", 0},
        Rejected{"BadY", "1,0,abc,0\n", 1, "the Y coordinate \"abc\" is not a number", 0},
        Rejected{"DecimalComma", "1 0 0 0\n2 0,5 0 0\n", 2,
                 "expected 4 fields (n, x, y, z), found 2", 1},
        Rejected{"Infinite", "1,0,0,inf\n", 1, "the Z coordinate \"inf\" is not a number", 0},
        Rejected{"BeyondFloat", "1,1e39,0,0\n", 1, "the X coordinate \"1e39\" is out of range", 0},
        Rejected{"BeyondDouble", "1,0,-1e400,0\n", 1, "the Y coordinate \"-1e400\" is out of range",
                 0},
        Rejected{"Twice", "4,0,0,0\n5,1,0,0\n4,2,0,0\n", 3,
                 "electrode 4 is listed twice (first on line 1)", 2}),
    [](const auto& info) { return info.param.name; });

// A "#,X,Y,Z" or "#\tX\tY\tZ" header marks sequence text, whether it is the first line or follows
// a free comment. A "#" note after a data row does not, and neither does empty text.
TEST(ElectrodeTableReader, TellsSequenceTextFromTable) {
    const struct {
        std::string text;
        bool sequence;
    } cases[] = {
        {"#,X,Y,Z\r\n1,0.00,0.00,0.00\r\n", true},
        {"free comment\r\n#\tX\tY\tZ\r\n", true},
        {"n,x,y,z\n1,0,0,0\n", false},
        {"1,0,0,0\n# a later note\n", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TElectrodeTableReader::IsSequenceText(c.text), c.sequence) << c.text;
}

}  // namespace
